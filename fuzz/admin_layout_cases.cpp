/*
 * Builds the table of cases that feed arbitrary bytes to the administrator layouts and check that
 * what was read can be written and read again. A case joins a name, a Fuzz function and a function
 * that makes a well-formed seed. Lists, workflow diagrams and the rights block have case types
 * here, because they own records or buffers that must be freed; the other bodies go through Body.
 * A refused read is a normal outcome, while a read that succeeds but fails to come back trips
 * FuzzCheck.
 */
#include "fuzz/admin_layout_cases.h"

#include <vector>

#include "admin/shell/admin_request.h"
#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_catalogue_layouts.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "foundation/text/owned_records.h"
#include "fuzz/layout_case.h"

// Every administrator request and reply body, read as the server reads
// requests and the administrator library reads replies. List entries are
// also read as a list reply through ReadAdminList, the reader the
// administrator's senders use, and written back as the server writes lists.
//
// New layouts go at the end: the first byte of an input picks its case by
// position, so the committed corpus keeps its meaning.

namespace admin_fuzz {

// Wraps the bare body as a reply first, since ReadAdminList starts from a whole reply. The vector
// has to live through the call, which gets only a pointer into it.
template <class Record, const auto& Layout>
int32_t ReadList(const uint8_t* body, size_t size, CBrixList& list) {
    const std::vector<uint8_t> reply = ReplyWithBody(body, size);
    return ReadAdminList<Record>(reply.data(), Layout, list);
}

// Tries the same bytes twice: first as a single record through CLayoutCaseOf, then as the body of
// a list reply.
template <const auto& Layout, class Record>
struct CListCaseOf {
    static void Fuzz(const uint8_t* body, size_t size) {
        CLayoutCaseOf<Layout, Record>::Fuzz(body, size);
        CBrixList list;
        const int32_t read = ReadList<Record, Layout>(body, size, list);
        // The list starts empty, so its count must equal the number read. A refused reply gives -1
        // and must leave no records behind: two good entries before a broken third may not stay in
        // the list.
        FuzzCheck(read == list.GetCount() || (read == -1 && list.GetCount() == 0),
                  "a list reply appends all its records or none");
        if (read > 0) {
            const int64_t length = MeasureAdminListBody<Record>(Layout, list);
            // A list that measures zero or less, or more than kLargestRoundTrip, is not written
            // back, and this is no failure. The limit bounds the memory and time one input can
            // take.
            if (length > 0 && length <= kLargestRoundTrip) {
                std::vector<uint8_t> bytes(static_cast<size_t>(length));
                FuzzCheck(WriteAdminListBody<Record>(bytes.data(), bytes.data() + bytes.size(),
                                                     Layout, list),
                          "a read list writes back");
                CBrixList again;
                // Only the number of records is compared, not their fields. The second list is a
                // fresh one, so its count comes from this read alone.
                FuzzCheck(ReadList<Record, Layout>(bytes.data(), bytes.size(), again) == read,
                          "a written list reads back whole");
                DeleteOwnedRecords<Record>(again);
            }
        }
        // Runs on all paths through the function, so the records are freed also when the round
        // trip was skipped.
        DeleteOwnedRecords<Record>(list);
    }

    static constexpr CLayoutCase Case(const char* name) {
        return {name, &Fuzz, &TwoEntryListSeed<Layout, Record>};
    }
};

// The workflow diagram reads its steps and transitions into lists the caller
// owns.
template <const auto& Layout>
struct CDiagramCaseOf {
    using Step = CKorvaneDataWorkflowDefinitionStep;
    using Transition = CKorvaneDataWorkflowDefinitionTransition;

    // Reads a diagram body into the caller's id and lists and returns the reader's result: a
    // negative number for a refusal, else the bytes used. The caller must free the records in both
    // lists, whatever the result.
    static int32_t Read(const uint8_t* body, size_t size, int64_t& id, CBrixList& steps,
                        CBrixList& transitions) {
        // A null body is replaced by the address of a real byte, so the reader gets a valid empty
        // range. This holds only if size is 0 whenever body is null; the byte itself is then
        // outside the range.
        static const uint8_t kNothing = 0;
        const uint8_t* at = body != nullptr ? body : &kNothing;
        return ReadBody(at, at + size, Layout, id, steps, transitions);
    }

    static void Fuzz(const uint8_t* body, size_t size) {
        int64_t id = -1;
        CBrixList steps;
        CBrixList transitions;
        const int32_t read = Read(body, size, id, steps, transitions);
        if (read >= 0) {
            // The cast is sound because read is not negative here.
            FuzzCheck(static_cast<size_t>(read) <= size, "a layout reads no further than the body");
            // The buffer gets exactly the measured size, so a writer that needs more than
            // MeasureBody promised cannot fit and the check on WriteBody shows it.
            const int32_t length = MeasureBody(Layout, id, steps, transitions);
            FuzzCheck(length >= 0, "a read diagram measures");
            std::vector<uint8_t> bytes(static_cast<size_t>(length));
            FuzzCheck(WriteBody(bytes.data(), bytes.data() + bytes.size(), Layout, id, steps,
                                transitions),
                      "what was read writes back");
            // Fresh variables keep the second read from leaning on the first. Its result is
            // compared with the measured length, not with the first read, so the writer's form of
            // the body is the one that must be used up whole.
            int64_t id_again = -1;
            CBrixList steps_again;
            CBrixList transitions_again;
            FuzzCheck(Read(bytes.data(), bytes.size(), id_again, steps_again, transitions_again) ==
                          length,
                      "what was written reads back whole");
            DeleteOwnedRecords<Step>(steps_again);
            DeleteOwnedRecords<Transition>(transitions_again);
        }
        // Outside the block above, so that records left by a refused read are freed too.
        DeleteOwnedRecords<Step>(steps);
        DeleteOwnedRecords<Transition>(transitions);
    }

    // Two steps and one transition.
    static std::vector<uint8_t> Seed() {
        // The id and the default-made records only have to give a body of the right shape. The
        // records are created here and freed below once the bytes are written.
        int64_t id = 5;
        CBrixList steps;
        CBrixList transitions;
        steps.AddTail(new Step);
        steps.AddTail(new Step);
        transitions.AddTail(new Transition);
        std::vector<uint8_t> bytes(
            static_cast<size_t>(MeasureBody(Layout, id, steps, transitions)));
        WriteBody(bytes.data(), bytes.data() + bytes.size(), Layout, id, steps, transitions);
        DeleteOwnedRecords<Step>(steps);
        DeleteOwnedRecords<Transition>(transitions);
        return bytes;
    }

    static constexpr CLayoutCase Case(const char* name) { return {name, &Fuzz, &Seed}; }
};

// The rights block that follows a group's policy.
struct CRightsBlockCase {
    // Bytes that Deserialize refuses end the case quietly. Rights that were read must serialise,
    // and the block must give the same number of entries when read by a second manager.
    static void Fuzz(const uint8_t* body, size_t size) {
        CKorvaneUserRightsManager rights;
        if (!rights.Deserialize(body, static_cast<uint32_t>(size))) {
            return;
        }
        unsigned char* block = nullptr;
        uint32_t block_size = 0;
        FuzzCheck(rights.Serialize(&block, &block_size), "read rights serialise");
        CKorvaneUserRightsManager again;
        FuzzCheck(again.Deserialize(block, block_size) && again.GetCount() == rights.GetCount(),
                  "serialised rights read back");
        // Serialize hands the block over to the caller, who frees it with delete[].
        delete[] block;
    }

    static std::vector<uint8_t> Seed() {
        CKorvaneUserRightsManager rights;
        rights.SetProductRights(7, 1);
        rights.SetProductRights(9, 2);
        unsigned char* block = nullptr;
        uint32_t block_size = 0;
        std::vector<uint8_t> bytes;
        // If Serialize fails, the seed is empty, and delete[] on a block that is still null does
        // nothing.
        if (rights.Serialize(&block, &block_size)) {
            bytes.assign(block, block + block_size);
        }
        delete[] block;
        return bytes;
    }

    static constexpr CLayoutCase Case(const char* name) { return {name, &Fuzz, &Seed}; }
};

// Keeps the table rows short: the layout and record type are template arguments, so each pair gets
// its own Fuzz and seed functions.
template <const auto& L, class R>
constexpr CLayoutCase List(const char* name) {
    return CListCaseOf<L, R>::Case(name);
}

}  // namespace admin_fuzz

// The table is built on the first call and shared by later ones, so callers depend on no order of
// static initialisation and may keep the reference.
const std::vector<CLayoutCase>& AdminLayoutCases() {
    using namespace admin_fuzz;
    using S = CBrixString;
    using I = int64_t;
    // One layout may appear with several argument lists or record types, as kAdminTexts does with
    // one, two and three strings, since each combination is a separate instantiation. Position
    // counts from 0: "administrator_list" is at 15, and a row inserted above it would move it to
    // 16 and shift all rows after it.
    static const std::vector<CLayoutCase> cases = {
        Body<kAdminTexts, S>("texts_1"),
        Body<kAdminTexts, S, S>("texts_2"),
        Body<kAdminTexts, S, S, S>("texts_3"),
        Body<kAdminIdTexts, I, S>("id_texts_1"),
        Body<kAdminIdTexts, I, S, S>("id_texts_2"),
        Body<kAdminIdTexts, I, S, S, S>("id_texts_3"),
        Body<kAdminFlagTexts, bool, S, S>("flag_texts_2"),
        Body<kAdminFlagTexts, bool, S, S, S>("flag_texts_3"),
        Body<kAdminIds, I>("ids_1"),
        Body<kAdminIds, I, I>("ids_2"),
        Body<kAdminIds, I, I, I, I>("ids_4"),
        Body<kAdminByte, bool>("byte"),
        Body<kAdminResult, int32_t>("result"),
        Body<kAdminAddResult, I, int32_t>("add_result"),
        Body<kAdminLoginResult, uint8_t, int32_t>("login_result"),
        List<kAdminAdministratorEntry, CAdminDataAdministrator>("administrator_list"),
        List<kAdminGroupEntry, CAdminDataGroup>("group_list"),
        List<kAdminUserEntry, CAdminDataUser>("user_list"),
        List<kAdminDatabaseUserEntry, CAdminDataUser>("database_user_list"),
        List<kAdminBackupResultEntry, CKorvaneDataDatabaseBackupResults>("backup_result_list"),
        Body<kAdminBackupSettings, CKorvaneDataDatabaseBackupSettings>("backup_settings"),
        Body<kAdminServerStatistics, CAdminDataServerStatistics>("server_statistics"),
        Body<kAdminGlobalOptions, CGlobalOptions>("global_options"),
        Body<kAdminServerInfoStatus, int32_t>("server_info_status"),
        Body<kAdminServerInfo, int32_t, bool, S, S>("server_info"),
        Body<kAdminRestoreResult, bool, S>("restore_result"),
        Body<kAdminPolicyReply, CAdminPolicyFields>("policy_reply"),
        Body<kAdminPolicyRequest, CAdminPolicyFields>("policy_request"),
        CRightsBlockCase::Case("rights_block"),
        List<kAdminProductEntry, CKorvaneDataProduct>("product_list"),
        List<kAdminStepEntry, CKorvaneDataWorkflowStep>("step_list"),
        List<kAdminStepEntry, CKorvaneDataWorkflowTransition>("transition_list"),
        List<kAdminWorkflowEntry, CKorvaneDataWorkflowDefinition>("workflow_list"),
        List<kAdminSchemaItemTypeEntry, CKorvaneDataWorkflowSchemaWorkflowDefinition>(
            "schema_item_type_list"),
        List<kAdminSchemaEntry, CKorvaneDataWorkflowSchemaDefinition>("schema_list"),
        List<kAdminNotificationEntry, CKorvaneDataNotificationDefinition>("notification_list"),
        Body<kAdminAddNotification, CKorvaneDataNotificationDefinition>("add_notification"),
        Body<kAdminUpdateNotification, CKorvaneDataNotificationDefinition>("update_notification"),
        Body<kAdminStepItemCount, bool, int32_t>("step_item_count"),
        Body<kAdminUpdateProduct, I, I, S, S>("update_product"),
        CDiagramCaseOf<kAdminSaveWorkflowDiagram>::Case("save_workflow_diagram"),
        CDiagramCaseOf<kAdminWorkflowDiagramReply>::Case("workflow_diagram_reply"),
        Body<kAdminStepMapping, CBrixOptimizedMap>("step_mapping"),
        List<kCatalogueValueEntry, CKorvaneDataItemType>("item_type_list"),
        List<kCatalogueValueEntry, CKorvaneDataItemPriority>("priority_list"),
        List<kCatalogueValueEntry, CKorvaneDataItemCategory>("category_list"),
    };
    return cases;
}

/*
 * Builds the fixed table that pairs client protocol layouts with the C++ values they read into,
 * and hands it to the fuzz target, which takes the first input byte modulo the table's size and
 * runs that row's fuzz function on the rest. A row made with Body gets the read, write and read
 * again check of CLayoutCaseOf. A row made with Entry gets that check too, then has the same bytes
 * framed as a reply and read as a counted list. Each row also carries a seed function that writes
 * freshly made values in its layout.
 */
#include "fuzz/client_layout_cases.h"

#include <memory>
#include <vector>

#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_conversation_layouts.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_planning_layouts.h"
#include "client_protocol/client_reply.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_session_layouts.h"
#include "fuzz/layout_case.h"

// Every request and reply body of the client protocol, read as the server
// reads requests and the client reads replies. List entries are also read
// as a list reply through CClientReply, the reader every sender uses: an
// int32 count, then the entries.
//
// New layouts go at the end: the first byte of an input picks its case by
// position, so the committed corpus keeps its meaning.

namespace {

// Reads one input two ways, so the same bytes mean different things in each pass: a body that
// starts 02 00 00 00 is a list of two to the reply reader, while the entry layout takes those four
// bytes as the start of its own fields.
template <const auto& Layout, class Record>
struct CClientEntryCaseOf {
    static void Fuzz(const uint8_t* body, size_t size) {
        CLayoutCaseOf<Layout, Record>::Fuzz(body, size);
        // The list reader takes a whole reply, so the body is copied behind a transaction header:
        // ten bytes of body give COMM_TRANSACTION_HEADER_SIZE + 10. The vector is declared before
        // the reader and so destroyed after it, which keeps the pointer given to Hold good for the
        // reader's whole life.
        std::vector<uint8_t> reply = ReplyWithBody(body, size);
        CClientReply read(nullptr);
        read.Hold(nullptr, reply.data());
        std::vector<std::unique_ptr<Record>> records;
        if (read.CountedList<Record>(Layout, &records)) {
            int32_t count = 0;
            // The count is read once more through its own layout and compared with the records
            // made. A negative count can never match: -1 cast to size_t is the largest value it
            // holds, so a list accepted with such a count stops the run.
            FuzzCheck(read.Read(kCountHead, count) && records.size() == static_cast<size_t>(count),
                      "a list reply gives its count of records");
        } else {
            // A refusal part way through must not leave the records read before it. With a count
            // of two and a second entry cut short, a refused list has to drop the first entry as
            // well.
            FuzzCheck(records.empty(), "a refused list reply gives no records");
        }
    }

    static constexpr CLayoutCase Case(const char* name) {
        // The seed is the list form, not a lone entry: 02 00 00 00, then the entry twice, so an
        // entry of 20 bytes gives a seed of 44. The entry pass of Fuzz therefore sees the count at
        // its front too.
        return {name, &Fuzz, &TwoEntryListSeed<Layout, Record>};
    }
};

// Takes exactly one record type, as the list reader fills a list of single records. A layout that
// reads several values, such as an id and a flag, has to use Body.
template <const auto& L, class R>
constexpr CLayoutCase Entry(const char* name) {
    return CClientEntryCaseOf<L, R>::Case(name);
}

}  // namespace

// The table is made on the first call and lives until the process ends, so callers may keep the
// reference. It must not be empty, since the target divides by its size.
const std::vector<CLayoutCase>& ClientLayoutCases() {
    using S = CBrixString;
    using Ids = std::vector<int64_t>;
    // Types after the layout stand in the order its values are read. One layout may have several
    // rows when it fills different records, as kCatalogueValueEntry does for three. Byte 0 picks
    // comment_entry and byte 68 the last of the 69 rows; byte 69 wraps round to the first. A
    // single byte picks the row, so rows past 256 would never be reached.
    static const std::vector<CLayoutCase> cases = {
        Entry<kCommentEntry, CClientDataComment>("comment_entry"),
        Body<kAddCommentRequest, CClientDataComment>("add_comment_request"),
        Body<kUpdateCommentRequest, CClientDataComment>("update_comment_request"),
        Entry<kMessageEntry, CClientDataMessage>("message_entry"),
        Body<kAttachmentUploadRequest, int32_t, CClientDataItemExternalFileRef>(
            "attachment_upload_request"),
        Body<kAttachmentDataReply, uint8_t, CClientDataItemExternalFileRef>(
            "attachment_data_reply"),
        Entry<kAttachmentEntry, CClientDataItemExternalFileRef>("attachment_entry"),
        Entry<kProductEntry, CClientDataProduct>("product_entry"),
        Entry<kReleaseEntry, CClientDataProductRelease>("release_entry"),
        Entry<kReleaseWithChildrenEntry, CClientDataProductRelease>("release_children_entry"),
        Entry<kDefinitionTreeEntry, CClientDataProductDefinitionTreeEntry>("definition_tree_entry"),
        Entry<kCatalogueValueEntry, CClientDataItemType>("item_type_value_entry"),
        Entry<kCatalogueValueEntry, CClientDataItemPriority>("priority_value_entry"),
        Entry<kCatalogueValueEntry, CClientDataItemCategory>("category_value_entry"),
        Entry<kProductItemTypeEntry, CClientDataItemType>("product_item_type_entry"),
        Entry<kUserEntry, CClientDataUser>("user_entry"),
        Entry<kWorkflowStepEntry, CClientDataWorkflowStep>("workflow_step_entry"),
        Entry<kTransitionEntry, CClientDataWorkflowTransition>("transition_entry"),
        Entry<kStepInfoEntry, CClientDataWorkflowProductItemTypeStepInfo>("step_info_entry"),
        Entry<kGroupEntry, CClientDataConversationGroup>("group_entry"),
        Body<kAddGroupRequest, CClientDataConversationGroup>("add_group_request"),
        Body<kUpdateGroupRequest, CClientDataConversationGroup>("update_group_request"),
        Entry<kDocumentEntry, CClientDataConversationDocument>("document_entry"),
        Body<kDocumentReply, uint8_t, CClientDataConversationDocument>("document_reply"),
        Entry<kSearchHitEntry, CClientDataConversationDocumentSearchResults>("search_hit_entry"),
        Body<kAddTopicRequest, CClientDataConversationDocument>("add_topic_request"),
        Body<kSetTopicTextRequest, CClientDataConversationDocument>("set_topic_text_request"),
        Body<kUpdateTopicRequest, CClientDataConversationDocument>("update_topic_request"),
        Body<kSearchRequest, CClientDataConversationFilter>("search_request"),
        Body<kAddItemRequest, CClientDataItem>("add_item_request"),
        Body<kUpdateItemRequest, uint8_t, CClientDataItem>("update_item_request"),
        Body<kItemReply, int32_t, CClientDataItem>("item_reply"),
        Entry<kItemEntry, CClientDataItem>("item_entry"),
        Entry<kChartItemEntry, CClientDataItemForChart>("chart_item_entry"),
        Body<kItemQueryRequest, CClientDataItemFilter>("item_query_request"),
        Body<kChartQueryRequest, CClientDataItemFilter>("chart_query_request"),
        Entry<kWorkflowHistoryEntry, CClientDataWorkflowHistory>("workflow_history_entry"),
        Entry<kEditHistoryEntry, CClientDataItemEditHistory>("edit_history_entry"),
        Body<kWorkflowHistoryQueryRequest, CClientDataItemFilter>("workflow_history_query_request"),
        Body<kEditHistoryQueryRequest, CClientDataItemFilter>("edit_history_query_request"),
        Body<kAddItemWatchRequest, CClientDataNotificationDefinition>("add_item_watch_request"),
        Entry<kSprintEntry, CClientDataSprintDefinition>("sprint_entry"),
        Body<kAddSprintRequest, CClientDataSprintDefinition>("add_sprint_request"),
        Body<kUpdateSprintRequest, CClientDataSprintDefinition>("update_sprint_request"),
        Entry<kSprintItemEntry, CClientDataSprintItemDefinition>("sprint_item_entry"),
        Body<kAddChartFilterIDRequest, int64_t, CClientDataDashboardChartFilterID>(
            "add_chart_filter_id_request"),
        Entry<kChartFilterIDEntry, CClientDataDashboardChartFilterID>("chart_filter_id_entry"),
        Body<kAddSavedFilterRequest, CClientDataUserItemFilter>("add_saved_filter_request"),
        Entry<kSavedFilterEntry, CClientDataUserItemFilter>("saved_filter_entry"),
        Body<kUpdateSavedFilterRequest, CClientDataUserItemFilter>("update_saved_filter_request"),
        Body<kAddChartRequest, int64_t, CClientDataDashboardChartDef>("add_chart_request"),
        Entry<kChartEntry, CClientDataDashboardChartDef>("chart_entry"),
        Body<kIdAndFlagRequest, int64_t, uint8_t>("id_and_flag_request"),
        Body<kFlagBody, uint8_t>("flag_request"),
        Body<kReleaseTextsRequest, int64_t, int64_t, S, S>("release_texts_request"),
        Body<kCopyReleaseRequest, int64_t, int64_t, int64_t, S, S>("copy_release_request"),
        Body<kWorkflowHistoryRequest, int64_t, int64_t, int64_t, Ids, Ids>(
            "workflow_history_request"),
        Body<kCommentsRequest, int64_t, int64_t, int32_t>("comments_request"),
        Body<kMessageReadRequest, int64_t, int64_t, uint8_t>("message_read_request"),
        Body<kSprintItemOrderRequest, int64_t, Ids, std::vector<int32_t>>(
            "sprint_item_order_request"),
        Body<kTopicMessageRequest, int64_t, Ids, S>("topic_message_request"),
        Body<kLoginRequest, S, S>("login_request"),
        Body<kLoginReply, int32_t, int64_t, S>("login_reply"),
        Body<kChangePasswordRequest, int64_t, S>("change_password_request"),
        Body<kGlobalOptionsReply, CGlobalOptions>("global_options_reply"),
        Body<kInt64Body, int64_t, int64_t, int64_t>("int64_body"),
        Body<kStatusReply, int32_t, int64_t, int64_t>("status_reply"),
        Body<kFoundReply, uint8_t, int64_t, int64_t, int64_t>("found_reply"),
        Body<kUserAccessEntry, int64_t, int32_t>("user_access_entry"),
    };
    return cases;
}

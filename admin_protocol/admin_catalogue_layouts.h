/*
 * Describes, once per body or list entry, which value sits at which byte, so that a single
 * operator() measures, writes or reads depending on the Io it is given. The constexpr objects hold
 * no data except the notification request and the workflow diagram, whose flag picks one of two
 * forms. Layouts that carry a list or a map split on Io::kReading: reading checks the count and
 * then adds what it reads to the container, while writing walks what is there. Fixed offsets,
 * entry sizes and returned lengths depend on one another, so moving a field means adjusting them
 * together, for both peers.
 */
#pragma once

#include <cstdint>

#include "admin_protocol/admin_layout_fields.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"

// Where the fields of the administrator's catalogue and workflow
// transactions lie; offsets as in admin_account_layouts.h. The item type,
// priority and category lists share the client's entry layout
// (kCatalogueValueEntry).

struct CAdminProductEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataProduct& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        // The flag fills one byte and offset 17 is skipped, so the schema id starts at 18; the
        // flag at 30 is likewise followed by a skipped byte before the texts at 32.
        AdminFlag(io, 16, r.ProductActive);
        io.I64(18, r.WorkflowSchemaID);
        // The record counts in 64 bits but only four bytes travel: 3,000,000,000 references arrive
        // as 2,147,483,647. Writing leaves the sender's field as it was.
        AdminI32As64(io, 26, r.NumberItemReferences);
        AdminFlag(io, 30, r.WorkflowSchemaMayChange);
        return io.Finish(32 + AdminTexts(io, 32, r.Name, r.Description));
    }
};
inline constexpr CAdminProductEntryLayout kAdminProductEntry{};

// Workflow steps and workflow transitions.
struct CAdminStepEntryLayout {
    // Record is a template parameter so that one description serves both classes; it needs ID,
    // RecordCreationTimestamp, UseCount, Name and Description under exactly these names.
    template <class Io, class Record>
    int64_t operator()(Io& io, Record& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        io.I32(16, r.UseCount);
        return io.Finish(20 + AdminTexts(io, 20, r.Name, r.Description));
    }
};
inline constexpr CAdminStepEntryLayout kAdminStepEntry{};

// The workflow without its diagram: the record's Steps and Transitions are neither sent nor
// changed by reading, since they travel in CAdminWorkflowDiagramLayout.
struct CAdminWorkflowEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataWorkflowDefinition& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        io.I64(16, r.RecordLastModTimestamp);
        io.I32(24, r.UseCount);
        return io.Finish(28 + AdminTexts(io, 28, r.Name, r.Description));
    }
};
inline constexpr CAdminWorkflowEntryLayout kAdminWorkflowEntry{};

// One item-type entry of a schema (32 bytes).
struct CAdminSchemaItemTypeEntryLayout {
    // Four int64 fields of 8 bytes. CAdminSchemaEntryLayout uses this as its stride and repeats
    // the same four offsets in its reading and writing branches, so a new field has to be added in
    // all three places.
    static constexpr int64_t kSize = 32;
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataWorkflowSchemaWorkflowDefinition& r) const {
        // WorkflowSchemaID is not part of the entry; the enclosing schema supplies it when
        // reading.
        io.I64(0, r.ID);
        io.I64(8, r.WorkflowID);
        io.I64(16, r.ItemTypeID);
        io.I64(24, r.NumberItemReferences);
        return io.Finish(kSize);
    }
};
inline constexpr CAdminSchemaItemTypeEntryLayout kAdminSchemaItemTypeEntry{};

// A schema followed by its item-type entries. Read entries get the schema's
// id and are appended to its entry list; an entry the list refuses fails the
// read.
struct CAdminSchemaEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataWorkflowSchemaDefinition& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.RecordCreationTimestamp);
        io.I64(16, r.RecordLastModTimestamp);
        io.I32(24, r.ProductCount);
        // When writing, this count is sent; when reading, the next line replaces it with the
        // received one. Reading appends, so entries already in the record stay in front of those
        // read.
        int32_t count = r.Entries.GetCount();
        io.I32(28, count);
        const int64_t entries = 32 + AdminTexts(io, 32, r.Name, r.Description);
        constexpr int64_t size = CAdminSchemaItemTypeEntryLayout::kSize;
        if constexpr (Io::kReading) {
            // The count comes from the peer, so it is tested against the entry size before the
            // loop allocates anything; a refusal returns -1 at once.
            if (!io.CountFits(count, size)) {
                return -1;
            }
            for (int32_t i = 0; i < count && io.Ok(); ++i) {
                auto* entry = new CKorvaneDataWorkflowSchemaWorkflowDefinition;
                ReadSub(io, entries + size * i, *entry);
                // Relies on the schema's ID having been read at offset 0 before the loop.
                entry->WorkflowSchemaID = r.ID;
                // The list owns the entry only once AddTail has accepted it, so both failures
                // delete it here. Fail then ends the loop through its Ok test; entries appended
                // earlier stay in the record, which frees them.
                if (!io.Ok() || !r.Entries.AddTail(entry)) {
                    delete entry;
                    io.Fail();
                }
            }
        } else {
            int64_t at = entries;
            for (CBrixListElement* e = r.Entries.GetHead(); e != nullptr; e = e->next) {
                auto* entry = static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(e->value);
                io.I64(at, entry->ID);
                io.I64(at + 8, entry->WorkflowID);
                io.I64(at + 16, entry->ItemTypeID);
                io.I64(at + 24, entry->NumberItemReferences);
                at += size;
            }
        }
        // With three entries and 60 bytes of text room, the entries start at 32 + 60 = 92 and the
        // length is 92 + 96 = 188.
        return io.Finish(entries + size * int64_t{count});
    }

private:
    // Reads at a base offset within the enclosing entry's own io, so a failed field shows in the
    // caller's Ok test. Finish is left to the caller, which calls it once for the whole entry.
    template <class Io>
    static void ReadSub(Io& io, int64_t at, CKorvaneDataWorkflowSchemaWorkflowDefinition& entry) {
        io.I64(at, entry.ID);
        io.I64(at + 8, entry.WorkflowID);
        io.I64(at + 16, entry.ItemTypeID);
        io.I64(at + 24, entry.NumberItemReferences);
    }
};
inline constexpr CAdminSchemaEntryLayout kAdminSchemaEntry{};

// WorkflowSchemaDefID and UserDefinedWatchType do not travel in this entry, so a record read from
// it keeps the values it had for them.
struct CAdminNotificationEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataNotificationDefinition& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.WorkflowSchemaID);
        io.I64(16, r.WorkflowID);
        io.I64(24, r.ItemTypeID);
        io.I64(32, r.StepID);
        io.I64(40, r.ItemID);
        io.I64(48, r.UserID);
        io.I32(56, r.NotificationType);
        io.I32(60, r.NotificationSource);
        io.I64(64, r.RecordCreationTimestamp);
        io.I64(72, r.RecordLastModTimestamp);
        return io.Finish(80 + AdminTexts(io, 80, r.Email));
    }
};
inline constexpr CAdminNotificationEntryLayout kAdminNotificationEntry{};

// Adding a rule (with_id false) or changing one (true: the rule id first and
// everything else 8 bytes later).
struct CAdminNotificationRequestLayout {
    bool with_id;
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataNotificationDefinition& r) const {
        // WorkflowSchemaID lies at 0 when adding and at 8 when changing, and Email at 64 or 72.
        // When adding, the record's ID is neither sent nor altered by reading.
        const int64_t at = with_id ? 8 : 0;
        if (with_id) {
            io.I64(0, r.ID);
        }
        io.I64(at, r.WorkflowSchemaID);
        io.I64(at + 8, r.WorkflowSchemaDefID);
        io.I64(at + 16, r.WorkflowID);
        io.I64(at + 24, r.ItemTypeID);
        io.I64(at + 32, r.StepID);
        io.I64(at + 40, r.ItemID);
        io.I64(at + 48, r.UserID);
        io.I32(at + 56, r.NotificationType);
        io.I32(at + 60, r.NotificationSource);
        return io.Finish(at + 64 + AdminTexts(io, at + 64, r.Email));
    }
};
inline constexpr CAdminNotificationRequestLayout kAdminAddNotification{false};
inline constexpr CAdminNotificationRequestLayout kAdminUpdateNotification{true};

// The reply about items in a step: whether there are any, and how many.
struct CAdminStepItemCountLayout {
    template <class Io>
    int64_t operator()(Io& io, bool& any, int32_t& count) const {
        // The flag and the count travel independently; neither is derived from the other here.
        // Offset 1 is skipped, which makes 1 + 1 + 4 = 6 bytes.
        AdminFlag(io, 0, any);
        io.I32(2, count);
        return io.Finish(6);
    }
};
inline constexpr CAdminStepItemCountLayout kAdminStepItemCount{};

// A product's changes: id, schema, then name and description.
struct CAdminUpdateProductLayout {
    // Takes single values instead of a product record. The active flag is not among them, so this
    // body cannot carry a change to it.
    template <class Io>
    int64_t operator()(Io& io, int64_t& product_id, int64_t& schema_id, CBrixString& name,
                       CBrixString& description) const {
        io.I64(0, product_id);
        io.I64(8, schema_id);
        return io.Finish(16 + AdminTexts(io, 16, name, description));
    }
};
inline constexpr CAdminUpdateProductLayout kAdminUpdateProduct{};

// A workflow diagram: the workflow id, the step and transition counts, then
// the step entries and the transition entries. Saving sends the short form
// (no entry ids or times); the reply carries the long form. Read entries get
// the diagram's workflow id and are appended to the lists; an entry a list
// refuses fails the read.
struct CAdminWorkflowDiagramLayout {
    bool reply;
    // Short form: 8 for the step id, 16 for the coordinates, 5 flags and a skipped byte make 30.
    // The long form adds 8 for the entry id and 16 for two times, giving 54. Step() must stay in
    // line with these sums.
    int64_t StepSize() const { return reply ? 54 : 30; }
    // Three ids take 24 bytes and the next 16 are left unused, making 40; the entry id and two
    // times bring the long form to 64.
    int64_t TransitionSize() const { return reply ? 64 : 40; }

    template <class Io>
    int64_t operator()(Io& io, int64_t& workflow_id, CBrixList& steps,
                       CBrixList& transitions) const {
        io.I64(0, workflow_id);
        int32_t step_count = steps.GetCount();
        int32_t transition_count = transitions.GetCount();
        io.I32(8, step_count);
        io.I32(12, transition_count);
        if constexpr (Io::kReading) {
            // Both counts are checked before the first record is created, so a refused transition
            // count leaves the caller's step list untouched as well.
            if (!io.CountFits(step_count, StepSize()) ||
                !io.CountFits(transition_count, TransitionSize())) {
                return -1;
            }
            const int64_t steps_at = 16;
            // Steps appended before a failure remain in the caller's list, and the caller has to
            // dispose of them even though the read failed.
            for (int32_t i = 0; i < step_count && io.Ok(); ++i) {
                auto* step = new CKorvaneDataWorkflowDefinitionStep;
                Step(io, steps_at + StepSize() * i, *step);
                step->WorkflowID = workflow_id;
                if (!io.Ok() || !steps.AddTail(step)) {
                    delete step;
                    io.Fail();
                }
            }
            // Transitions start behind the last step: in a reply with two steps, these lie at 16
            // and 70, the first transition at 124, and one transition gives a length of 188.
            const int64_t transitions_at = steps_at + StepSize() * step_count;
            // The Ok test also keeps this loop from starting after a failed step.
            for (int32_t i = 0; i < transition_count && io.Ok(); ++i) {
                auto* transition = new CKorvaneDataWorkflowDefinitionTransition;
                Transition(io, transitions_at + TransitionSize() * i, *transition);
                transition->WorkflowID = workflow_id;
                if (!io.Ok() || !transitions.AddTail(transition)) {
                    delete transition;
                    io.Fail();
                }
            }
        } else {
            int64_t at = 16;
            for (CBrixListElement* e = steps.GetHead(); e != nullptr; e = e->next) {
                Step(io, at, *static_cast<CKorvaneDataWorkflowDefinitionStep*>(e->value));
                at += StepSize();
            }
            for (CBrixListElement* e = transitions.GetHead(); e != nullptr; e = e->next) {
                Transition(io, at,
                           *static_cast<CKorvaneDataWorkflowDefinitionTransition*>(e->value));
                at += TransitionSize();
            }
        }
        return io.Finish(16 + StepSize() * int64_t{step_count} +
                         TransitionSize() * int64_t{transition_count});
    }

private:
    template <class Io>
    void Step(Io& io, int64_t at, CKorvaneDataWorkflowDefinitionStep& r) const {
        // Moving the local offset past the entry id lets both forms share the offsets below. In
        // the short form a step that is read keeps its ID and the times its constructor set.
        if (reply) {
            io.I64(at, r.ID);
            at += 8;
        }
        io.I64(at, r.StepID);
        io.I32(at + 8, r.DrawingCoordLeft);
        io.I32(at + 12, r.DrawingCoordTop);
        io.I32(at + 16, r.DrawingCoordRight);
        io.I32(at + 20, r.DrawingCoordBottom);
        AdminFlag(io, at + 24, r.EntryStep);
        AdminFlag(io, at + 25, r.DeferStep);
        AdminFlag(io, at + 26, r.TerminalStep);
        AdminFlag(io, at + 27, r.ResolveStep);
        AdminFlag(io, at + 28, r.InProgressStep);
        // Since the offset has already moved by 8, these times lie at bytes 38 and 46 of the entry
        // and end at 54.
        if (reply) {
            io.I64(at + 30, r.RecordCreationTimestamp);
            io.I64(at + 38, r.RecordLastModTimestamp);
        }
    }
    template <class Io>
    void Transition(Io& io, int64_t at, CKorvaneDataWorkflowDefinitionTransition& r) const {
        if (reply) {
            io.I64(at, r.ID);
            at += 8;
        }
        io.I64(at, r.TransitionID);
        io.I64(at + 8, r.SourceStepID);
        io.I64(at + 16, r.TargetStepID);
        // Offsets 24 to 39 behind the three ids are skipped in both forms.
        if (reply) {
            io.I64(at + 40, r.RecordCreationTimestamp);
            io.I64(at + 48, r.RecordLastModTimestamp);
        }
    }
};
inline constexpr CAdminWorkflowDiagramLayout kAdminSaveWorkflowDiagram{false};
inline constexpr CAdminWorkflowDiagramLayout kAdminWorkflowDiagramReply{true};

// Removed steps and the steps that receive their items: a count, then int64
// pairs. The map is walked in insertion order; its values are int64 copies
// (CBrixOptimizedMap::SetAt64). Only entries whose key can be read are
// written and counted.
struct CAdminStepMappingLayout {
    template <class Io>
    int64_t operator()(Io& io, CBrixOptimizedMap& map) const {
        int32_t count = 0;
        if constexpr (Io::kReading) {
            io.I32(0, count);
            if (!io.CountFits(count, 16)) {
                return -1;
            }
            for (int32_t i = 0; i < count && io.Ok(); ++i) {
                int64_t removed = -1;
                int64_t receiving = -1;
                io.I64(4 + 16 * i, removed);
                io.I64(12 + 16 * i, receiving);
                if (io.Ok() && !map.SetAt64(removed, receiving)) {
                    io.Fail();
                }
            }
        } else {
            // The map itself keeps the position that GetNext and GetCurrentKey work on, so nothing
            // in this loop may start another walk of the same map.
            for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
                int64_t removed = -1;
                if (!map.GetCurrentKey(&removed)) {
                    continue;
                }
                // Values are read as pointers to int64, so a map filled with other kinds of value
                // must not be passed in.
                int64_t receiving = *static_cast<int64_t*>(value);
                io.I64(4 + 16 * int64_t{count}, removed);
                io.I64(12 + 16 * int64_t{count}, receiving);
                ++count;
            }
            // Written last because the number of skipped keys is known only after the walk. Until
            // then count is the index of the next pair: three pairs lie at 4, 20 and 36, for a
            // length of 52.
            io.I32(0, count);
        }
        return io.Finish(4 + 16 * int64_t{count});
    }
};
inline constexpr CAdminStepMappingLayout kAdminStepMapping{};

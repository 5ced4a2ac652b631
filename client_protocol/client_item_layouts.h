#pragma once

#include <cstdint>

#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"

// Where items, item criteria and the item logs lie in request and reply
// bodies. Each layout returns the body or entry length; see
// client_body_cursor.h. Filter texts go as they are: callers that send 8-bit
// text convert them (MakeAnsi) before measuring.

namespace client_layout {

// The ten column texts, in their order on the wire.
template <class Io>
int64_t ItemTexts(Io& io, int64_t offset, CClientDataItem& r) {
    return io.Texts(offset, r.Summary, r.Description, r.DescriptionIL, r.DescriptionTL,
                    r.StepsToReproduce, r.StepsToReproduceIL, r.StepsToReproduceTL, r.Resolution,
                    r.ResolutionIL, r.ResolutionTL);
}

// The creation and modification ranges, 44 bytes.
template <class Io>
void DateRanges(Io& io, int64_t offset, CClientDataItemFilter& f) {
    io.I64(offset, f.CreationStartTime);
    io.I64(offset + 8, f.CreationEndTime);
    io.I32(offset + 16, f.CreationRangeType);
    io.U8(offset + 20, f.CreationTimeActive);
    io.I64(offset + 22, f.ModifiedStartTime);
    io.I64(offset + 30, f.ModifiedEndTime);
    io.I32(offset + 38, f.ModifiedRangeType);
    io.U8(offset + 42, f.ModifiedTimeActive);
}

// The ten negation flags.
template <class Io>
void Negations(Io& io, int64_t offset, CClientDataItemFilter& f) {
    io.U8(offset, f.NegateItemType);
    io.U8(offset + 1, f.NegateItemPriority);
    io.U8(offset + 2, f.NegateItemCategory);
    io.U8(offset + 3, f.NegateProduct);
    io.U8(offset + 4, f.NegateProductRelease);
    io.U8(offset + 5, f.NegateTargetProductRelease);
    io.U8(offset + 6, f.NegateStep);
    io.U8(offset + 7, f.NegateCreationUser);
    io.U8(offset + 8, f.NegateAssignedUser);
    io.U8(offset + 9, f.NegateResolutionUser);
}

// One id standing for a whole set: its first id (-1 for an empty set) is
// written; a read id is added to the set (-1 adds nothing).
template <class Io>
void FirstID(Io& io, int64_t offset, CClientDataItemFilter& f, CBrixOptimizedMap& set) {
    int64_t id = -1;
    if constexpr (!Io::kReading) {
        const auto* first = static_cast<int64_t*>(set.GetFirst());
        set.ResetCursor();
        id = first != nullptr ? *first : -1;
    }
    io.I64(offset, id);
    if constexpr (Io::kReading) {
        if (&set == &f.ProductIDs) {
            f.AddProductID(id);
        } else if (&set == &f.ReleaseIDs) {
            f.AddReleaseID(id);
        } else if (&set == &f.TargetReleaseIDs) {
            f.AddTargetReleaseID(id);
        } else {
            f.AddStepID(id);
        }
    }
}

// Ids of a set at `offset`, 8 bytes each, in the set's order; `count` ids
// are read. Returns the bytes they take.
template <class Io>
int64_t IDs(Io& io, int64_t offset, int32_t count, CBrixOptimizedMap& set) {
    if constexpr (Io::kReading) {
        if (!io.CountFits(count, 8)) {
            return 0;
        }
        for (int32_t i = 0; i < count && io.Ok(); ++i) {
            int64_t id = -1;
            io.I64(offset + 8 * int64_t{i}, id);
            if (id != -1 && set.Lookup(id) == nullptr) {
                set.SetAt64(id, id);
            }
        }
    } else {
        int64_t at = offset;
        for (void* v = set.GetFirst(); v != nullptr; v = set.GetNext()) {
            io.I64(at, *static_cast<int64_t*>(v));
            at += 8;
        }
        set.ResetCursor();
    }
    return 8 * int64_t{count};
}

// The four counts (step, product, release, target release) at
// `counts_offset` and the ids themselves, in that order, from `ids_offset`.
// Returns the bytes the ids take.
template <class Io>
int64_t IDSets(Io& io, int64_t counts_offset, int64_t ids_offset, CClientDataItemFilter& f) {
    CBrixOptimizedMap* sets[] = {&f.StepIDs, &f.ProductIDs, &f.ReleaseIDs, &f.TargetReleaseIDs};
    int32_t counts[4];
    for (int i = 0; i < 4; ++i) {
        counts[i] = sets[i]->GetCount();
        io.I32(counts_offset + 4 * i, counts[i]);
    }
    int64_t bytes = 0;
    for (int i = 0; i < 4; ++i) {
        bytes += IDs(io, ids_offset + bytes, counts[i], *sets[i]);
    }
    return bytes;
}

}  // namespace client_layout

// Request to add an item.
struct CAddItemRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItem& r) const {
        io.I64(0, r.ProductID);
        io.I64(8, r.ProductReleaseID);
        io.I64(16, r.TargetProductReleaseID);
        io.I64(24, r.ItemTypeID);
        io.I64(32, r.ItemPriorityID);
        io.I64(40, r.ItemCategoryID);
        io.I64(48, r.DueDate);
        io.F64(56, r.EstimatedHours);
        return io.Finish(144 + client_layout::ItemTexts(io, 64, r));
    }
};
inline constexpr CAddItemRequestLayout kAddItemRequest{};

// Reply to an add-item request: the status, and the new item's id and number
// (-1 and 0 when it was not added).
struct CAddItemReplyLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& status, int64_t& id, int64_t& number) const {
        io.I32(0, status);
        io.I64(4, id);
        io.I64(12, number);
        return io.Finish(20);
    }
};
inline constexpr CAddItemReplyLayout kAddItemReply{};

// Request to change an item; `notify` asks the server to tell the watchers.
struct CUpdateItemRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, uint8_t& notify, CClientDataItem& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ProductID);
        io.I64(16, r.ProductReleaseID);
        io.I64(24, r.TargetProductReleaseID);
        io.I64(32, r.WorkflowID);
        io.I64(40, r.ItemTypeID);
        io.I64(48, r.StepID);
        io.I64(56, r.ItemPriorityID);
        io.I64(64, r.ItemCategoryID);
        io.I64(72, r.CreationUserID);
        io.I64(80, r.AssignedUserID);
        io.I64(88, r.ResolutionUserID);
        io.I64(96, r.DueDate);
        io.F64(104, r.EstimatedHours);
        io.U8(112, notify);
        io.U8(113, r.ItemActive);
        return io.Finish(194 + client_layout::ItemTexts(io, 114, r));
    }
};
inline constexpr CUpdateItemRequestLayout kUpdateItemRequest{};

// Reply with one item: a status, and the item only when it is 0.
struct CItemReplyLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& status, CClientDataItem& r) const {
        io.I32(0, status);
        if (status != 0) {
            return io.Finish(4);
        }
        io.I64(4, r.ID);
        io.I64(12, r.ItemNumber);
        io.I64(20, r.RecordCreationTimestamp);
        io.I64(28, r.RecordLastModTimestamp);
        io.I64(36, r.DueDate);
        io.F64(44, r.EstimatedHours);
        int64_t* ids[] = {&r.ProductID,        &r.ProductReleaseID, &r.TargetProductReleaseID,
                          &r.WorkflowSchemaID, &r.WorkflowID,       &r.StepID,
                          &r.ItemTypeID,       &r.ItemPriorityID,   &r.ItemCategoryID,
                          &r.CreationUserID,   &r.AssignedUserID,   &r.ResolutionUserID,
                          &r.SprintDefID};
        for (int i = 0; i < 13; ++i) {
            io.I64(52 + 8 * i, *ids[i]);
        }
        io.U8(156, r.ItemActive);
        io.U8(157, r.Watched);
        return io.Finish(158 + client_layout::ItemTexts(io, 158, r));
    }
};
inline constexpr CItemReplyLayout kItemReply{};

// An item of a query's result list (only the summary of the texts).
struct CItemEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItem& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ItemNumber);
        io.I64(16, r.RecordCreationTimestamp);
        io.I64(24, r.RecordLastModTimestamp);
        io.I64(32, r.DueDate);
        io.I64(40, r.ResolveStepEntryTime);
        io.U8(48, r.ResolveStepEntryFound);
        io.I64(50, r.TerminalStepEntryTime);
        io.U8(58, r.TerminalStepEntryFound);
        io.F64(60, r.EstimatedHours);
        int64_t* ids[] = {&r.ProductID,        &r.ProductReleaseID, &r.TargetProductReleaseID,
                          &r.WorkflowSchemaID, &r.WorkflowID,       &r.StepID,
                          &r.ItemTypeID,       &r.ItemPriorityID,   &r.ItemCategoryID,
                          &r.CreationUserID,   &r.AssignedUserID,   &r.ResolutionUserID,
                          &r.SprintDefID};
        for (int i = 0; i < 13; ++i) {
            io.I64(68 + 8 * i, *ids[i]);
        }
        io.U8(172, r.HasLinks);
        io.U8(173, r.HasChangeData);
        io.U8(174, r.Watched);
        io.U8(175, r.ItemActive);
        return io.Finish(184 + io.Texts(176, r.Summary));
    }
};
inline constexpr CItemEntryLayout kItemEntry{};

// An item of a chart query's result list.
struct CChartItemEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemForChart& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ItemNumber);
        io.I64(16, r.RecordCreationTimestamp);
        io.I64(24, r.RecordLastModTimestamp);
        io.I64(32, r.DueDate);
        io.F64(40, r.EstimatedHours);
        int64_t* ids[] = {&r.ProductID,        &r.ProductReleaseID, &r.TargetProductReleaseID,
                          &r.WorkflowSchemaID, &r.WorkflowID,       &r.StepID,
                          &r.ItemTypeID,       &r.ItemPriorityID,   &r.ItemCategoryID,
                          &r.CreationUserID,   &r.AssignedUserID,   &r.ResolutionUserID,
                          &r.SprintDefID};
        for (int i = 0; i < 13; ++i) {
            io.I64(48 + 8 * i, *ids[i]);
        }
        io.U8(152, r.ItemActive);
        return io.Finish(154);
    }
};
inline constexpr CChartItemEntryLayout kChartItemEntry{};

// Request for the items a filter selects. The filter's `WorkflowID` is not
// sent.
struct CItemQueryRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemFilter& f) const {
        client_layout::DateRanges(io, 0, f);
        int64_t* ids[] = {&f.ItemTypeID,     &f.ItemPriorityID, &f.ItemCategoryID,
                          &f.CreationUserID, &f.AssignedUserID, &f.ResolutionUserID,
                          &f.SprintDefID};
        for (int i = 0; i < 7; ++i) {
            io.I64(44 + 8 * i, *ids[i]);
        }
        io.U8(116, f.ReportChangeData);
        io.U8(117, f.ReportLinks);
        io.U8(118, f.ShowInactive);
        client_layout::Negations(io, 119, f);
        const int64_t after_texts = 186 + io.Texts(130, f.Text, f.Filename, f.ItemNumber);
        return io.Finish(after_texts + client_layout::IDSets(io, 100, after_texts, f));
    }
};
inline constexpr CItemQueryRequestLayout kItemQueryRequest{};

// Request for the chart items a filter selects: only the first product,
// release and target release are sent.
struct CChartQueryRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemFilter& f) const {
        client_layout::DateRanges(io, 0, f);
        io.I64(44, f.ItemTypeID);
        io.I64(52, f.ItemPriorityID);
        io.I64(60, f.ItemCategoryID);
        client_layout::FirstID(io, 68, f, f.ProductIDs);
        client_layout::FirstID(io, 76, f, f.ReleaseIDs);
        client_layout::FirstID(io, 84, f, f.TargetReleaseIDs);
        io.I64(92, f.WorkflowID);
        io.I64(100, f.CreationUserID);
        io.I64(108, f.AssignedUserID);
        io.I64(116, f.ResolutionUserID);
        io.I64(124, f.SprintDefID);
        io.U8(132, f.ShowInactive);
        client_layout::Negations(io, 133, f);
        int32_t steps = f.StepIDs.GetCount();
        io.I32(144, steps);
        const int64_t after_text = 156 + io.Texts(148, f.ItemNumber);
        return io.Finish(after_text + client_layout::IDs(io, after_text, steps, f.StepIDs));
    }
};
inline constexpr CChartQueryRequestLayout kChartQueryRequest{};

// An entry of the workflow history lists (the record id is not sent).
struct CWorkflowHistoryEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataWorkflowHistory& r) const {
        io.I64(0, r.RecordCreationTimestamp);
        io.I64(8, r.ItemID);
        io.I64(16, r.UserID);
        io.I64(24, r.ProductID);
        io.I64(32, r.WorkflowSchemaID);
        io.I64(40, r.ItemTypeID);
        io.I64(48, r.WorkflowID);
        io.I64(56, r.TransitionID);
        io.I64(64, r.SourceStepID);
        io.I64(72, r.TargetStepID);
        return io.Finish(80);
    }
};
inline constexpr CWorkflowHistoryEntryLayout kWorkflowHistoryEntry{};

struct CEditHistoryEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemEditHistory& r) const {
        io.I64(0, r.RecordCreationTimestamp);
        io.I64(8, r.ItemID);
        io.I64(16, r.UserID);
        io.I64(24, r.ProductID);
        io.I64(32, r.ItemTypeID);
        io.I32(40, r.EventType);
        return io.Finish(44);
    }
};
inline constexpr CEditHistoryEntryLayout kEditHistoryEntry{};

// Workflow history query by a filter's creation range: nine ids in the order
// of a history entry, those the filter has no value for sent as -1.
struct CWorkflowHistoryQueryRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemFilter& f) const {
        io.I64(0, f.CreationStartTime);
        io.I64(8, f.CreationEndTime);
        io.I32(16, f.CreationRangeType);
        io.U8(20, f.CreationTimeActive);
        int64_t none = -1;
        io.I64(22, none);  // item
        io.I64(30, f.CreationUserID);
        client_layout::FirstID(io, 38, f, f.ProductIDs);
        io.I64(46, none);  // workflow schema
        io.I64(54, f.ItemTypeID);
        io.I64(62, f.WorkflowID);
        io.I64(70, none);  // transition
        io.I64(78, none);  // source step
        client_layout::FirstID(io, 86, f, f.StepIDs);
        io.U8(94, f.NegateItemType);
        io.U8(95, f.NegateProduct);
        io.U8(96, f.NegateStep);
        io.U8(97, f.NegateCreationUser);
        return io.Finish(98);
    }
};
inline constexpr CWorkflowHistoryQueryRequestLayout kWorkflowHistoryQueryRequest{};

// Edit history query by a filter's creation range.
struct CEditHistoryQueryRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemFilter& f) const {
        io.I64(0, f.CreationStartTime);
        io.I64(8, f.CreationEndTime);
        io.I32(16, f.CreationRangeType);
        io.U8(20, f.CreationTimeActive);
        io.I64(22, f.CreationUserID);
        client_layout::FirstID(io, 30, f, f.ProductIDs);
        io.I64(38, f.ItemTypeID);
        io.U8(46, f.NegateItemType);
        io.U8(47, f.NegateProduct);
        io.U8(48, f.NegateCreationUser);
        return io.Finish(50);
    }
};
inline constexpr CEditHistoryQueryRequestLayout kEditHistoryQueryRequest{};

// Request to add a watch on an item.
struct CAddItemWatchRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataNotificationDefinition& r) const {
        io.I64(0, r.WorkflowSchemaID);
        io.I64(8, r.WorkflowID);
        io.I64(16, r.ItemTypeID);
        io.I64(24, r.WorkflowSchemaDefID);
        io.I64(32, r.StepID);
        io.I64(40, r.ItemID);
        io.I32(48, r.NotificationType);
        io.I32(52, r.UserDefinedWatchType);
        io.I32(56, r.NotificationSource);
        io.I64(60, r.UserID);
        return io.Finish(76 + io.Texts(68, r.Email));
    }
};
inline constexpr CAddItemWatchRequestLayout kAddItemWatchRequest{};

#pragma once

#include "client_protocol/client_item_records.h"
#include "server/productdb/server_records.h"

// Items travel in the client's record, read and written with the client's
// own layouts; these copy between it and the database's record.

// The summary and the nine texts, either way.
template <class From, class To>
void CopyItemTexts(const From& from, To& to) {
    to.Summary = from.Summary;
    to.Description = from.Description;
    to.DescriptionIL = from.DescriptionIL;
    to.DescriptionTL = from.DescriptionTL;
    to.StepsToReproduce = from.StepsToReproduce;
    to.StepsToReproduceIL = from.StepsToReproduceIL;
    to.StepsToReproduceTL = from.StepsToReproduceTL;
    to.Resolution = from.Resolution;
    to.ResolutionIL = from.ResolutionIL;
    to.ResolutionTL = from.ResolutionTL;
}

// The fields an item shares with its chart record, from the database's
// record to the client's.
template <class From, class To>
void CopyItemFieldsToWire(const From& from, To& to) {
    to.ID = from.ID;
    to.RecordCreationTimestamp = from.RecordCreationTimestamp;
    to.RecordLastModTimestamp = from.RecordLastModTimestamp;
    to.DueDate = from.DueDate;
    to.EstimatedHours = from.EstimatedHours;
    to.ItemNumber = from.ItemNumber;
    to.ProductID = from.ProductID;
    to.ProductReleaseID = from.ProductReleaseID;
    to.TargetProductReleaseID = from.TargetProductReleaseID;
    to.WorkflowSchemaID = from.WorkflowSchemaID;
    to.WorkflowID = from.WorkflowID;
    to.StepID = from.StepID;
    to.CreationUserID = from.CreationUserID;
    to.AssignedUserID = from.AssignedUserID;
    to.ResolutionUserID = from.ResolutionUserID;
    to.ItemTypeID = from.ItemTypeID;
    to.ItemPriorityID = from.ItemPriorityID;
    to.ItemCategoryID = from.ItemCategoryID;
    to.SprintDefID = from.SprintDefID;
    to.ItemActive = from.ItemActive ? 1 : 0;
}

// Every field the database keeps, for a reply; with `texts` the ten texts,
// else only the summary.
inline void ItemToWire(const CKorvaneDataItem& from, bool texts, CClientDataItem& to) {
    CopyItemFieldsToWire(from, to);
    if (texts) {
        CopyItemTexts(from, to);
    } else {
        to.Summary = from.Summary;
    }
}

inline void ChartItemToWire(const CKorvaneDataItemForChart& from, CClientDataItemForChart& to) {
    CopyItemFieldsToWire(from, to);
}

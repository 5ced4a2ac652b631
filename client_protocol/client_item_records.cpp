/*
 * Gives item records their starting state and lets full items be copied, compared, checked for
 * completeness and searched for text. Both constructors hand their kind to the base class and
 * leave the rest to Reset, so a new record and a reset one get the same field defaults. An id of
 * -1 means none, and the completeness check relies on that default. A field added to the full item
 * has to be considered separately in Reset, assignment and comparison, since each names its fields
 * by hand.
 */
#include "client_protocol/client_item_records.h"

#include <initializer_list>

#include "foundation/time/file_time.h"

CClientDataItem::CClientDataItem() : CClientDataBase(kClientDataItem) {
    Reset();
}

// Can be called again on a used record, but it does not touch ID or Tag, so a caller reusing the
// object must set those itself.
void CClientDataItem::Reset() {
    KindCode = kClientDataItem;
    for (CBrixString* text :
         {&Summary, &Description, &DescriptionIL, &DescriptionTL, &StepsToReproduce,
          &StepsToReproduceIL, &StepsToReproduceTL, &Resolution, &ResolutionIL, &ResolutionTL,
          &ClientText1, &ClientText2, &ClientText3}) {
        text->Empty();
    }
    // The clock is read once so that all five times are identical; separate reads could make a
    // fresh item look modified after it was created.
    const int64_t now = GetCurrentFileTime();
    RecordCreationTimestamp = now;
    RecordLastModTimestamp = now;
    DueDate = now;
    ResolveStepEntryTime = now;
    // The time above is already filled with now, so only this flag, not a non-zero time, can show
    // that an entry was found.
    ResolveStepEntryFound = 0;
    TerminalStepEntryTime = now;
    TerminalStepEntryFound = 0;
    EstimatedHours = 0.0;
    // The number starts at 0, unlike the ids below, which start at -1.
    ItemNumber = 0;
    for (int64_t* id : {&ProductID, &ProductReleaseID, &TargetProductReleaseID, &WorkflowSchemaID,
                        &WorkflowID, &StepID, &CreationUserID, &AssignedUserID, &ResolutionUserID,
                        &ItemTypeID, &ItemPriorityID, &ItemCategoryID, &SprintDefID}) {
        *id = -1;
    }
    HasChangeData = 0;
    HasLinks = 0;
    Watched = 0;
    ItemActive = 1;
}

CClientDataItem& CClientDataItem::operator=(const CClientDataItem& other) {
    if (this == &other) {
        return *this;
    }
    // The target keeps its own Tag: it is saved before the base assignment and put back
    // afterwards, whatever that assignment does to it.
    const int32_t tag = Tag;
    CClientDataBase::operator=(other);
    Tag = tag;
    Summary = other.Summary;
    Description = other.Description;
    DescriptionIL = other.DescriptionIL;
    DescriptionTL = other.DescriptionTL;
    StepsToReproduce = other.StepsToReproduce;
    StepsToReproduceIL = other.StepsToReproduceIL;
    StepsToReproduceTL = other.StepsToReproduceTL;
    Resolution = other.Resolution;
    ResolutionIL = other.ResolutionIL;
    ResolutionTL = other.ResolutionTL;
    ClientText1 = other.ClientText1;
    ClientText2 = other.ClientText2;
    ClientText3 = other.ClientText3;
    RecordCreationTimestamp = other.RecordCreationTimestamp;
    RecordLastModTimestamp = other.RecordLastModTimestamp;
    DueDate = other.DueDate;
    ResolveStepEntryTime = other.ResolveStepEntryTime;
    ResolveStepEntryFound = other.ResolveStepEntryFound;
    TerminalStepEntryTime = other.TerminalStepEntryTime;
    TerminalStepEntryFound = other.TerminalStepEntryFound;
    EstimatedHours = other.EstimatedHours;
    ItemNumber = other.ItemNumber;
    ProductID = other.ProductID;
    ProductReleaseID = other.ProductReleaseID;
    TargetProductReleaseID = other.TargetProductReleaseID;
    WorkflowSchemaID = other.WorkflowSchemaID;
    WorkflowID = other.WorkflowID;
    StepID = other.StepID;
    CreationUserID = other.CreationUserID;
    AssignedUserID = other.AssignedUserID;
    ResolutionUserID = other.ResolutionUserID;
    ItemTypeID = other.ItemTypeID;
    ItemPriorityID = other.ItemPriorityID;
    ItemCategoryID = other.ItemCategoryID;
    SprintDefID = other.SprintDefID;
    HasChangeData = other.HasChangeData;
    HasLinks = other.HasLinks;
    Watched = other.Watched;
    ItemActive = other.ItemActive;
    return *this;
}

// Tag, the three client texts, the step entry times and their flags, EstimatedHours,
// HasChangeData, HasLinks and Watched are not compared, so items differing only there are equal.
// Times must match exactly: two new items built at clock values 100 and 101 are unequal even with
// the same ID.
bool CClientDataItem::IsEqual(const CClientDataItem& other) const {
    return ID == other.ID && KindCode == other.KindCode && Summary == other.Summary &&
           Description == other.Description && DescriptionIL == other.DescriptionIL &&
           DescriptionTL == other.DescriptionTL && StepsToReproduce == other.StepsToReproduce &&
           StepsToReproduceIL == other.StepsToReproduceIL &&
           StepsToReproduceTL == other.StepsToReproduceTL && Resolution == other.Resolution &&
           ResolutionIL == other.ResolutionIL && ResolutionTL == other.ResolutionTL &&
           RecordCreationTimestamp == other.RecordCreationTimestamp &&
           RecordLastModTimestamp == other.RecordLastModTimestamp && DueDate == other.DueDate &&
           ItemNumber == other.ItemNumber && ProductID == other.ProductID &&
           ProductReleaseID == other.ProductReleaseID &&
           TargetProductReleaseID == other.TargetProductReleaseID &&
           WorkflowSchemaID == other.WorkflowSchemaID && WorkflowID == other.WorkflowID &&
           StepID == other.StepID && CreationUserID == other.CreationUserID &&
           AssignedUserID == other.AssignedUserID && ResolutionUserID == other.ResolutionUserID &&
           ItemTypeID == other.ItemTypeID && ItemPriorityID == other.ItemPriorityID &&
           ItemCategoryID == other.ItemCategoryID && SprintDefID == other.SprintDefID &&
           ItemActive == other.ItemActive;
}

// A freshly reset item fails, having an empty summary and ids of -1. Only -1 counts as missing, so
// an id of 0 passes. Category, target release and step may stay unset.
bool CClientDataItem::HasRequiredFields() const {
    return !Summary.IsEmpty() && ProductID != -1 && ProductReleaseID != -1 && ItemTypeID != -1 &&
           ItemPriorityID != -1;
}

// Searches four texts in turn and stops at the first hit; the IL and TL variants and the client
// texts are not searched.
bool CClientDataItem::ContainsText(const CBrixString& text, bool case_sensitive) const {
    for (const CBrixString* field : {&Summary, &Description, &StepsToReproduce, &Resolution}) {
        const int32_t at = case_sensitive ? field->Find(text) : field->FindNoCase(text);
        // Position 0 is a hit too, so testing for non-zero here would lose matches at the very
        // start of a field.
        if (at >= 0) {
            return true;
        }
    }
    return false;
}

CClientDataItemForChart::CClientDataItemForChart() : CClientDataBase(kClientDataItemForChart) {
    Reset();
}

// Uses the same defaults as the full item for the fields set here, so the two must be changed
// together; ID and Tag are again left alone.
void CClientDataItemForChart::Reset() {
    KindCode = kClientDataItemForChart;
    const int64_t now = GetCurrentFileTime();
    RecordCreationTimestamp = now;
    RecordLastModTimestamp = now;
    DueDate = now;
    ItemNumber = 0;
    for (int64_t* id : {&ProductID, &ProductReleaseID, &TargetProductReleaseID, &WorkflowSchemaID,
                        &WorkflowID, &StepID, &CreationUserID, &AssignedUserID, &ResolutionUserID,
                        &ItemTypeID, &ItemPriorityID, &ItemCategoryID, &SprintDefID}) {
        *id = -1;
    }
    EstimatedHours = 0.0;
    ItemActive = 1;
}

#include "server/productdb/server_records.h"

#include "foundation/options/md5_checksum.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"

CKorvaneDataProductDefinition::CKorvaneDataProductDefinition() {
    KindCode = 2;
}

void CKorvaneDataProductDefinition::Assign(const CKorvaneDataProductDefinition& other) {
    ParentProductID = other.ParentProductID;
    ParentProductReleaseID = other.ParentProductReleaseID;
    ChildProductReleaseID = other.ChildProductReleaseID;
}

CKorvaneDataProductRelease::CKorvaneDataProductRelease()
    : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 1;
}

CKorvaneDataProductRelease::~CKorvaneDataProductRelease() {
    Reset();
}

void CKorvaneDataProductRelease::Reset() {
    DeleteOwnedRecords<CKorvaneDataProductDefinition>(Definitions);
}

CKorvaneDataProductDefinition* CKorvaneDataProductRelease::GetFirstDefinition() {
    return static_cast<CKorvaneDataProductDefinition*>(Definitions.BeginIteration());
}

CKorvaneDataProductDefinition* CKorvaneDataProductRelease::GetNextDefinition() {
    return static_cast<CKorvaneDataProductDefinition*>(Definitions.NextInIteration());
}

void CKorvaneDataProductRelease::EndDefinitionIteration() {
    Definitions.EndIteration();
}

CKorvaneDataItem::CKorvaneDataItem()
    : RecordCreationTimestamp(GetCurrentFileTime()),
      RecordLastModTimestamp(RecordCreationTimestamp),
      DueDate(RecordCreationTimestamp) {
    KindCode = 14;
}

void CKorvaneDataItem::Assign(const CKorvaneDataItem& other) {
    KindCode = other.KindCode;
    ID = other.ID;
    Database = other.Database;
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
    RecordCreationTimestamp = other.RecordCreationTimestamp;
    RecordLastModTimestamp = other.RecordLastModTimestamp;
    DueDate = other.DueDate;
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
    ItemActive = other.ItemActive;
}

CKorvaneDataItemForChart::CKorvaneDataItemForChart()
    : RecordCreationTimestamp(GetCurrentFileTime()),
      RecordLastModTimestamp(RecordCreationTimestamp),
      DueDate(RecordCreationTimestamp) {
    KindCode = 15;
}

CKorvaneDataItemExternalFileRef::CKorvaneDataItemExternalFileRef()
    : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 16;
}

CKorvaneDataMessage::CKorvaneDataMessage() : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 19;
}

CKorvaneDataWorkflowHistory::CKorvaneDataWorkflowHistory()
    : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 20;
}

CKorvaneDataUserItemFilter::CKorvaneDataUserItemFilter()
    : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 22;
}

CKorvaneDataItemEditHistory::CKorvaneDataItemEditHistory()
    : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 23;
}

CKorvaneDataSprintDefinition::CKorvaneDataSprintDefinition()
    : StartTime(GetCurrentFileTime()), EndTime(StartTime), RecordCreationTimestamp(StartTime) {
    KindCode = 27;
}

CKorvaneDataConversationGroup::CKorvaneDataConversationGroup()
    : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 30;
}

CKorvaneDataConversationDocument::CKorvaneDataConversationDocument()
    : RecordCreationTimestamp(GetCurrentFileTime()),
      RecordLastModTimestamp(RecordCreationTimestamp) {
    KindCode = 31;
}

CKorvaneDataComment::CKorvaneDataComment() : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 35;
}

bool CKorvaneDBKVChangeDataMap::MakeChangeSetID(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    CBrixString now;
    now.Format("%I64d", GetCurrentFileTime());
    CMD5ChecksumCalculator digest;
    if (!digest.Calculate(now.GetAnsi(), now.GetLength(), false)) {
        return false;
    }
    CBrixString text(digest.GetDigestText());
    ItemID = item_id;
    KVChangeSetID.Format("%I64d_%s", item_id, text.GetAnsi());
    return true;
}

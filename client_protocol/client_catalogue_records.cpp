/*
 * Gives new catalogue records their starting values and frees the child definitions a release
 * owns. The constructors here stamp the current time over the 0 from the class definition.
 * Products and releases do so through Reset, which also lets a record be reused; it leaves ID as
 * it was.
 */
#include "client_protocol/client_catalogue_records.h"

#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"

CClientDataProduct::CClientDataProduct() : CClientDataBase(kClientDataProduct) {
    Reset();
}

void CClientDataProduct::Reset() {
    Name.Empty();
    Description.Empty();
    AccessLevel = 3;
    RecordCreationTimestamp = GetCurrentFileTime();
    ProductActive = 1;
    WorkflowSchemaID = -1;
}

CClientDataProductRelease::CClientDataProductRelease()
    : CClientDataBase(kClientDataProductRelease) {
    Reset();
}

CClientDataProductRelease::~CClientDataProductRelease() {
    // The list holds plain pointers to records the release owns, so they have to be deleted
    // explicitly.
    DeleteChildEntries();
}

void CClientDataProductRelease::Reset() {
    ProductID = -1;
    UserID = -1;
    Version.Empty();
    Description.Empty();
    NumberItemReferences = 0;
    RecordCreationTimestamp = GetCurrentFileTime();
    // Without this, a reused release would keep the definitions of the one it held before.
    DeleteChildEntries();
    Active = 1;
}

bool CClientDataProductRelease::DeleteChildEntries() {
    if (ChildDefinitions.GetCount() == 0) {
        return false;
    }
    DeleteOwnedRecords<CClientDataProductDefinition>(ChildDefinitions);
    return true;
}

CClientDataItemPriority::CClientDataItemPriority() : CClientDataBase(kClientDataItemPriority) {
    RecordCreationTimestamp = GetCurrentFileTime();
    // Copied instead of read from the clock again, so both times of a new record are exactly
    // equal.
    RecordLastModTimestamp = RecordCreationTimestamp;
}

CClientDataItemCategory::CClientDataItemCategory() : CClientDataBase(kClientDataItemCategory) {
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
}

CClientDataItemType::CClientDataItemType() : CClientDataBase(kClientDataItemType) {
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
}

CClientDataWorkflowStep::CClientDataWorkflowStep() : CClientDataBase(kClientDataWorkflowStep) {
    RecordCreationTimestamp = GetCurrentFileTime();
}

/*
 * Gives new data records their starting state: a KindCode that tells the record types apart and,
 * for most, creation stamps from the current file time. A release also owns a list of product
 * definitions, walked through a first, next and end call and deleted with the release. The change
 * data map builds its own change set id from an item id and the clock.
 */
#include "server/productdb/server_records.h"

#include "foundation/options/md5_checksum.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"

CKorvaneDataProductDefinition::CKorvaneDataProductDefinition() {
    KindCode = 2;
}

// Copies just these three ids; the other fields of the target keep their values.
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

// Also run by the destructor. Definition pointers obtained earlier must not be used afterwards.
void CKorvaneDataProductRelease::Reset() {
    DeleteOwnedRecords<CKorvaneDataProductDefinition>(Definitions);
}

// The position is kept in the list, not by the caller; finish the walk with
// EndDefinitionIteration.
CKorvaneDataProductDefinition* CKorvaneDataProductRelease::GetFirstDefinition() {
    return static_cast<CKorvaneDataProductDefinition*>(Definitions.BeginIteration());
}

CKorvaneDataProductDefinition* CKorvaneDataProductRelease::GetNextDefinition() {
    return static_cast<CKorvaneDataProductDefinition*>(Definitions.NextInIteration());
}

void CKorvaneDataProductRelease::EndDefinitionIteration() {
    Definitions.EndIteration();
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

CKorvaneDataItemEditHistory::CKorvaneDataItemEditHistory()
    : RecordCreationTimestamp(GetCurrentFileTime()) {
    KindCode = 23;
}

// The clock is read once, so all three times start equal. This relies on StartTime being declared
// before the other two, as members are initialized in declaration order.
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

// Item 42 gets "42_" followed by the digest text of the current time. On failure both members keep
// their old values, since they are set last.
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

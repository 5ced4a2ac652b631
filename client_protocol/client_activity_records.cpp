/*
 * Gives new client records their starting state and releases what they hold. Ids start at -1 for
 * "not set", and the constructors here stamp the current file time as the creation time until
 * something overwrites it. The file reference owns a raw buffer, so the order in which it is freed
 * and reinitialized matters.
 */
#include "client_protocol/client_activity_records.h"

#include "foundation/time/file_time.h"

CClientDataComment::CClientDataComment() : CClientDataBase(kClientDataComment) {
    Reset();
}

CClientDataComment::~CClientDataComment() {
    TargetUsers.RemoveAllKeys();
}

void CClientDataComment::Reset() {
    Text.Empty();
    TextIL.Empty();
    TextTL.Empty();
    ItemID = -1;
    ConversationDocumentID = -1;
    UserID = -1;
    RecordCreationTimestamp = GetCurrentFileTime();
    CommentType = 0;
    // Has to come before AddTargetUserID, which hands AddKey the address of an int64_t.
    TargetUsers.UseInt64Keys();
}

bool CClientDataComment::AddTargetUserID(int64_t user_id) {
    if (user_id == -1) {
        return false;
    }
    return TargetUsers.AddKey(&user_id);
}

CClientDataMessage::CClientDataMessage() : CClientDataBase(kClientDataMessage) {
    RecordCreationTimestamp = GetCurrentFileTime();
}

CClientDataWorkflowHistory::CClientDataWorkflowHistory()
    : CClientDataBase(kClientDataWorkflowHistory) {
    RecordCreationTimestamp = GetCurrentFileTime();
}

CClientDataItemEditHistory::CClientDataItemEditHistory()
    : CClientDataBase(kClientDataItemEditHistory) {
    RecordCreationTimestamp = GetCurrentFileTime();
}

CClientDataItemExternalFileRef::CClientDataItemExternalFileRef()
    : CClientDataBase(kClientDataItemExternalFileRef) {
    Init();
}

CClientDataItemExternalFileRef::~CClientDataItemExternalFileRef() {
    FreeData();
}

void CClientDataItemExternalFileRef::Init() {
    ItemID = -1;
    ConversationDocumentID = -1;
    CommentID = -1;
    DisplayFilename.Empty();
    OriginalFileSize = 0;
    CompressedFileSize = 0;
    EncryptedFileSize = 0;
    DisplayType = 1;
    ExternalFileID = -1;
    Data = nullptr;
    CompressedData = 0;
    FileDataCRC = 0;
    CreationUserID = -1;
    RecordCreationTimestamp = GetCurrentFileTime();
    DataType = 2;
}

void CClientDataItemExternalFileRef::Reset() {
    // Must come first: Init overwrites Data with null, and a buffer still held would leak.
    FreeData();
    Init();
}

void CClientDataItemExternalFileRef::FreeData() {
    delete[] Data;
    // Null makes repeated calls harmless, such as Reset followed by the destructor, since delete[]
    // of null does nothing.
    Data = nullptr;
}

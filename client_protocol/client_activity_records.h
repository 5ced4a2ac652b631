#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

// Records of what happens to items and documents: remarks, messages to
// users, watches, the two item logs and attached files.

// An item comment or question, or a comment of a conversation document.
// `CommentType`: 0 comment, 1 question, 2 response to a question.
class CClientDataComment : public CClientDataBase {
public:
    CClientDataComment();
    ~CClientDataComment() override;
    void Reset();

    // Appends a user the question is addressed to; -1 is ignored (false).
    bool AddTargetUserID(int64_t user_id);

    CBrixString Text;
    CBrixString TextIL;
    CBrixString TextTL;
    int64_t ItemID = -1;
    int64_t ConversationDocumentID = -1;
    int64_t UserID = -1;
    int64_t RecordCreationTimestamp = 0;
    int32_t CommentType = 0;
    CBrixList TargetUsers;  // 64-bit keys
};

class CClientDataMessage : public CClientDataBase {
public:
    CClientDataMessage();

    CBrixString Text;
    int32_t UserDefinedWatchType = 0;
    int64_t ItemID = -1;
    int64_t ItemNumber = 0;
    int64_t ProductID = -1;
    int64_t StepID = -1;
    int64_t NotificationUserID = -1;
    int64_t RecipientUserID = -1;
    int32_t MessageType = 0;
    uint8_t MessageRead = 0;
    int64_t RecordCreationTimestamp = 0;
};

// A watch or notification rule.
class CClientDataNotificationDefinition : public CClientDataBase {
public:
    CClientDataNotificationDefinition() : CClientDataBase(kClientDataNotificationDefinition) {}

    int64_t WorkflowSchemaID = -1;
    int64_t WorkflowID = -1;
    int64_t ItemTypeID = -1;
    int64_t WorkflowSchemaDefID = -1;
    int64_t StepID = -1;
    int64_t ItemID = -1;
    int64_t UserID = -1;
    int32_t NotificationType = 0;
    int32_t NotificationSource = 0;
    int32_t UserDefinedWatchType = 1;
    CBrixString Email;
};

// One transition of an item through its workflow.
class CClientDataWorkflowHistory : public CClientDataBase {
public:
    CClientDataWorkflowHistory();

    int64_t RecordCreationTimestamp = 0;  // when the transition happened
    int64_t ItemID = -1;
    int64_t UserID = -1;
    int64_t ProductID = -1;
    int64_t WorkflowSchemaID = -1;
    int64_t ItemTypeID = -1;
    int64_t WorkflowID = -1;
    int64_t TransitionID = -1;
    int64_t SourceStepID = -1;
    int64_t TargetStepID = -1;
};

class CClientDataItemEditHistory : public CClientDataBase {
public:
    CClientDataItemEditHistory();

    int64_t RecordCreationTimestamp = 0;
    int64_t ItemID = -1;
    int64_t UserID = -1;
    int64_t ProductID = -1;
    int64_t ItemTypeID = -1;
    int32_t EventType = 0;
};

// An attached file. `Data` holds the file's bytes on the client (allocated
// with new[]); the record frees it.
class CClientDataItemExternalFileRef : public CClientDataBase {
public:
    CClientDataItemExternalFileRef();
    ~CClientDataItemExternalFileRef() override;

    CClientDataItemExternalFileRef& operator=(const CClientDataItemExternalFileRef&) = delete;

    // The initial values; the data pointer is forgotten, not freed.
    void Init();
    // Frees the data and restores the initial values.
    void Reset();
    // Frees the data; the pointer becomes null.
    void FreeData();

    int64_t ItemID = -1;
    int64_t ConversationDocumentID = -1;
    int64_t CommentID = -1;
    CBrixString DisplayFilename;
    int64_t OriginalFileSize = 0;
    int64_t CompressedFileSize = 0;
    int64_t EncryptedFileSize = 0;
    int32_t DisplayType = 1;
    int64_t ExternalFileID = -1;
    uint8_t* Data = nullptr;
    uint8_t CompressedData = 0;
    uint64_t FileDataCRC = 0;
    int64_t CreationUserID = -1;
    int64_t RecordCreationTimestamp = 0;
    int32_t DataType = 2;  // 0 plain text, 1 text with a byte-order mark, 2 binary
};

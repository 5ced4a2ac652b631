/*
 * Plain data records that the product database code fills from table rows and writes back to them.
 * Records refer to one another by 64-bit id, with -1 for no link, rather than by pointer. The one
 * exception is a release, which holds its product definitions in a list and frees them itself.
 * Constructors that are written out here set KindCode, each to its own number. Timestamp fields
 * have no in-class value and depend on the constructor.
 */
#pragma once

#include <cstdint>

#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

// The records of the product database that only the server uses. Unless a
// field says otherwise a new record has ids -1, empty texts, numbers 0, flags
// false and times now.

class CKorvaneDataProductDefinition : public CKorvaneDataBase {
public:
    CKorvaneDataProductDefinition();
    void Assign(const CKorvaneDataProductDefinition& other);
    int64_t ParentProductID = -1;
    int64_t ParentProductReleaseID = -1;
    int64_t ChildProductReleaseID = -1;
};

// Definitions holds raw pointers that belong to this record, so Reset and the destructor end the
// life of every definition handed out. A caller who needs one for longer must copy it first, for
// example with Assign.
class CKorvaneDataProductRelease : public CKorvaneDataBase {
public:
    CKorvaneDataProductRelease();
    ~CKorvaneDataProductRelease() override;
    // Frees the product definitions and clears the list.
    void Reset();
    // These three calls make up one walk over Definitions. No position is passed in or out, so it
    // is kept with the record, and two walks over the same release cannot be interleaved. The
    // returned pointers stay owned by the release and must not be deleted by the caller.
    CKorvaneDataProductDefinition* GetFirstDefinition();
    CKorvaneDataProductDefinition* GetNextDefinition();
    void EndDefinitionIteration();

    int64_t ProductID = -1;
    int64_t UserID = -1;
    CBrixString Version;
    CBrixString Description;
    // There is no initialiser because the starting time is known only when the record is made. A
    // constructor added later must set it, or the value is indeterminate.
    int64_t RecordCreationTimestamp;
    CBrixList Definitions;  // CKorvaneDataProductDefinition, owned
    int64_t NumberItemReferences = 0;
    // The one flag here that starts true, so a release counts as active unless a caller clears it.
    bool Active = true;
};

class CKorvaneDataItemExternalFileRef : public CKorvaneDataBase {
public:
    CKorvaneDataItemExternalFileRef();
    int64_t ItemID = -1, ConversationDocumentID = -1, CommentID = -1;
    CBrixString DisplayFilename;
    int64_t OriginalFileSize = 0, CompressedFileSize = 0, EncryptedFileSize = 0;
    int32_t DisplayType = 0;
    int64_t ExternalFileID = -1;  // the content in the BLOB store
    bool CompressedData = false;
    int64_t FileDataCRC = 0;
    int64_t CreationUserID = -1;
    int64_t RecordCreationTimestamp;
    // Starts at 2, not 0 like DisplayType, so a record whose caller never sets it carries 2.
    int32_t DataType = 2;
};

class CKorvaneDataMessage : public CKorvaneDataBase {
public:
    CKorvaneDataMessage();
    CBrixString Text;
    int32_t MessageType = 0;
    int64_t ItemID = -1, ItemNumber = 0, ProductID = -1, StepID = -1;
    int64_t NotificationUserID = -1, RecipientUserID = -1;
    int32_t UserDefinedWatchType = 0;
    bool MessageRead = false;
    int64_t RecordCreationTimestamp;
};

class CKorvaneDataWorkflowHistory : public CKorvaneDataBase {
public:
    CKorvaneDataWorkflowHistory();
    int64_t RecordCreationTimestamp;
    int64_t ItemID = -1, UserID = -1, ProductID = -1, WorkflowSchemaID = -1, ItemTypeID = -1;
    int64_t WorkflowID = -1, TransitionID = -1, SourceStepID = -1, TargetStepID = -1;
};

class CKorvaneDataItemEditHistory : public CKorvaneDataBase {
public:
    CKorvaneDataItemEditHistory();
    int64_t RecordCreationTimestamp;
    int64_t ItemID = -1, UserID = -1, ProductID = -1, ItemTypeID = -1;
    int32_t EventType = 0;  // 0 added, 1 updated
};

class CKorvaneDataSprintDefinition : public CKorvaneDataBase {
public:
    CKorvaneDataSprintDefinition();
    CBrixString Name, Description;
    // Like the creation stamp, both times rely on the constructor for a first value.
    int64_t StartTime, EndTime;
    int64_t ProductID = -1, TargetReleaseID = -1, CreationUserID = -1;
    int64_t RecordCreationTimestamp;
    // Not part of the sprint's own row: AddSprint and UpdateSprint do not write it in their column
    // setter, and GetSprint does not fill it. Members are separate rows, handled by AddSprintUser,
    // ClearSprintUsers and GetSprintUsers.
    CBrixOptimizedMap Users;  // user ids
};

class CKorvaneDataSprintItemDefinition : public CKorvaneDataBase {
public:
    // KindCode is inherited, so it is assigned in the body; a constructor's initialiser list
    // cannot name a base class member.
    CKorvaneDataSprintItemDefinition() { KindCode = 28; }
    int64_t SprintDefID = -1, ItemID = -1;
    int32_t DisplayOrder = 0;
};

class CKorvaneDataConversationGroup : public CKorvaneDataBase {
public:
    CKorvaneDataConversationGroup();
    CBrixString Name, Description;
    int64_t ParentGroupID = -1, ProductID = -1, CreationUserID = -1;
    int32_t Type = 0;
    int64_t RecordCreationTimestamp;
};

class CKorvaneDataConversationDocument : public CKorvaneDataBase {
public:
    CKorvaneDataConversationDocument();
    int32_t Type = 0;
    CBrixString Title;
    int64_t ParentGroupID = -1, UserID = -1;
    CBrixString Text, TextIL, TextTL;
    int64_t RecordCreationTimestamp;
    int64_t RecordLastModTimestamp;
};

class CKorvaneDataDatabaseUser : public CKorvaneDataBase {
public:
    CKorvaneDataDatabaseUser() { KindCode = 34; }
    int64_t UserID = -1;
    CBrixString UserName, FullName;
};

class CKorvaneDataComment : public CKorvaneDataBase {
public:
    CKorvaneDataComment();
    CBrixString Text, TextIL, TextTL;
    int64_t ItemID = -1, ConversationDocumentID = -1, UserID = -1;
    int64_t RecordCreationTimestamp;
    int32_t CommentType = 0;
};

// Holds a single pair, so a comment aimed at three users needs three of these records.
class CKorvaneDataCommentTargetUser : public CKorvaneDataBase {
public:
    CKorvaneDataCommentTargetUser() { KindCode = 36; }
    int64_t CommentID = -1, TargetUserID = -1;
};

// Holds one parent and child link, so a comment with two replies takes two records.
class CKorvaneDataCommentParentageMap : public CKorvaneDataBase {
public:
    CKorvaneDataCommentParentageMap() { KindCode = 37; }
    int64_t ParentCommentID = -1, ChildCommentID = -1;
};

class CKorvaneDBKVChangeDataMap : public CKorvaneDataBase {
public:
    CKorvaneDBKVChangeDataMap() { KindCode = 38; }
    // Sets the item and a new change-set id: the item id, "_" and the MD5
    // digest (32 lower-case hexadecimal characters) of the decimal text of
    // now. False for item id -1.
    bool MakeChangeSetID(int64_t item_id);
    int64_t ItemID = -1;
    // For item 42 this is "42_" followed by 32 characters, 35 in all. Two calls for the same item
    // at the same clock reading give the same text.
    CBrixString KVChangeSetID;
};

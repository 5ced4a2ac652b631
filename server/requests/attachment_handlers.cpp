// Attached files of items, comments and conversation documents. The client
// compresses and enciphers a file before it sends it; the server stores the
// bytes exactly as they came, in the BLOB store, beside a reference row, and
// returns them unchanged.

#include <cstdlib>
#include <cstring>

#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_activity_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

constexpr int32_t kFileStatusDone = 0;
constexpr int32_t kFileStatusFailed = 1;
constexpr int32_t kFileStatusNotAllowed = 2;
constexpr int32_t kStatusNotActive = 3;

// Reply 196 without a file: the found byte and room for the fixed fields.
constexpr int32_t kAttachmentDataReplyFixed = 110;

bool MayChangeAttachments(int32_t level) {
    return level == kRightsFullControl || level == kRightsCommentOnly;
}

// A name the client may later write a file under: no folder part, no way up.
bool IsAttachmentFileName(const CBrixString& name) {
    return !name.IsEmpty() && name.Find(CBrixString("/")) < 0 && name.Find(CBrixString("\\")) < 0 &&
           name.Find(CBrixString("..")) < 0;
}

// Frees a buffer the BLOB store handed out.
struct CBlobBuffer {
    void* bytes = nullptr;
    int64_t size = 0;
    ~CBlobBuffer() { std::free(bytes); }
};

using S = CKorvaneServerDatabaseInterface;

// The group of a conversation document; false when the document is missing.
bool FindGroupOfDocument(S& self, int64_t document_id, int64_t* group_id) {
    CKorvaneDataConversationDocument document;
    if (!self.GetDatabase().GetConversationDocumentOwner(document_id, document)) {
        return false;
    }
    *group_id = document.ParentGroupID;
    return true;
}

// An item's files follow the user's level on its product (none when the item
// is missing).
int32_t ItemFileRights(S& self, int64_t user_id, int64_t item_id) {
    CClientDataItem item;
    return self.GetUserProductRights(
        user_id, self.GetDatabase().GetItem(item_id, item) ? item.ProductID : -1);
}

// A document's files follow the rights on its conversation group, as its text
// and remarks do: a template (no group) or a group chain without a product has
// no product to ask. Another user's private group stays closed.
bool MayChangeOwnerAttachments(S& self, int64_t user_id, int64_t item_id, int64_t document_id) {
    if (document_id == -1) {
        return MayChangeAttachments(ItemFileRights(self, user_id, item_id));
    }
    int64_t group_id = -1;
    return FindGroupOfDocument(self, document_id, &group_id) &&
           self.CanUserReadConversationGroup(user_id, group_id) &&
           (self.CanUserChangeConversationGroup(user_id, group_id) ||
            self.CanUserWriteConversationGroup(user_id, group_id));
}

bool MayReadOwnerAttachments(S& self, int64_t user_id, int64_t item_id, int64_t document_id) {
    if (document_id == -1) {
        return ItemFileRights(self, user_id, item_id) != kRightsNone;
    }
    int64_t group_id = -1;
    return FindGroupOfDocument(self, document_id, &group_id) &&
           self.CanUserReadConversationGroup(user_id, group_id);
}

// A file of the item itself, not of one of its comments or of a document:
// adding or removing it is an edit of the item.
bool IsItemOwnFile(int64_t item_id, int64_t document_id, int64_t comment_id) {
    return item_id != -1 && document_id == -1 && comment_id == -1;
}

// The attachment a request names: the last of its three ids. The owner it
// names first (item, document) is not trusted: rights follow the stored one.
bool ReadNamedAttachment(const CServerRequestBody& body, int64_t* reference_id) {
    int64_t named_item_id = -1;
    int64_t named_document_id = -1;
    return body.Read(kInt64Body, named_item_id, named_document_id, *reference_id);
}

}  // namespace

bool CKorvaneServerDatabaseInterface::ProcessAddItemAttachment(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int32_t data_type = 2;
    CClientDataItemExternalFileRef request;
    int32_t status = kFileStatusFailed;
    int64_t reference_id = -1;
    // The layout refuses a body whose name or data would run past its end.
    const bool read = body.Read(kAttachmentUploadRequest, data_type, request);
    if (!IsActiveUser(user)) {
        status = kStatusNotActive;
    } else if (!read) {
        status = kFileStatusFailed;
    } else if (!MayChangeOwnerAttachments(*this, user, request.ItemID,
                                          request.ConversationDocumentID)) {
        status = kFileStatusNotAllowed;
    } else if (request.EncryptedFileSize > 0 && IsAttachmentFileName(request.DisplayFilename)) {
        const uint8_t* data = body.body() + AttachmentUploadDataOffset(request);
        const int64_t blob = database_.AddBLOB(data, request.EncryptedFileSize);
        if (blob != -1) {
            CKorvaneDataItemExternalFileRef reference;
            reference.ItemID = request.ItemID;
            reference.ConversationDocumentID = request.ConversationDocumentID;
            reference.CommentID = request.CommentID;
            reference.DisplayFilename = request.DisplayFilename;
            reference.OriginalFileSize = request.OriginalFileSize;
            reference.CompressedFileSize = request.CompressedFileSize;
            reference.EncryptedFileSize = request.EncryptedFileSize;
            reference.DisplayType = request.DisplayType;
            reference.CompressedData = request.CompressedData != 0;
            reference.FileDataCRC = static_cast<int64_t>(request.FileDataCRC);
            reference.DataType = data_type;
            reference.ExternalFileID = blob;
            reference.CreationUserID = user;
            if (database_.AddExternalFileRef(reference)) {
                status = kFileStatusDone;
                reference_id = reference.ID;
                if (IsItemOwnFile(reference.ItemID, reference.ConversationDocumentID,
                                  reference.CommentID)) {
                    RecordItemPartsEdit(CItemEditRuns::Part::File(reference.ID),
                                        {reference.ItemID});
                }
            } else {
                // Bytes without a reference could never be reached again.
                database_.DeleteBLOB(blob);
            }
        }
    }
    return SendInt32AndIdReply(context, COMM_TRANSACTION_192_ADD_ITEM_ATTACHMENT_RESULT, status,
                               reference_id);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemAttachment(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t reference_id = -1;
    int32_t status = kFileStatusFailed;
    CKorvaneDataItemExternalFileRef reference;
    if (!IsActiveUser(user)) {
        status = kStatusNotActive;
    } else if (!ReadNamedAttachment(body, &reference_id) ||
               !database_.GetExternalFileRef(reference_id, reference)) {
        status = kFileStatusFailed;
    } else if (!MayChangeOwnerAttachments(*this, user, reference.ItemID,
                                          reference.ConversationDocumentID)) {
        // Rights follow the stored owner of the file, never an owner the
        // request names: naming one's own item must not open another's file.
        status = kFileStatusNotAllowed;
    } else if (database_.DeleteExternalFileRef(reference.ID)) {
        // The row goes first, so no reference ever points at freed bytes.
        status =
            database_.DeleteBLOB(reference.ExternalFileID) ? kFileStatusDone : kFileStatusFailed;
        // Gone from the item all the same.
        if (IsItemOwnFile(reference.ItemID, reference.ConversationDocumentID,
                          reference.CommentID)) {
            RecordItemPartsEdit(CItemEditRuns::Part::File(reference.ID), {reference.ItemID});
        }
    }
    return SendInt32Reply(context, COMM_TRANSACTION_194_DELETE_ITEM_ATTACHMENT_RESULT, status);
}

bool CKorvaneServerDatabaseInterface::ProcessGetItemAttachmentData(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_195_GET_ITEM_ATTACHMENT_DATA) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t reference_id = -1;
    CKorvaneDataItemExternalFileRef reference;
    CBlobBuffer blob;
    bool found = false;
    if (IsActiveUser(user) && ReadNamedAttachment(body, &reference_id) &&
        database_.GetExternalFileRef(reference_id, reference) &&
        MayReadOwnerAttachments(*this, user, reference.ItemID, reference.ConversationDocumentID) &&
        database_.GetBLOB(reference.ExternalFileID, &blob.bytes, &blob.size)) {
        found = blob.size == reference.EncryptedFileSize && blob.size > 0;
    }
    if (!found) {
        CServerReply reply(context, COMM_TRANSACTION_196_GET_ITEM_ATTACHMENT_DATA_RESULT,
                           kAttachmentDataReplyFixed);
        return reply.Send();
    }
    uint8_t found_byte = 1;
    CClientDataItemExternalFileRef record;
    record.ID = reference.ID;
    record.ItemID = reference.ItemID;
    record.ConversationDocumentID = reference.ConversationDocumentID;
    record.CommentID = reference.CommentID;
    record.CreationUserID = reference.CreationUserID;
    record.RecordCreationTimestamp = reference.RecordCreationTimestamp;
    record.DataType = reference.DataType;
    record.OriginalFileSize = reference.OriginalFileSize;
    record.CompressedFileSize = reference.CompressedFileSize;
    record.EncryptedFileSize = reference.EncryptedFileSize;
    record.ExternalFileID = reference.ExternalFileID;
    record.DisplayType = reference.DisplayType;
    record.CompressedData = reference.CompressedData ? 1 : 0;
    record.FileDataCRC = static_cast<uint64_t>(reference.FileDataCRC);
    record.DisplayFilename = reference.DisplayFilename;
    const int64_t data_offset = AttachmentDataReplyDataOffset(record);
    CServerReply reply(context, COMM_TRANSACTION_196_GET_ITEM_ATTACHMENT_DATA_RESULT,
                       kAttachmentDataReplyFixed + (data_offset - 108) + blob.size);
    reply.WriteAt(0, kAttachmentDataReply, found_byte, record);
    if (reply.Ok()) {
        std::memcpy(reply.body() + data_offset, blob.bytes, static_cast<size_t>(blob.size));
    }
    return reply.Send();
}

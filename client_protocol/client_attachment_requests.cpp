// Requests on attached files. The client prepares a file before upload
// (compression when it helps, a CRC-64 of what is sent, encipherment keyed by
// that checksum) and undoes the steps after download, checking the sizes and
// the checksum before it expands or keeps anything.

#include <cstring>
#include <new>

#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_reply.h"
#include "client_protocol/client_request_layouts.h"
#include "client_protocol/client_transactions.h"
#include "foundation/files/text_file_manager.h"
#include "foundation/storage/checksum.h"

namespace {

// Returned through the same int32_t as the server's status, for input that is refused or cannot be
// prepared before anything is sent.
constexpr int32_t kNothingToSend = 1;
constexpr int64_t kCipherBlock = 16;

// Upload and download must both use this helper: a different seed or flag on one side would make
// every comparison fail.
uint64_t AttachmentCrc(const uint8_t* data, int64_t length) {
    return Crc64(data, static_cast<size_t>(length), ~uint64_t{0}, false);
}

// The fields of a download reply, without the data.
void CopyReference(const CClientDataItemExternalFileRef& from, CClientDataItemExternalFileRef& to) {
    // Copied field by field because the record's assignment operator is deleted; two records
    // sharing one Data pointer would both free it. Data is left to the caller, which attaches a
    // buffer only after its checks.
    to.ID = from.ID;
    to.ItemID = from.ItemID;
    to.CommentID = from.CommentID;
    to.CreationUserID = from.CreationUserID;
    to.RecordCreationTimestamp = from.RecordCreationTimestamp;
    to.DataType = from.DataType;
    to.OriginalFileSize = from.OriginalFileSize;
    to.CompressedFileSize = from.CompressedFileSize;
    to.EncryptedFileSize = from.EncryptedFileSize;
    to.ExternalFileID = from.ExternalFileID;
    to.DisplayType = from.DisplayType;
    to.CompressedData = from.CompressedData;
    to.FileDataCRC = from.FileDataCRC;
    to.DisplayFilename = from.DisplayFilename;
}

}  // namespace

int32_t CClientInterface::AddItemAttachment(CClientDataItemExternalFileRef& attachment,
                                            bool compress) {
    if (!IsConnected()) {
        return kNoReply;
    }
    const int64_t original = attachment.OriginalFileSize;
    if (attachment.Data == nullptr || original <= 0 || original > INT32_MAX) {
        return kNothingToSend;
    }
    // Detection has to look at the original bytes, before compression changes them. The result
    // goes into the request as an argument of its own.
    int32_t data_type = DetectTextKind(attachment.Data, original);
    const uint8_t* send = attachment.Data;
    int64_t send_length = original;
    uint8_t* compressed = nullptr;
    int64_t compressed_length = 0;
    attachment.CompressedData = 0;
    if (compress &&
        CompressAttachmentData(attachment.Data, original, &compressed, &compressed_length)) {
        // Compression is kept only when it saves at least a byte. For 1000 original bytes, a
        // result of 999 is sent with CompressedData 1, while a result of 1000 is dropped and the
        // original is sent with CompressedData 0.
        if (compressed_length > 0 && compressed_length < original) {
            send = compressed;
            send_length = compressed_length;
            attachment.CompressedData = 1;
        } else {
            FreeAttachmentBuffer(compressed);
            compressed = nullptr;
        }
    }
    // Holds the length before encipherment even when nothing was compressed; it then equals the
    // original size.
    attachment.CompressedFileSize = send_length;
    // Taken over the bytes after compression and before encipherment, which is the form the
    // download has in hand once it has deciphered.
    const uint64_t crc = AttachmentCrc(send, send_length);
    uint8_t* enciphered = nullptr;
    int64_t enciphered_length = 0;
    // The key is the low 32 bits of the checksum: 0x1122334455667788 gives 0x55667788. The
    // download derives it again from FileDataCRC, so both casts must stay the same.
    const bool sealed = EncipherAttachmentData(send, send_length, &enciphered, &enciphered_length,
                                               static_cast<int32_t>(crc & 0xFFFFFFFFu));
    // Not freed earlier, because send may point into this buffer until the encipherment is done.
    FreeAttachmentBuffer(compressed);
    if (!sealed || enciphered_length <= 0) {
        // Never send bytes that are not enciphered: the download deciphers.
        FreeAttachmentBuffer(enciphered);
        return kNothingToSend;
    }
    // The size and checksum must be stored before BuildRequest, which takes the body's fields from
    // the attachment.
    attachment.EncryptedFileSize = enciphered_length;
    attachment.FileDataCRC = crc;
    uint8_t* request = BuildRequest(COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT,
                                    kAttachmentUploadRequest, data_type, attachment);
    if (request != nullptr) {
        // The data offset counts from the start of the body, so the transaction header is added to
        // reach the place in the request.
        std::memcpy(request + COMM_TRANSACTION_HEADER_SIZE + AttachmentUploadDataOffset(attachment),
                    enciphered, static_cast<size_t>(enciphered_length));
    }
    FreeAttachmentBuffer(enciphered);
    CClientReply reply(this);
    int32_t status = 0;
    int64_t id = -1;
    if (!Exchange(request, COMM_TRANSACTION_192_ADD_ITEM_ATTACHMENT_RESULT, &reply) ||
        !reply.Read(kStatusReply, status, id)) {
        return kNoReply;
    }
    // Stored for any status once the reply has been read; on kNoReply the old id stays.
    attachment.ID = id;
    return status;
}

int32_t CClientInterface::DeleteItemAttachment(int64_t item_id, int64_t conversation_document_id,
                                               int64_t attachment_id) {
    return StatusExchange(IdsRequest(COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT, item_id,
                                     conversation_document_id, attachment_id),
                          COMM_TRANSACTION_194_DELETE_ITEM_ATTACHMENT_RESULT, kNoReply);
}

bool CClientInterface::GetItemAttachmentData(int64_t item_id, int64_t conversation_document_id,
                                             int64_t attachment_id,
                                             CClientDataItemExternalFileRef& attachment) {
    CClientReply reply(this);
    if (!Exchange(IdsRequest(COMM_TRANSACTION_195_GET_ITEM_ATTACHMENT_DATA, item_id,
                             conversation_document_id, attachment_id),
                  COMM_TRANSACTION_196_GET_ITEM_ATTACHMENT_DATA_RESULT, &reply)) {
        return false;
    }
    uint8_t found = 0;
    CClientDataItemExternalFileRef read;
    if (!reply.Read(kAttachmentDataReply, found, read) || found == 0) {
        return false;
    }
    // Frees the caller's old buffer and nulls the pointer before the fields are replaced. From
    // here on, a false return leaves the attachment with the reply's fields and a null Data.
    attachment.FreeData();
    CopyReference(read, attachment);
    const int64_t original = read.OriginalFileSize;
    // Without content there is nothing to decipher, so this counts as success with Data null.
    if (original <= 0) {
        return true;
    }
    // The sizes must agree with each other and with the body before any
    // byte is deciphered, checked or expanded.
    const int64_t enciphered = read.EncryptedFileSize;
    // The length of the useful bytes after deciphering; the enciphered form may be longer because
    // it fills whole blocks.
    const int64_t stored = read.CompressedData != 0 ? read.CompressedFileSize : original;
    // With 20 stored bytes, an enciphered size of 32 passes, 33 fails as it is no multiple of 16,
    // and 16 fails as it cannot hold them.
    if (original > INT32_MAX || enciphered <= 0 || enciphered % kCipherBlock != 0 || stored <= 0 ||
        stored > enciphered) {
        return false;
    }
    const uint8_t* data = reply.body() + AttachmentDataReplyDataOffset(read);
    uint8_t* plain = nullptr;
    if (!DecipherAttachmentData(data, enciphered, &plain,
                                static_cast<int32_t>(read.FileDataCRC & 0xFFFFFFFFu))) {
        return false;
    }
    uint8_t* kept = nullptr;
    // Only the first stored bytes are checked, leaving out whatever fills the last block. A
    // mismatch leaves kept null, which ends in false below.
    if (AttachmentCrc(plain, stored) == read.FileDataCRC) {
        if (read.CompressedData != 0) {
            int64_t expanded = 0;
            // An expansion to any length other than OriginalFileSize is thrown away, so Data never
            // disagrees with the size field beside it.
            if (ExpandAttachmentData(plain, stored, &kept, original, &expanded) &&
                expanded != original) {
                delete[] kept;
                kept = nullptr;
            }
        } else if (stored == original) {
            // Copied rather than handed over: the record releases Data with delete[], while plain
            // has to go back through FreeAttachmentBuffer.
            kept = new (std::nothrow) uint8_t[static_cast<size_t>(original)];
            if (kept != nullptr) {
                std::memcpy(kept, plain, static_cast<size_t>(original));
            }
        }
    }
    FreeAttachmentBuffer(plain);
    if (kept == nullptr) {
        return false;
    }
    // Ownership passes to the attachment, whose FreeData releases the buffer.
    attachment.Data = kept;
    return true;
}

bool CClientInterface::GetItemAttachments(int64_t item_id, int64_t conversation_document_id,
                                          CBrixList& attachments) {
    CClientReply reply(this);
    uint8_t found = 0;
    int32_t count = 0;
    if (!Exchange(IdsRequest(COMM_TRANSACTION_197_GET_ITEM_ATTACHMENTS, item_id,
                             conversation_document_id),
                  COMM_TRANSACTION_198_GET_ITEM_ATTACHMENTS_RESULT, &reply) ||
        !reply.Read(kFoundCountHead, found, count)) {
        return false;
    }
    // A false result therefore covers both a failed exchange and a server that found nothing.
    if (found == 0) {
        return false;
    }
    std::vector<std::unique_ptr<CClientDataItemExternalFileRef>> records;
    // The entries start right behind the head. One malformed entry fails the whole call before
    // anything is appended, so the caller's list never gets a partial result.
    if (!reply.Entries(kFoundCountHead.kSize, count, kAttachmentEntry, &records)) {
        return false;
    }
    AppendToList(records, attachments);
    return true;
}

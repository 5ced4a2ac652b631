#pragma once

#include <cstdint>

#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_body_cursor.h"

// Where remarks, messages and attachment references lie in request and reply
// bodies. Each layout returns the body or entry length; see
// client_body_cursor.h.

// A remark of the comments list.
struct CCommentEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataComment& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ItemID);
        io.I64(16, r.ConversationDocumentID);
        io.I64(24, r.UserID);
        io.I64(32, r.RecordCreationTimestamp);
        io.I32(40, r.CommentType);
        return io.Finish(68 + io.Texts(44, r.Text, r.TextIL, r.TextTL));
    }
};
inline constexpr CCommentEntryLayout kCommentEntry{};

struct CAddCommentRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataComment& r) const {
        io.I64(0, r.ItemID);
        io.I64(8, r.ConversationDocumentID);
        io.I64(16, r.UserID);
        io.I32(24, r.CommentType);
        return io.Finish(52 + io.Texts(28, r.Text, r.TextIL, r.TextTL));
    }
};
inline constexpr CAddCommentRequestLayout kAddCommentRequest{};

struct CUpdateCommentRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataComment& r) const {
        io.I64(0, r.ItemID);
        io.I64(8, r.ConversationDocumentID);
        io.I64(16, r.ID);
        return io.Finish(48 + io.Texts(24, r.Text, r.TextIL, r.TextTL));
    }
};
inline constexpr CUpdateCommentRequestLayout kUpdateCommentRequest{};

// A message of a user's message list.
struct CMessageEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataMessage& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ItemID);
        io.I64(16, r.ItemNumber);
        io.I64(24, r.ProductID);
        io.I64(32, r.StepID);
        io.I32(40, r.UserDefinedWatchType);
        io.I32(44, r.MessageType);
        io.I64(48, r.RecordCreationTimestamp);
        io.U8(56, r.MessageRead);
        io.I64(58, r.NotificationUserID);
        io.I64(66, r.RecipientUserID);
        return io.Finish(82 + io.Texts(74, r.Text));
    }
};
inline constexpr CMessageEntryLayout kMessageEntry{};

// Upload of an attachment: the reference, then `EncryptedFileSize` prepared
// bytes at AttachmentUploadDataOffset, which the caller copies in. The data
// type is the detected one, sent in place of the record's own; the
// compressed size goes only when the data is compressed (else 0).
struct CAttachmentUploadRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& data_type, CClientDataItemExternalFileRef& r) const {
        io.I64(0, r.ItemID);
        io.I64(8, r.ConversationDocumentID);
        io.I64(16, r.CommentID);
        io.I32(24, r.DisplayType);
        io.I32(28, data_type);
        io.I64(32, r.OriginalFileSize);
        int64_t compressed_size = r.CompressedData ? r.CompressedFileSize : 0;
        io.I64(40, compressed_size);
        io.I64(48, r.EncryptedFileSize);
        io.U8(56, r.CompressedData);
        io.U64(58, r.FileDataCRC);
        if constexpr (Io::kReading) {
            r.CompressedFileSize = compressed_size;
        }
        const int64_t data = 74 + io.Texts(66, r.DisplayFilename);
        return r.EncryptedFileSize < 0 || r.EncryptedFileSize > kMaxClientBodyLength
                   ? -1
                   : io.Finish(data + r.EncryptedFileSize + 2);
    }
};
inline constexpr CAttachmentUploadRequestLayout kAttachmentUploadRequest{};

inline int64_t AttachmentUploadDataOffset(const CClientDataItemExternalFileRef& r) {
    return 74 + CVLStringManager::GetRecordSize(r.DisplayFilename);
}

// Reply with an attachment: a found byte, and when it is set the reference
// followed by `EncryptedFileSize` prepared bytes at
// AttachmentDataReplyDataOffset. The document id is sent but not read.
struct CAttachmentDataReplyLayout {
    template <class Io>
    int64_t operator()(Io& io, uint8_t& found, CClientDataItemExternalFileRef& r) const {
        io.U8(0, found);
        if (found == 0) {
            return io.Finish(1);
        }
        io.I64(2, r.ItemID);
        if constexpr (Io::kReading) {
            int64_t ignored = 0;
            io.I64(10, ignored);
        } else {
            io.I64(10, r.ConversationDocumentID);
        }
        io.I64(18, r.CommentID);
        io.I64(26, r.ID);
        io.I64(34, r.CreationUserID);
        io.I64(42, r.RecordCreationTimestamp);
        io.I32(50, r.DataType);
        io.I64(54, r.OriginalFileSize);
        io.I64(62, r.CompressedFileSize);
        io.I64(70, r.EncryptedFileSize);
        io.I64(78, r.ExternalFileID);
        io.I32(86, r.DisplayType);
        io.U8(90, r.CompressedData);
        io.U64(92, r.FileDataCRC);
        const int64_t data = 108 + io.Texts(100, r.DisplayFilename);
        return r.EncryptedFileSize < 0 || r.EncryptedFileSize > kMaxClientBodyLength
                   ? -1
                   : io.Finish(data + r.EncryptedFileSize);
    }
};
inline constexpr CAttachmentDataReplyLayout kAttachmentDataReply{};

inline int64_t AttachmentDataReplyDataOffset(const CClientDataItemExternalFileRef& r) {
    return 108 + CVLStringManager::GetRecordSize(r.DisplayFilename);
}

// An attachment reference of the attachments list (no data, no file id).
struct CAttachmentEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataItemExternalFileRef& r) const {
        io.I64(0, r.ItemID);
        io.I64(8, r.ConversationDocumentID);
        io.I64(16, r.CommentID);
        io.I64(24, r.ID);
        io.I64(32, r.CreationUserID);
        io.I64(40, r.RecordCreationTimestamp);
        io.I32(48, r.DataType);
        io.I64(52, r.OriginalFileSize);
        io.I64(60, r.CompressedFileSize);
        io.I64(68, r.EncryptedFileSize);
        io.I32(76, r.DisplayType);
        io.U8(80, r.CompressedData);
        io.U64(82, r.FileDataCRC);
        return io.Finish(98 + io.Texts(90, r.DisplayFilename));
    }
};
inline constexpr CAttachmentEntryLayout kAttachmentEntry{};

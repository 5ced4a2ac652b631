// References to attached files kept in the BLOB store: per item, comment and
// conversation document, and the search by file name.

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

// Stores, reads, finds and deletes the rows that tie a stored file to an item, a conversation
// document or a comment. Reads hand SelectRows two callbacks, one that adds the conditions and one
// that turns the result grid into records or ids. An id of -1 means no id, and the lookups and
// deletes by owner or row turn it away. The deletes here remove reference rows and do not free the
// stored file that ExternalFileID names.
constexpr const char* kFileRefTable = "KorvaneItemExtFileRef";

// The references of one owner, narrowed to one comment unless that is -1.
bool GetOwnerFileRefs(CKorvaneDatabaseInterface& db, const char* owner_column, int64_t owner_id,
                      int64_t comment_id, CBrixList& refs) {
    // References that belong to a different kind of owner can hold -1 in this column, so a lookup
    // for -1 would collect unrelated rows.
    if (owner_id == -1) {
        return false;
    }
    return SelectRows(
        db, kFileRefTable,
        [&] {
            db.AddInt64Condition(owner_column, kNoSQLEqual, owner_id);
            // With -1 no comment condition is added, so the answer covers the owner's references
            // whichever comment they name.
            if (comment_id != -1) {
                db.AddInt64Condition("CommentID", kNoSQLEqual, comment_id);
            }
        },
        [&](CNoSQLDatabaseResults&) { return db.ResultsToExternalFileRefs(refs); });
}

}  // namespace

bool CKorvaneDatabaseInterface::GetExternalFileRef(int64_t ref_id,
                                                   CKorvaneDataItemExternalFileRef& ref) {
    if (ref_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kFileRefTable, [&] { AddInt64Condition(kItemIDColumn, kNoSQLEqual, ref_id); },
        [&](CNoSQLDatabaseResults& r) {
            // The id cell doubles as the test that row 0 exists. Results of the reads below are
            // ignored, so a true answer vouches for the ID and not for the other fields.
            if (!r.GetInt64Value(0, kItemIDColumn, ref.ID)) {
                return false;
            }
            r.GetTimestampValue(0, kRecordCreationTimestamp, ref.RecordCreationTimestamp);
            r.GetInt64Value(0, "ItemID", ref.ItemID);
            r.GetInt64Value(0, "ConversationDocumentID", ref.ConversationDocumentID);
            r.GetInt64Value(0, "CommentID", ref.CommentID);
            r.GetStringValue(0, "DisplayFilename", ref.DisplayFilename);
            r.GetInt64Value(0, "OriginalFileSize", ref.OriginalFileSize);
            r.GetInt64Value(0, "CompressedFileSize", ref.CompressedFileSize);
            r.GetInt64Value(0, "EncryptedFileSize", ref.EncryptedFileSize);
            r.GetIntegerValue(0, "DisplayType", ref.DisplayType);
            r.GetBooleanValue(0, "CompressedData", ref.CompressedData);
            r.GetInt64Value(0, "ExternalFileID", ref.ExternalFileID);
            r.GetInt64Value(0, "FileDataCRC", ref.FileDataCRC);
            r.GetInt64Value(0, "CreationUserID", ref.CreationUserID);
            r.GetIntegerValue(0, "DataType", ref.DataType);
            return true;
        });
}

bool CKorvaneDatabaseInterface::GetItemFileRefs(int64_t item_id, int64_t comment_id,
                                                CBrixList& refs) {
    return GetOwnerFileRefs(*this, "ItemID", item_id, comment_id, refs);
}

bool CKorvaneDatabaseInterface::GetCommentFileRefs(int64_t document_id, int64_t comment_id,
                                                   CBrixList& refs) {
    return GetOwnerFileRefs(*this, "ConversationDocumentID", document_id, comment_id, refs);
}

// Writes the same columns that GetExternalFileRef reads, apart from the row id and the creation
// time. The names are spelled out in both methods, so a column added to one has to be added to the
// other.
bool CKorvaneDatabaseInterface::AddExternalFileRef(CKorvaneDataItemExternalFileRef& ref) {
    return InsertRecord(*this, kFileRefTable, ref, [&](int32_t table) {
        SetInt64Value(table, "ItemID", ref.ItemID);
        SetInt64Value(table, "ConversationDocumentID", ref.ConversationDocumentID);
        SetInt64Value(table, "CommentID", ref.CommentID);
        SetStringValue(table, "DisplayFilename", ref.DisplayFilename);
        SetInt64Value(table, "OriginalFileSize", ref.OriginalFileSize);
        SetInt64Value(table, "CompressedFileSize", ref.CompressedFileSize);
        SetInt64Value(table, "EncryptedFileSize", ref.EncryptedFileSize);
        SetIntegerValue(table, "DisplayType", ref.DisplayType);
        SetBooleanValue(table, "CompressedData", ref.CompressedData);
        SetInt64Value(table, "ExternalFileID", ref.ExternalFileID);
        SetInt64Value(table, "FileDataCRC", ref.FileDataCRC);
        SetInt64Value(table, "CreationUserID", ref.CreationUserID);
        SetIntegerValue(table, "DataType", ref.DataType);
    });
}

// Needs no check of its own, as DeleteRowByID refuses -1.
bool CKorvaneDatabaseInterface::DeleteExternalFileRef(int64_t ref_id) {
    return DeleteRowByID(kFileRefTable, ref_id);
}

bool CKorvaneDatabaseInterface::DeleteItemFileRefs(int64_t item_id) {
    // Without this, -1 would match the references that belong to no item, such as those of
    // conversation documents.
    if (item_id == -1) {
        return false;
    }
    return DeleteRows(*this, kFileRefTable,
                      [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); });
}

bool CKorvaneDatabaseInterface::DeleteConversationDocumentFileRefs(int64_t document_id) {
    // The same rule for the other owner: -1 would match references that belong to no document.
    if (document_id == -1) {
        return false;
    }
    return DeleteRows(*this, kFileRefTable, [&] {
        AddInt64Condition("ConversationDocumentID", kNoSQLEqual, document_id);
    });
}

bool CKorvaneDatabaseInterface::FindItemsByAttachmentName(const CBrixString& pattern,
                                                          CBrixOptimizedMap& items) {
    if (pattern.IsEmpty()) {
        return false;
    }
    return SelectRows(
        *this, kFileRefTable,
        [&] {
            // Just this column is fetched, so the row callback below can count on nothing else.
            AddSelectColumn("ItemID");
            AddIntegerCondition("DisplayType", kNoSQLEqual, 0);
            AddStringCondition("DisplayFilename", kNoSQLMatchesPattern, pattern);
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(*this, kFileRefTable);
            bool added = false;
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                int64_t item_id = -1;
                // A file attached to a conversation document can match by name yet have no item,
                // so -1 is skipped. The id serves as key and value, which makes the map a set:
                // item 7 with two matching files is stored under the single key 7.
                if (cells.Int64("ItemID", item_id) && item_id != -1 &&
                    items.SetAt64(item_id, item_id)) {
                    added = true;
                }
            }
            // False also when rows matched but none of them led to an item.
            return added;
        });
}

// Comments, questions and responses on items and conversation documents, and
// the question-to-response links read in both directions.

#include <mutex>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

using korvane_rows::ConditionChain;

namespace {

const char* const kComment = "KorvaneComment";
// Each row links one question, the parent, to one response, the child. GetChildCommentParentage
// searches it by parent and GetParentCommentID by child.
const char* const kParentage = "KorvaneCommentParentageMap";

}  // namespace

// ReadByID finds the row and the lambda copies its cells from row 0, the id being the only search
// key. CommentType is not among the cells copied, so this read does not tell a question from a
// response.
bool CKorvaneDatabaseInterface::GetComment(int64_t comment_id, CKorvaneDataComment& comment) {
    return korvane_rows::ReadByID(
        *this, kComment, comment_id, comment, [&](CNoSQLDatabaseResults& r) {
            r.GetTimestampValue(0, kRecordCreationTimestamp, comment.RecordCreationTimestamp);
            r.GetStringValue(0, "Text", comment.Text);
            r.GetStringValue(0, "TextIL", comment.TextIL);
            r.GetStringValue(0, "TextTL", comment.TextTL);
            r.GetInt64Value(0, "ItemID", comment.ItemID);
            r.GetInt64Value(0, "ConversationDocumentID", comment.ConversationDocumentID);
            r.GetInt64Value(0, "UserID", comment.UserID);
        });
}

// The only write in these operations that sets CommentType, which GetItemComments and
// GetItemCommentIDs later filter on. The caller must therefore have the type right before the
// insert.
bool CKorvaneDatabaseInterface::AddComment(CKorvaneDataComment& comment) {
    return korvane_rows::InsertStamped(*this, kComment, comment, [&](int32_t table_id) {
        SetStringValue(table_id, "Text", comment.Text);
        SetStringValue(table_id, "TextIL", comment.TextIL);
        SetStringValue(table_id, "TextTL", comment.TextTL);
        SetInt64Value(table_id, "ItemID", comment.ItemID);
        SetInt64Value(table_id, "ConversationDocumentID", comment.ConversationDocumentID);
        SetInt64Value(table_id, "UserID", comment.UserID);
        SetIntegerValue(table_id, "CommentType", comment.CommentType);
    });
}

// Apart from the type, the row is overwritten as a whole, so the caller has to pass a complete
// record: a text or id left at its default replaces the stored one.
bool CKorvaneDatabaseInterface::UpdateComment(const CKorvaneDataComment& comment) {
    // A question stays a question: the type is fixed when the comment is added.
    return korvane_rows::UpdateStamped(*this, kComment, comment.ID, [&](int32_t table_id) {
        SetStringValue(table_id, "Text", comment.Text);
        SetStringValue(table_id, "TextIL", comment.TextIL);
        SetStringValue(table_id, "TextTL", comment.TextTL);
        SetInt64Value(table_id, "ItemID", comment.ItemID);
        SetInt64Value(table_id, "ConversationDocumentID", comment.ConversationDocumentID);
        SetInt64Value(table_id, "UserID", comment.UserID);
    });
}

bool CKorvaneDatabaseInterface::GetItemComments(int64_t item_id, int64_t document_id,
                                                int32_t comment_type, CBrixList& comments) {
    // With neither id there is nothing to narrow the search but the type, which would return
    // comments from all over the database.
    if (item_id == -1 && document_id == -1) {
        return false;
    }
    return korvane_rows::ListRead(*this, kComment, comments,
                                  &CKorvaneDatabaseInterface::ResultsToComments,
                                  [&](ConditionChain& c) {
                                      // The item wins when both ids are given: with item 7 and
                                      // document 3 the search is for ItemID 7, and the document is
                                      // ignored.
                                      if (item_id != -1) {
                                          c.Int64("ItemID", item_id);
                                      } else {
                                          c.Int64("ConversationDocumentID", document_id);
                                      }
                                      c.Int32("CommentType", comment_type);
                                  });
}

// Takes comments of every type, where GetItemComments narrows them to one.
bool CKorvaneDatabaseInterface::GetCommentsOfItem(int64_t item_id, CBrixList& comments) {
    if (item_id == -1) {
        return false;
    }
    return korvane_rows::ListRead(*this, kComment, comments,
                                  &CKorvaneDatabaseInterface::ResultsToComments,
                                  [&](ConditionChain& c) { c.Int64("ItemID", item_id); });
}

bool CKorvaneDatabaseInterface::GetCommentsOfConversationDocument(int64_t document_id,
                                                                  CBrixList& comments) {
    if (document_id == -1) {
        return false;
    }
    return korvane_rows::ListRead(
        *this, kComment, comments, &CKorvaneDatabaseInterface::ResultsToComments,
        [&](ConditionChain& c) { c.Int64("ConversationDocumentID", document_id); });
}

// Delivers the link records rather than the responses; each child comment has to be read by its
// ChildCommentID.
bool CKorvaneDatabaseInterface::GetChildCommentParentage(int64_t comment_id, CBrixList& links) {
    if (comment_id == -1) {
        return false;
    }
    return korvane_rows::ListRead(
        *this, kParentage, links, &CKorvaneDatabaseInterface::ResultsToCommentParentageMaps,
        [&](ConditionChain& c) { c.Int64("ParentCommentID", comment_id); });
}

bool CKorvaneDatabaseInterface::GetParentCommentID(int64_t comment_id, int64_t& parent_id) {
    if (comment_id == -1) {
        return false;
    }
    // This read works on the shared results directly instead of through ListRead, so it holds the
    // lock itself until they are cleared.
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!korvane_rows::BeginOn(*this, kParentage, {"ParentCommentID"},
                               [&](ConditionChain& c) { c.Int64("ChildCommentID", comment_id); }) ||
        !Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    // The value is read into a local first, so parent_id keeps what the caller put there when no
    // link exists or the cell cannot be read.
    int64_t parent = -1;
    // Only row 0 is looked at. A comment with several parent links gets the parent of whichever
    // row comes first, as no order is asked for.
    const bool found =
        results.GetRowCount() > 0 && results.GetInt64Value(0, "ParentCommentID", parent);
    if (found) {
        parent_id = parent;
    }
    // Clearing comes after the last use of `results`, which refers to the shared result set and is
    // no copy.
    results.RemoveAll();
    return found;
}

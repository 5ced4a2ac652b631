// Which question a response answers, and whom a question is put to.

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

// The value of the CommentType column that marks a response.
constexpr int32_t kResponseComment = 2;

}  // namespace

// Despite its name this lists only the responses on an item, not its questions or other comments.
// It returns true only when at least one id went into the list.
bool CKorvaneDatabaseInterface::GetItemCommentIDs(int64_t item_id, CBrixList& ids) {
    // Emptied also for an id of -1: the caller never sees what it held.
    ids.UseInt64Keys();
    if (item_id == -1) {
        return false;
    }
    return SelectRows(
        *this, "KorvaneComment",
        [&] {
            AddInt64Condition("ItemID", kNoSQLEqual, item_id);
            AddIntegerCondition("CommentType", kNoSQLEqual, kResponseComment);
            // The ids are all that is needed, so the texts of the comments are not fetched.
            AddSelectColumn(kItemIDColumn);
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(*this, "KorvaneComment");
            bool added = false;
            // `cells` reads from whatever row its own `row` member points at, which is why the
            // loop counts with that member and not with a separate variable.
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                int64_t id = -1;
                // A row whose id cannot be read, or is -1, is left out and the rest still count.
                if (cells.ID(id) && id != -1 && ids.AddKey(&id)) {
                    added = true;
                }
            }
            return added;
        });
}

bool CKorvaneDatabaseInterface::AddCommentParentage(CKorvaneDataCommentParentageMap& parentage) {
    return InsertRecord(*this, "KorvaneCommentParentageMap", parentage, [&](int32_t table) {
        SetInt64Value(table, "ParentCommentID", parentage.ParentCommentID);
        SetInt64Value(table, "ChildCommentID", parentage.ChildCommentID);
    });
}

// Removes the comment from both sides of the links. For comment 5 that means the rows where 5 is
// the question and those where 5 is the response; the comments themselves stay.
bool CKorvaneDatabaseInterface::DeleteCommentParentage(int64_t comment_id) {
    if (comment_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // Each result gets its own variable because joining the two calls with || would skip the
    // second delete whenever the first succeeded. The lock is taken here so that both deletes run
    // as one step for other users of it.
    const bool as_parent = DeleteRows(*this, "KorvaneCommentParentageMap", [&] {
        AddInt64Condition("ParentCommentID", kNoSQLEqual, comment_id);
    });
    const bool as_child = DeleteRows(*this, "KorvaneCommentParentageMap", [&] {
        AddInt64Condition("ChildCommentID", kNoSQLEqual, comment_id);
    });
    return as_parent || as_child;
}

// Users are added to the caller's list as records by ResultsToCommentTargetUsers, whose result is
// returned.
bool CKorvaneDatabaseInterface::GetCommentTargetUsers(int64_t comment_id, CBrixList& users) {
    if (comment_id == -1) {
        return false;
    }
    return SelectRows(
        *this, "KorvaneCommentTargetUsers",
        [&] { AddInt64Condition("CommentID", kNoSQLEqual, comment_id); },
        [&](CNoSQLDatabaseResults&) { return ResultsToCommentTargetUsers(users); });
}

bool CKorvaneDatabaseInterface::AddCommentTargetUser(CKorvaneDataCommentTargetUser& user) {
    return InsertRecord(*this, "KorvaneCommentTargetUsers", user, [&](int32_t table) {
        SetInt64Value(table, "CommentID", user.CommentID);
        SetInt64Value(table, "TargetUserID", user.TargetUserID);
    });
}

// Clears the whole set of users for the comment; there is no way here to remove a single one.
bool CKorvaneDatabaseInterface::DeleteCommentTargetUsers(int64_t comment_id) {
    if (comment_id == -1) {
        return false;
    }
    return DeleteRows(*this, "KorvaneCommentTargetUsers",
                      [&] { AddInt64Condition("CommentID", kNoSQLEqual, comment_id); });
}

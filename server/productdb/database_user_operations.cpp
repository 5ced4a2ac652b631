// The product database's own list of the users its rows refer to, and the
// rewrite of one id to another in a named column.

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

// A row has two ids: its own row id, and UserID, which names the user. Updates go by the first,
// lookups and deletion by the second.
constexpr const char* kUsersTable = "KorvaneUsers";

}  // namespace

// The insert yields the new row's id or -1, of which only success is passed on;
// FindDatabaseUserRowID gives the id afterwards.
bool CKorvaneDatabaseInterface::AddDatabaseUser(int64_t user_id, const CBrixString& user_name,
                                                const CBrixString& full_name) {
    return InsertStamped(*this, kUsersTable, [&](int32_t table) {
               SetInt64Value(table, "UserID", user_id);
               SetStringValue(table, "UserName", user_name);
               SetStringValue(table, "FullName", full_name);
           }) != -1;
}

// Takes the row's id, not the user's. All three cells are written, so a caller changing one name
// must pass the other values as they are.
bool CKorvaneDatabaseInterface::UpdateDatabaseUser(int64_t row_id, int64_t user_id,
                                                   const CBrixString& user_name,
                                                   const CBrixString& full_name) {
    return UpdateRow(*this, kUsersTable, row_id, [&](int32_t table) {
        SetInt64Value(table, "UserID", user_id);
        SetStringValue(table, "UserName", user_name);
        SetStringValue(table, "FullName", full_name);
    });
}

// The user's ID must be its row id, as GetDatabaseUsers fills it in.
bool CKorvaneDatabaseInterface::SaveDatabaseUser(const CKorvaneDataDatabaseUser& user) {
    return UpdateDatabaseUser(user.ID, user.UserID, user.UserName, user.FullName);
}

int64_t CKorvaneDatabaseInterface::FindDatabaseUserRowID(int64_t user_id) {
    return FirstInt64(*this, kUsersTable, kItemIDColumn, -1,
                      [&] { AddInt64Condition("UserID", kNoSQLEqual, user_id); });
}

// Matches by user id, so repeated rows of one user are all covered.
bool CKorvaneDatabaseInterface::DeleteDatabaseUser(int64_t user_id) {
    if (user_id == -1) {
        return false;
    }
    return DeleteRows(*this, kUsersTable,
                      [&] { AddInt64Condition("UserID", kNoSQLEqual, user_id); });
}

// Enters the users into the map under their UserID. Entries already in the map are kept, and the
// result is true only if at least one user was added.
bool CKorvaneDatabaseInterface::GetDatabaseUsers(CBrixOptimizedMap& users) {
    return SelectRows(
        *this, kUsersTable, [] {},
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(*this, kUsersTable);
            bool entered = false;
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                auto* user = new (std::nothrow) CKorvaneDataDatabaseUser();
                if (user == nullptr) {
                    continue;
                }
                user->Database = this;
                if (!cells.ID(user->ID)) {
                    delete user;
                    continue;
                }
                cells.Int64("UserID", user->UserID);
                cells.Text("UserName", user->UserName);
                cells.Text("FullName", user->FullName);
                // The first row of an id wins.
                if (users.Lookup(user->UserID) != nullptr ||
                    !users.SetAtPointer(user->UserID, user)) {
                    // The map did not take this one, so it is freed here.
                    delete user;
                    continue;
                }
                entered = true;
            }
            return entered;
        });
}

// Rewrites the column in every row that holds old_id. Changing 5 to 9 merges those rows with any
// that already held 9, so the reverse call cannot undo it.
bool CKorvaneDatabaseInterface::ReplaceColumnValue(int64_t old_id, int64_t new_id,
                                                   const CBrixString& table,
                                                   const CBrixString& column) {
    if (table.IsEmpty() || column.IsEmpty()) {
        return false;
    }
    // Held from BeginQuery to Update, because table, condition and value gather in this object
    // between the calls.
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!BeginQuery()) {
        return false;
    }
    SetTable(table);
    AddInt64Condition(column, kNoSQLEqual, old_id);
    SetInt64ColumnValue(column, new_id);
    return Update();
}

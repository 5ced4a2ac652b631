// Names and counts of saved item filters, and the id references that hold
// the filters' id sets.

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

constexpr const char* kSavedFilterTable = "KorvaneUserItemFilter";
constexpr const char* kReferenceTable = "KorvaneUserItemFilterIDReference";

// These numbers are what the ReferenceType column holds, and GetUserItemFilterIDReferences picks
// the id set by them. Renumbering would send ids from rows already stored into a different set.
enum ReferenceType : int32_t {
    kProductReference = 0,
    kReleaseReference = 1,
    kTargetReleaseReference = 2,
    kStepReference = 3,
};

}  // namespace

// The lock spans both updates, so another thread that takes it cannot come between the new name
// and the new description.
bool CKorvaneDatabaseInterface::UpdateUserItemFilterName(const CClientDataUserItemFilter& filter) {
    std::lock_guard<CBrixLock> hold(GetLock());
    const bool renamed = UpdateRows(*this, kSavedFilterTable, [&] {
        AddInt64Condition(kItemIDColumn, kNoSQLEqual, filter.ID);
        SetStringColumnValue("Name", filter.Name);
    });
    // The description is tried only after the name update reported success, so true means that
    // both did.
    if (!renamed) {
        return false;
    }
    return UpdateRows(*this, kSavedFilterTable, [&] {
        AddInt64Condition(kItemIDColumn, kNoSQLEqual, filter.ID);
        SetStringColumnValue("Description", filter.Description);
    });
}

// An id of -1 stands for no user and counts as 0 without a query.
int32_t CKorvaneDatabaseInterface::GetUserItemFilterCount(int64_t user_id) {
    if (user_id == -1) {
        return 0;
    }
    return CountRows(*this, kSavedFilterTable,
                     [&] { AddInt64Condition("UserID", kNoSQLEqual, user_id); });
}

// The name is compared ignoring case, so "Open Items" is taken when the user already has "open
// items".
bool CKorvaneDatabaseInterface::UserItemFilterNameExists(int64_t user_id, const CBrixString& name) {
    if (user_id == -1) {
        return false;
    }
    return HasRows(*this, kSavedFilterTable, [&] {
        AddInt64Condition("UserID", kNoSQLEqual, user_id);
        AddStringCondition("Name", kNoSQLEqualNoCase, name);
    });
}

// Sets the same two conditions as UserItemFilterNameExists, so both look for the same rows. A
// user_id of -1 gives -1, the value that also means no id elsewhere here.
int64_t CKorvaneDatabaseInterface::FindUserItemFilterID(int64_t user_id, const CBrixString& name) {
    if (user_id == -1) {
        return -1;
    }
    return FirstInt64(*this, kSavedFilterTable, kItemIDColumn, -1, [&] {
        AddInt64Condition("UserID", kNoSQLEqual, user_id);
        AddStringCondition("Name", kNoSQLEqualNoCase, name);
    });
}

// The type is stored as given. It has to be one of the ReferenceType numbers for the id to come
// back, since loading skips other values.
bool CKorvaneDatabaseInterface::AddUserItemFilterIDReference(int64_t filter_id,
                                                             int32_t reference_type,
                                                             int64_t reference_id) {
    return InsertStamped(*this, kReferenceTable, [&](int32_t table) {
               SetInt64Value(table, "UserItemFilterID", filter_id);
               SetIntegerValue(table, "ReferenceType", reference_type);
               SetInt64Value(table, "ReferenceID", reference_id);
           }) != -1;
}

// Needs filter.ID set beforehand. Ids are added to filter.Criteria without emptying it first, so
// those already there stay. The result of the select is not passed on.
void CKorvaneDatabaseInterface::GetUserItemFilterIDReferences(CClientDataUserItemFilter& filter) {
    if (filter.ID == -1) {
        return;
    }
    SelectRows(
        *this, kReferenceTable,
        [&] { AddInt64Condition("UserItemFilterID", kNoSQLEqual, filter.ID); },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(*this, kReferenceTable);
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                // Declared inside the loop so that each row starts again from -1 and nothing
                // carries over from the row before.
                int64_t owner = -1;
                int64_t id = -1;
                int32_t type = -1;
                cells.Int64("UserItemFilterID", owner);
                cells.Int("ReferenceType", type);
                cells.Int64("ReferenceID", id);
                // For filter 7, a row with owner 7, type 2 and id 40 passes and reaches
                // AddTargetReleaseID(40); one with id -1 is skipped.
                if (owner == -1 || id == -1 || owner != filter.ID) {
                    continue;
                }
                CClientDataItemFilter& f = filter.Criteria;
                switch (type) {
                    case kProductReference:
                        f.AddProductID(id);
                        break;
                    case kReleaseReference:
                        f.AddReleaseID(id);
                        break;
                    case kTargetReleaseReference:
                        f.AddTargetReleaseID(id);
                        break;
                    case kStepReference:
                        f.AddStepID(id);
                        break;
                    // A row of unknown type, including one still at -1, is ignored and the loop
                    // goes on.
                    default:
                        break;
                }
            }
            return true;
        });
}

// The condition names only the filter, so its references of every type are covered.
bool CKorvaneDatabaseInterface::DeleteUserItemFilterIDReferences(int64_t filter_id) {
    if (filter_id == -1) {
        return false;
    }
    return DeleteRows(*this, kReferenceTable,
                      [&] { AddInt64Condition("UserItemFilterID", kNoSQLEqual, filter_id); });
}

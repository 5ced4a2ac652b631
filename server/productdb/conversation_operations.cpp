// The conversation tree: groups holding sub-groups and documents (topics and
// templates). Walks along parent links carry a visited set, and a group is
// never moved below itself, so every walk ends on any stored tree.

#include <unordered_set>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

constexpr const char* kGroupTable = "KorvaneConversationGroup";
constexpr const char* kDocumentTable = "KorvaneConversationDocument";
// Compared with the stored Type column when templates are listed, so changing the number would
// stop rows already in the table from matching.
constexpr int32_t kTemplateDocument = 1;

// Fills a record from the row the cells stand on. The row id is not read here, so whoever calls
// this has to take care of group.ID. A new group column needs a line here, in
// GetConversationGroup, which reads its cells separately, and in the methods that write groups.
void ReadGroup(RowCells& c, CKorvaneDataConversationGroup& group) {
    c.Time(kRecordCreationTimestamp, group.RecordCreationTimestamp);
    c.Int64("ParentGroupID", group.ParentGroupID);
    c.Int64("ProductID", group.ProductID);
    c.Int64("CreationUserID", group.CreationUserID);
    c.Text("Name", group.Name);
    c.Text("Description", group.Description);
    c.Int("Type", group.Type);
}

// Like ReadGroup this leaves the id to the caller. With with_text false the three text fields keep
// whatever the record already held, so such a record is fit for listing but not for
// UpdateConversationDocument.
void ReadDocument(RowCells& c, CKorvaneDataConversationDocument& document, bool with_text) {
    c.Int64("ParentGroupID", document.ParentGroupID);
    c.Int("Type", document.Type);
    c.Int64("UserID", document.UserID);
    c.Text("Title", document.Title);
    c.Time(kRecordCreationTimestamp, document.RecordCreationTimestamp);
    c.Time(kRecordLastModTimestamp, document.RecordLastModTimestamp);
    if (with_text) {
        c.Text("Text", document.Text);
        c.Text("TextIL", document.TextIL);
        c.Text("TextTL", document.TextTL);
    }
}

// Converts the grid into records entered into the map under their row ids.
template <typename Record, typename Fill>
bool ResultsToRecordMap(CKorvaneDatabaseInterface& db, const char* table,
                        CBrixOptimizedMap& records, Fill fill) {
    // The key is record->ID, so the id must be set before this callback runs; the fill functions
    // do not set it. The result of SetAtPointer goes back to ReadRecords.
    return ReadRecords<Record>(
        db, table, fill, [&](Record* record) { return records.SetAtPointer(record->ID, record); });
}

// When by_parent is false no condition is added and parent_id is ignored, which gives the whole
// table.
bool SelectGroups(CKorvaneDatabaseInterface& db, bool by_parent, int64_t parent_id,
                  CBrixOptimizedMap& groups) {
    return SelectRows(
        db, kGroupTable,
        [&] {
            if (by_parent) {
                db.AddInt64Condition("ParentGroupID", kNoSQLEqual, parent_id);
            }
        },
        [&](CNoSQLDatabaseResults&) {
            return ResultsToRecordMap<CKorvaneDataConversationGroup>(db, kGroupTable, groups,
                                                                     ReadGroup);
        });
}

// Without text only the listing columns are selected, so no document text is
// read from the text store.
void SelectListingColumns(CKorvaneDatabaseInterface& db) {
    // These are the row id plus the columns ReadDocument reads when with_text is false. The two
    // lists must stay in step: a column read there but not selected here would be absent from the
    // result grid.
    for (const char* column : {kItemIDColumn, kRecordCreationTimestamp, kRecordLastModTimestamp,
                               "ParentGroupID", "Type", "UserID", "Title"}) {
        db.AddSelectColumn(column);
    }
}

// Shared by the group listing and the template listing, which differ only in the conditions they
// pass in and in by_title.
template <typename Conditions>
bool SelectDocuments(CKorvaneDatabaseInterface& db, Conditions conditions, bool by_title,
                     bool without_text, CBrixOptimizedMap& documents) {
    return SelectRows(
        db, kDocumentTable,
        [&] {
            if (without_text) {
                SelectListingColumns(db);
            }
            conditions();
        },
        [&](CNoSQLDatabaseResults& results) {
            // The grid has to be sorted before its rows are turned into records, because the map
            // is filled from the grid and a later sort would not reach it.
            if (by_title) {
                results.SortByColumnID(db.GetColumnID(kDocumentTable, "Title"), true);
            }
            return ResultsToRecordMap<CKorvaneDataConversationDocument>(
                db, kDocumentTable, documents,
                [&](RowCells& c, CKorvaneDataConversationDocument& document) {
                    ReadDocument(c, document, !without_text);
                });
        });
}

// Writes the product into the rows directly below group_id, then recurses into each of those
// groups. The row of group_id itself is not written by its own call. With group 1 holding 2 and 3,
// and 3 holding 4, the call for 1 updates 2 and 3, the call for 2 matches nothing and the call for
// 3 updates 4. The result is true if an update succeeded at any level.
bool SetSubtreeProduct(CKorvaneDatabaseInterface& db, int64_t group_id, int64_t product_id,
                       std::unordered_set<int64_t>& visited) {
    // Ends the recursion when stored parent links form a loop. If 1 and 2 are each other's parent,
    // the call for 1 updates 2, the call for 2 updates 1, and the second visit to 1 stops here.
    if (!visited.insert(group_id).second) {
        return false;
    }
    bool changed = UpdateRows(db, kGroupTable, [&] {
        db.AddInt64Condition("ParentGroupID", kNoSQLEqual, group_id);
        db.SetInt64ColumnValue("ProductID", product_id);
    });
    // Each level has its own map, so the recursive calls inside the loop cannot disturb the
    // GetFirst/GetNext position of this one. A leaf group leaves the map empty and the loop does
    // not run.
    CBrixOptimizedMap children;
    db.GetChildConversationGroupIDs(group_id, children);
    for (void* value = children.GetFirst(); value != nullptr; value = children.GetNext()) {
        const int64_t child = *static_cast<int64_t*>(value);
        if (SetSubtreeProduct(db, child, product_id, visited)) {
            changed = true;
        }
    }
    // The map holds pointers to id values, as the cast in the loop shows, and they must be freed
    // here before the map goes out of scope.
    children.RemoveAllAndFreeValues();
    return changed;
}

}  // namespace

// Unlike a move, an insert makes no subtree check, as a group not yet stored has no groups below
// it.
bool CKorvaneDatabaseInterface::AddConversationGroup(CKorvaneDataConversationGroup& group) {
    return InsertRecord(*this, kGroupTable, group, [&](int32_t table) {
        SetInt64Value(table, "ParentGroupID", group.ParentGroupID);
        SetInt64Value(table, "ProductID", group.ProductID);
        SetInt64Value(table, "CreationUserID", group.CreationUserID);
        SetStringValue(table, "Name", group.Name);
        SetStringValue(table, "Description", group.Description);
        SetIntegerValue(table, "Type", group.Type);
    });
}

// Rewrites the editable columns, including the parent, so it can move a group and needs the same
// check as SetConversationGroupParent. CreationUserID is left as stored. A changed ProductID
// reaches this row only; PropagateConversationGroupProduct carries it to the groups below.
bool CKorvaneDatabaseInterface::UpdateConversationGroup(
    const CKorvaneDataConversationGroup& group) {
    // Held across the check and the write, so that no other holder of this lock can change the
    // tree between them. IsConversationGroupInSubtree takes the lock again on the same thread, so
    // it has to be re-entrant.
    std::lock_guard<CBrixLock> hold(GetLock());
    if (IsConversationGroupInSubtree(group.ID, group.ParentGroupID)) {
        return false;
    }
    return UpdateRow(*this, kGroupTable, group.ID, [&](int32_t table) {
        SetInt64Value(table, "ParentGroupID", group.ParentGroupID);
        SetInt64Value(table, "ProductID", group.ProductID);
        SetStringValue(table, "Name", group.Name);
        SetStringValue(table, "Description", group.Description);
        SetIntegerValue(table, "Type", group.Type);
    });
}

bool CKorvaneDatabaseInterface::GetConversationGroup(int64_t group_id,
                                                     CKorvaneDataConversationGroup& group) {
    return SelectRows(
        *this, kGroupTable, [&] { AddInt64Condition(kItemIDColumn, kNoSQLEqual, group_id); },
        [&](CNoSQLDatabaseResults& r) {
            // The id is read first and decides the result: without it the remaining fields of the
            // caller's group are not touched.
            if (!r.GetInt64Value(0, kItemIDColumn, group.ID)) {
                return false;
            }
            r.GetTimestampValue(0, kRecordCreationTimestamp, group.RecordCreationTimestamp);
            r.GetInt64Value(0, "ParentGroupID", group.ParentGroupID);
            r.GetInt64Value(0, "ProductID", group.ProductID);
            r.GetInt64Value(0, "CreationUserID", group.CreationUserID);
            r.GetStringValue(0, "Name", group.Name);
            r.GetStringValue(0, "Description", group.Description);
            r.GetIntegerValue(0, "Type", group.Type);
            return true;
        });
}

bool CKorvaneDatabaseInterface::GetAllConversationGroups(CBrixOptimizedMap& groups) {
    return SelectGroups(*this, false, -1, groups);
}

// An id of -1 is not refused here, unlike in GetConversationDocuments. It selects the groups whose
// stored parent is -1, which are the top of the tree.
bool CKorvaneDatabaseInterface::GetChildConversationGroups(int64_t parent_id,
                                                           CBrixOptimizedMap& groups) {
    return SelectGroups(*this, true, parent_id, groups);
}

bool CKorvaneDatabaseInterface::GetChildConversationGroupIDs(int64_t parent_id,
                                                             CBrixOptimizedMap& ids) {
    return SelectRows(
        *this, kGroupTable,
        [&] {
            AddSelectColumn(kItemIDColumn);
            AddInt64Condition("ParentGroupID", kNoSQLEqual, parent_id);
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(*this, kGroupTable);
            bool added = false;
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                int64_t id = -1;
                // The id serves as both key and value. One successful entry is enough for a true
                // result, so a group without sub-groups gives false.
                if (cells.ID(id) && ids.SetAt64(id, id)) {
                    added = true;
                }
            }
            return added;
        });
}

// A group counts as part of its own subtree, since the first step compares the candidate itself.
// With 1 above 2 above 3, asking whether 3 lies under 1 visits 3, 2, 1 and gives true; asking
// whether 1 lies under 3 visits 1, reaches parent -1 and gives false.
bool CKorvaneDatabaseInterface::IsConversationGroupInSubtree(int64_t group_id,
                                                             int64_t candidate_id) {
    if (group_id == -1 || candidate_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // Up from the candidate: meeting the group means it lies below the group.
    std::unordered_set<int64_t> visited;
    int64_t current = candidate_id;
    // The walk ends at the top of the tree, or at the first id seen twice if the stored links form
    // a loop.
    while (current != -1 && visited.insert(current).second) {
        if (current == group_id) {
            return true;
        }
        CKorvaneDataConversationGroup group;
        // A parent id with no readable row ends the walk as "not in the subtree".
        if (!GetConversationGroup(current, group)) {
            return false;
        }
        current = group.ParentGroupID;
    }
    return false;
}

// Refuses a parent that is the group itself or one of its descendants, which would cut the branch
// off into a loop. A parent_id of -1 passes the check and moves the group to the top level.
bool CKorvaneDatabaseInterface::SetConversationGroupParent(int64_t group_id, int64_t parent_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (IsConversationGroupInSubtree(group_id, parent_id)) {
        return false;
    }
    return UpdateRow(*this, kGroupTable, group_id,
                     [&](int32_t table) { SetInt64Value(table, "ParentGroupID", parent_id); });
}

bool CKorvaneDatabaseInterface::ConversationGroupHasChildren(int64_t group_id) {
    if (group_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // Both tables name their parent column ParentGroupID, so one condition serves both queries. It
    // is run afresh for each, and documents are looked up only when no sub-group was found.
    auto of_group = [&] { AddInt64Condition("ParentGroupID", kNoSQLEqual, group_id); };
    return HasRows(*this, kGroupTable, of_group) || HasRows(*this, kDocumentTable, of_group);
}

// Returns the nearest product set on the group or on an ancestor. If group 7 has -1 and its parent
// 3 has 12, the result is 12. It is -1 when no group on the way up has one, or when a group cannot
// be read.
int64_t CKorvaneDatabaseInterface::GetConversationGroupProductID(int64_t group_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    std::unordered_set<int64_t> visited;
    int64_t current = group_id;
    while (current != -1 && visited.insert(current).second) {
        CKorvaneDataConversationGroup group;
        if (!GetConversationGroup(current, group)) {
            return -1;
        }
        if (group.ProductID != -1) {
            return group.ProductID;
        }
        current = group.ParentGroupID;
    }
    return -1;
}

// Uses only the product stored on the group itself, not one inherited from above. Where that is -1
// it returns false and leaves the groups below unchanged, so it cannot be used to clear their
// products.
bool CKorvaneDatabaseInterface::PropagateConversationGroupProduct(int64_t group_id) {
    if (group_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    CKorvaneDataConversationGroup group;
    if (!GetConversationGroup(group_id, group) || group.ProductID == -1) {
        return false;
    }
    return SetConversationSubtreeProductID(group_id, group.ProductID);
}

// Overwrites the product of every group reached below group_id, including ones that had a
// different product. The row of group_id and the documents are not written.
bool CKorvaneDatabaseInterface::SetConversationSubtreeProductID(int64_t group_id,
                                                                int64_t product_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    std::unordered_set<int64_t> visited;
    return SetSubtreeProduct(*this, group_id, product_id, visited);
}

// Writes all three text columns from the record, so the document must have been loaded with its
// text. Passing one from a listing without text would replace the stored text with whatever those
// fields hold. SetConversationDocumentTitle and SetConversationDocumentGroup change a single
// column and need only the id.
bool CKorvaneDatabaseInterface::UpdateConversationDocument(
    const CKorvaneDataConversationDocument& document) {
    return UpdateRow(*this, kDocumentTable, document.ID, [&](int32_t table) {
        SetInt64Value(table, "ParentGroupID", document.ParentGroupID);
        SetIntegerValue(table, "Type", document.Type);
        SetStringValue(table, "Title", document.Title);
        SetInt64Value(table, "UserID", document.UserID);
        SetStringValue(table, "Text", document.Text);
        SetStringValue(table, "TextIL", document.TextIL);
        SetStringValue(table, "TextTL", document.TextTL);
    });
}

bool CKorvaneDatabaseInterface::SetConversationDocumentTitle(
    const CKorvaneDataConversationDocument& document) {
    return UpdateRow(*this, kDocumentTable, document.ID,
                     [&](int32_t table) { SetStringValue(table, "Title", document.Title); });
}

// No subtree check is needed, because documents hold no children and cannot close a loop.
bool CKorvaneDatabaseInterface::SetConversationDocumentGroup(int64_t document_id,
                                                             int64_t group_id) {
    return UpdateRow(*this, kDocumentTable, document_id,
                     [&](int32_t table) { SetInt64Value(table, "ParentGroupID", group_id); });
}

bool CKorvaneDatabaseInterface::GetConversationDocument(
    int64_t document_id, CKorvaneDataConversationDocument& document) {
    if (document_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kDocumentTable, [&] { AddInt64Condition(kItemIDColumn, kNoSQLEqual, document_id); },
        [&](CNoSQLDatabaseResults&) {
            RowCells cells(*this, kDocumentTable);
            if (!cells.ID(document.ID)) {
                return false;
            }
            ReadDocument(cells, document, true);
            return true;
        });
}

// Fills only ID, ParentGroupID and UserID, so the owner can be checked without reading the text.
// All other fields keep their earlier values, which makes the record unfit for
// UpdateConversationDocument.
bool CKorvaneDatabaseInterface::GetConversationDocumentOwner(
    int64_t document_id, CKorvaneDataConversationDocument& document) {
    if (document_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kDocumentTable,
        [&] {
            AddSelectColumn(kItemIDColumn);
            AddSelectColumn("ParentGroupID");
            AddSelectColumn("UserID");
            AddInt64Condition(kItemIDColumn, kNoSQLEqual, document_id);
        },
        [&](CNoSQLDatabaseResults&) {
            RowCells cells(*this, kDocumentTable);
            if (!cells.ID(document.ID)) {
                return false;
            }
            cells.Int64("ParentGroupID", document.ParentGroupID);
            cells.Int64("UserID", document.UserID);
            return true;
        });
}

int64_t CKorvaneDatabaseInterface::GetConversationDocumentGroupID(int64_t document_id) {
    if (document_id == -1) {
        return -1;
    }
    return FirstInt64(*this, kDocumentTable, "ParentGroupID", -1,
                      [&] { AddInt64Condition(kItemIDColumn, kNoSQLEqual, document_id); });
}

bool CKorvaneDatabaseInterface::GetConversationDocuments(int64_t group_id,
                                                         CBrixOptimizedMap& documents,
                                                         bool without_text) {
    if (group_id == -1) {
        return false;
    }
    return SelectDocuments(
        *this, [&] { AddInt64Condition("ParentGroupID", kNoSQLEqual, group_id); }, false,
        without_text, documents);
}

// Templates are taken from the whole table whatever group they are in, and are sorted by title,
// which GetConversationDocuments does not do.
bool CKorvaneDatabaseInterface::GetConversationTemplateDocuments(CBrixOptimizedMap& documents,
                                                                 bool without_text) {
    return SelectDocuments(
        *this, [&] { AddIntegerCondition("Type", kNoSQLEqual, kTemplateDocument); }, true,
        without_text, documents);
}

// Fills the map as GetChildConversationGroupIDs does, with the id as key and value, and returns
// false for a group without documents.
bool CKorvaneDatabaseInterface::GetConversationDocumentIDs(int64_t group_id,
                                                           CBrixOptimizedMap& ids) {
    if (group_id == -1) {
        return false;
    }
    return SelectRows(
        *this, kDocumentTable,
        [&] {
            AddSelectColumn(kItemIDColumn);
            AddInt64Condition("ParentGroupID", kNoSQLEqual, group_id);
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(*this, kDocumentTable);
            bool added = false;
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                int64_t id = -1;
                if (cells.ID(id) && ids.SetAt64(id, id)) {
                    added = true;
                }
            }
            return added;
        });
}

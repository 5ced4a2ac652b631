// Deletes that take the rows hanging on a thing with it. The database has no
// foreign keys, so each delete names the tables that point at what it
// removes. The thing's own row goes first: when it cannot be deleted nothing
// else changes, and counters are lowered and stored data freed only for what
// is really gone. Walks down parent chains remember where they have been, so
// damaged data that loops cannot make them run forever.

#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

namespace {

using korvane_rows::BeginOn;
using korvane_rows::ConditionChain;
using korvane_rows::DeleteWhere;

// Saved filters name products and releases through their id references.
constexpr int32_t kFilterReferenceProduct = 0;
constexpr int32_t kFilterReferenceRelease = 1;
constexpr int32_t kFilterReferenceTargetRelease = 2;
// A dashboard chart's filter ids name a product (0) or a release (1, 2).
constexpr int32_t kChartFilterProduct = 0;
constexpr int32_t kChartFilterRelease = 1;
// The same numbers as the filter references above, but matched against a different table and
// column, so the two sets are kept apart.
constexpr int32_t kChartFilterTargetRelease = 2;

// One int64 column of the rows whose `column` equals `value`, in row order.
std::vector<int64_t> ReadColumn(CKorvaneDatabaseInterface& db, const char* table,
                                const char* wanted, const char* column, int64_t value) {
    // Held until the grid has been copied into the vector, because other queries on this object
    // use the same grid. The copy also lets callers run deletes while they loop over the ids.
    std::lock_guard<CBrixLock> hold(db.GetLock());
    std::vector<int64_t> values;
    if (!BeginOn(db, table, {wanted}, [&](ConditionChain& c) { c.Int64(column, value); }) ||
        !db.Select()) {
        // A query that fails gives an empty list, just like one that finds nothing, so callers
        // cannot tell the two apart.
        db.GetResults().RemoveAll();
        return values;
    }
    CNoSQLDatabaseResults& results = db.GetResults();
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t cell = -1;
        // Cells that cannot be read are left out, so the list may be shorter than the row count.
        if (results.GetInt64Value(row, wanted, cell)) {
            values.push_back(cell);
        }
    }
    results.RemoveAll();
    return values;
}

// Does not check for -1. Callers have to rule it out first, since -1 would match rows whose column
// names nothing.
bool DeleteEqual(CKorvaneDatabaseInterface& db, const char* table, const char* column,
                 int64_t value) {
    return DeleteWhere(db, table, [&](ConditionChain& c) { c.Int64(column, value); });
}

// Attachment references whose `column` names the owner: the rows go, then
// the stored files they held.
bool DeleteAttachments(CKorvaneDatabaseInterface& db, const char* column, int64_t owner) {
    std::lock_guard<CBrixLock> hold(db.GetLock());
    // Has to run before the delete, because the file ids are found in the very rows that go.
    const std::vector<int64_t> files =
        ReadColumn(db, "KorvaneItemExtFileRef", "ExternalFileID", column, owner);
    const bool deleted = DeleteEqual(db, "KorvaneItemExtFileRef", column, owner);
    // If the rows could not be removed the files stay, as the references may still point at them.
    if (deleted) {
        for (int64_t file : files) {
            if (file != -1) {
                db.DeleteBLOB(file);
            }
        }
    }
    return deleted;
}

// Chart filter ids of one entity type that name the id.
bool DeleteChartFilterIDs(CKorvaneDatabaseInterface& db, int32_t type, int64_t id) {
    // The type is needed because products and releases live in separate tables and their ids can
    // coincide: product 5 and release 5 may both exist.
    return DeleteWhere(db, "KorvaneDashboardChartFilterID", [&](ConditionChain& c) {
        c.Int64("FilterEntityID", id).Int32("FilterEntityType", type);
    });
}

// The same pairing of id and type as for chart filters, on the table behind the saved item
// filters.
bool DeleteFilterReferences(CKorvaneDatabaseInterface& db, int32_t type, int64_t id) {
    return DeleteWhere(db, "KorvaneUserItemFilterIDReference", [&](ConditionChain& c) {
        c.Int64("ReferenceID", id).Int32("ReferenceType", type);
    });
}

}  // namespace

bool CKorvaneDatabaseInterface::DeleteItem(int64_t item_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    CClientDataItem item;
    // The conditions run left to right: -1 is refused, then the item is loaded while its row still
    // exists, since its ids are needed below, and then the row goes. A failure at any of the three
    // leaves counters and dependent rows alone.
    if (item_id == -1 || !GetItem(item_id, item) || !DeleteRowByID("KorvaneItem", item_id)) {
        return false;
    }
    references_.ChangeProductReferenceCount(item.ProductID, false);
    references_.ChangeProductReleaseReferenceCount(item.ProductReleaseID, false);
    // Current and target release feed the same counter, so an item with release 9 in both fields
    // lowers it twice for 9.
    references_.ChangeProductReleaseReferenceCount(item.TargetProductReleaseID, false);
    references_.ChangeItemTypeReferenceCount(item.ItemTypeID, false);
    references_.ChangeItemPriorityReferenceCount(item.ItemPriorityID, false);
    references_.ChangeItemCategoryReferenceCount(item.ItemCategoryID, false);
    // Counted for schema and item type together, hence both ids.
    references_.ChangeSchemaDefinitionReferenceCount(item.WorkflowSchemaID, item.ItemTypeID, false);
    // Comments go through their own method because replies, target users and attachments hang on
    // them in turn.
    DeleteItemComments(item_id);
    // These tables are cleared by a plain match on ItemID; another table with a column of that
    // name can join the list.
    for (const char* table : {"KorvaneMessage", "KorvaneSprintItem", "KorvaneNotificationDef",
                              "KorvaneWorkflowHistory", "KorvaneItemEditHistory"}) {
        DeleteEqual(*this, table, "ItemID", item_id);
    }
    DeleteAttachments(*this, "ItemID", item_id);
    DeleteItemChangeSet(item_id);
    // A link names two items, so the deleted one is looked for at both ends.
    DeleteEqual(*this, "KorvaneItemLink", "SourceItemID", item_id);
    DeleteEqual(*this, "KorvaneItemLink", "TargetItemID", item_id);
    // Results of the clean-up are not collected: true means that the item's own row is gone.
    return true;
}

bool CKorvaneDatabaseInterface::DeleteItemComments(int64_t item_id) {
    return DeleteOwnedComments("ItemID", item_id);
}

bool CKorvaneDatabaseInterface::DeleteDocumentComments(int64_t document_id) {
    return DeleteOwnedComments("ConversationDocumentID", document_id);
}

bool CKorvaneDatabaseInterface::DeleteOwnedComments(const char* owner_column, int64_t owner_id) {
    if (owner_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // One set serves the whole owner. A reply that also carries the owner's id can turn up in this
    // list and under its parent, and the second meeting is then skipped.
    std::unordered_set<int64_t> visited;
    bool deleted = false;
    for (int64_t comment :
         ReadColumn(*this, "KorvaneComment", kItemIDColumn, owner_column, owner_id)) {
        // The call stands left of || so that it runs even once deleted is true. Swapped, the first
        // success would keep the remaining comments from being deleted.
        deleted = DeleteCommentTree(comment, visited) || deleted;
    }
    return deleted;
}

bool CKorvaneDatabaseInterface::DeleteComment(int64_t comment_id) {
    if (comment_id == -1) {
        return false;
    }
    std::unordered_set<int64_t> visited;
    return DeleteCommentTree(comment_id, visited);
}

// Deletes a comment and, depth first, the replies below it; true if at least one comment row went.
// The work goes on even when the comment's own row is not deleted, so rows that still name it are
// cleared too.
bool CKorvaneDatabaseInterface::DeleteCommentTree(int64_t comment_id,
                                                  std::unordered_set<int64_t>& visited) {
    // insert reports false for an id already seen. If damaged rows make 5 the parent of 8 and 8
    // the parent of 5, the walk handles 5, then 8, and turns back on meeting 5 again.
    if (comment_id == -1 || !visited.insert(comment_id).second) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool deleted = DeleteRowByID("KorvaneComment", comment_id);
    DeleteEqual(*this, "KorvaneCommentTargetUsers", "CommentID", comment_id);
    // Replies go with their parent, however deep.
    for (int64_t reply : ReadColumn(*this, "KorvaneCommentParentageMap", "ChildCommentID",
                                    "ParentCommentID", comment_id)) {
        deleted = DeleteCommentTree(reply, visited) || deleted;
    }
    // Cleared only after the loop, which finds the replies through these rows.
    DeleteEqual(*this, "KorvaneCommentParentageMap", "ParentCommentID", comment_id);
    // The other direction: the row that ties this comment to its own parent.
    DeleteEqual(*this, "KorvaneCommentParentageMap", "ChildCommentID", comment_id);
    DeleteAttachments(*this, "CommentID", comment_id);
    return deleted;
}

bool CKorvaneDatabaseInterface::DeleteItemChangeSet(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    return DeleteEqual(*this, "KorvaneKVChangeDataMap", "ItemID", item_id);
}

bool CKorvaneDatabaseInterface::DeleteConversationDocument(int64_t document_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (document_id == -1 || !DeleteRowByID("KorvaneConversationDocument", document_id)) {
        return false;
    }
    DeleteAttachments(*this, "ConversationDocumentID", document_id);
    // The call above matches references by document; this one also reaches those found through the
    // id of a comment.
    DeleteDocumentComments(document_id);
    return true;
}

bool CKorvaneDatabaseInterface::DeleteConversationGroup(int64_t group_id) {
    std::unordered_set<int64_t> visited;
    return DeleteConversationGroupTree(group_id, visited);
}

// Unlike DeleteCommentTree, this stops when the group's own row cannot be deleted, which leaves
// its documents and subgroups in place.
bool CKorvaneDatabaseInterface::DeleteConversationGroupTree(int64_t group_id,
                                                            std::unordered_set<int64_t>& visited) {
    if (group_id == -1 || !visited.insert(group_id).second) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    if (!DeleteRowByID("KorvaneConversationGroup", group_id)) {
        return false;
    }
    for (int64_t document : ReadColumn(*this, "KorvaneConversationDocument", kItemIDColumn,
                                       "ParentGroupID", group_id)) {
        DeleteConversationDocument(document);
    }
    // Subgroups name their parent in their own rows, so they can still be found after the parent's
    // row is gone.
    for (int64_t child :
         ReadColumn(*this, "KorvaneConversationGroup", kItemIDColumn, "ParentGroupID", group_id)) {
        DeleteConversationGroupTree(child, visited);
    }
    return true;
}

// Goes on even when the product row itself is not deleted. The answer is true if that row or a
// chart filter id went; filter references and sprints are cleared without affecting it.
bool CKorvaneDatabaseInterface::DeleteProduct(int64_t product_id) {
    if (product_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool deleted = DeleteRowByID("KorvaneProduct", product_id);
    deleted = DeleteChartFilterIDs(*this, kChartFilterProduct, product_id) || deleted;
    DeleteFilterReferences(*this, kFilterReferenceProduct, product_id);
    DeleteProductSprints(product_id);
    return deleted;
}

bool CKorvaneDatabaseInterface::DeleteProductRelease(int64_t release_id) {
    if (release_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool deleted = DeleteRowByID("KorvaneProductRelease", release_id);
    // A definition row links a parent and a child release, so both columns are searched for the
    // id.
    deleted =
        DeleteEqual(*this, "KorvaneProductDefinition", "ParentProductReleaseID", release_id) ||
        deleted;
    deleted = DeleteEqual(*this, "KorvaneProductDefinition", "ChildProductReleaseID", release_id) ||
              deleted;
    deleted = DeleteChartFilterIDs(*this, kChartFilterRelease, release_id) || deleted;
    deleted = DeleteChartFilterIDs(*this, kChartFilterTargetRelease, release_id) || deleted;
    // A saved filter can name the same id as release or as target release, under two types, so
    // both are cleared.
    DeleteFilterReferences(*this, kFilterReferenceRelease, release_id);
    DeleteFilterReferences(*this, kFilterReferenceTargetRelease, release_id);
    DeleteReleaseSprints(release_id);
    return deleted;
}

bool CKorvaneDatabaseInterface::DeleteProductSprints(int64_t product_id) {
    if (product_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool deleted = false;
    // Sprints go one at a time through DeleteSprint, because item and user rows hang on each of
    // them.
    for (int64_t sprint :
         ReadColumn(*this, "KorvaneSprintDefinition", kItemIDColumn, "ProductID", product_id)) {
        deleted = DeleteSprint(sprint) || deleted;
    }
    return deleted;
}

// Matches sprints by target release. False can also mean that the release had none.
bool CKorvaneDatabaseInterface::DeleteReleaseSprints(int64_t release_id) {
    if (release_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool deleted = false;
    for (int64_t sprint : ReadColumn(*this, "KorvaneSprintDefinition", kItemIDColumn,
                                     "TargetReleaseID", release_id)) {
        deleted = DeleteSprint(sprint) || deleted;
    }
    return deleted;
}

bool CKorvaneDatabaseInterface::DeleteSprint(int64_t sprint_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (sprint_id == -1 || !DeleteRowByID("KorvaneSprintDefinition", sprint_id)) {
        return false;
    }
    // Removes the item's place in the sprint, not the item itself; the same goes for users below.
    DeleteEqual(*this, "KorvaneSprintItem", "SprintDefID", sprint_id);
    DeleteEqual(*this, "KorvaneSprintUser", "SprintDefID", sprint_id);
    return true;
}

bool CKorvaneDatabaseInterface::DeleteUserItemFilter(int64_t filter_id) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (filter_id == -1 || !DeleteRowByID("KorvaneUserItemFilter", filter_id)) {
        return false;
    }
    DeleteEqual(*this, "KorvaneUserItemFilterIDReference", "UserItemFilterID", filter_id);
    return true;
}

// Empties the user's dashboards but keeps the dashboard rows, so their ids stay valid for new
// charts.
bool CKorvaneDatabaseInterface::ClearDashboard(int64_t user_id) {
    if (user_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    bool deleted = false;
    for (int64_t dashboard :
         ReadColumn(*this, "KorvaneDashboardDef", kItemIDColumn, "UserID", user_id)) {
        deleted =
            DeleteEqual(*this, "KorvaneDashboardChartDef", "DashboardDefID", dashboard) || deleted;
        // Filter ids carry the dashboard id as well as the chart id, so they can be removed
        // without listing the charts.
        deleted =
            DeleteEqual(*this, "KorvaneDashboardChartFilterID", "DashboardDefID", dashboard) ||
            deleted;
    }
    return deleted;
}

// Sets the display order of the listed charts and removes the rest. Say charts 1 and 2 are shown
// and a save has added 3 and 4, listed with orders 0 and 1. If 3 equals 1, chart 1 takes over
// order 0, chart 4 gets order 1, and 2 and 3 are deleted.
bool CKorvaneDatabaseInterface::PlaceDashboardCharts(int64_t user_id,
                                                     const std::vector<CDashboardChartPlace>& places) {
    if (user_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    const int64_t dashboard = GetDashboardID(user_id);
    if (dashboard == -1) {
        return false;
    }
    const std::vector<int64_t> charts =
        ReadColumn(*this, "KorvaneDashboardChartDef", kItemIDColumn, "DashboardDefID", dashboard);
    const std::unordered_set<int64_t> of_dashboard(charts.begin(), charts.end());
    std::unordered_set<int64_t> listed;
    for (const CDashboardChartPlace& place : places) {
        // The whole list is checked before anything changes: a negative order, a chart of another
        // dashboard or a chart listed twice refuses the call.
        if (place.order < 0 || of_dashboard.count(place.chart_id) == 0 ||
            !listed.insert(place.chart_id).second) {
            return false;
        }
    }
    // A save sends every chart again, unplaced; one equal to a shown chart
    // it would replace leaves that chart as it is, id and all.
    std::vector<int64_t> replaced;
    // Charts the caller did not list are candidates for replacement. With an empty list that means
    // all of them, and the last loop then tries to delete every chart.
    for (int64_t chart : charts) {
        if (listed.count(chart) == 0) {
            replaced.push_back(chart);
        }
    }
    // A copy, because ids are swapped in it below while the caller's list is const.
    std::vector<CDashboardChartPlace> kept_places = places;
    for (CDashboardChartPlace& place : kept_places) {
        for (int64_t& old_chart : replaced) {
            if (old_chart != -1 && ShowSameDashboardChart(place.chart_id, old_chart)) {
                // The new copy leaves the set and the old chart takes its place, so the last loop
                // deletes the copy and spares the old one.
                listed.erase(place.chart_id);
                listed.insert(old_chart);
                place.chart_id = old_chart;
                // Marks the old chart as taken, so a second chart equal to it cannot claim it too.
                old_chart = -1;
                break;
            }
        }
    }
    // Orders are written before anything is deleted: a failed update ends the call with no chart
    // removed, though orders already written stay.
    for (const CDashboardChartPlace& place : kept_places) {
        if (!korvane_rows::UpdateStamped(*this, "KorvaneDashboardChartDef", place.chart_id,
                                         [&](int32_t table) {
                                             SetIntegerValue(table, "DisplayOrder", place.order);
                                         })) {
            return false;
        }
    }
    for (int64_t chart : charts) {
        // Filter ids go only when the chart's row did, so a chart that could not be deleted keeps
        // its filter.
        if (listed.count(chart) == 0 && DeleteRowByID("KorvaneDashboardChartDef", chart)) {
            DeleteEqual(*this, "KorvaneDashboardChartFilterID", "DashboardChartDefID", chart);
        }
    }
    return true;
}

bool CKorvaneDatabaseInterface::ReassignUserReferences(int64_t from_user_id, int64_t to_user_id) {
    // Moving from -1 would hand references that name nobody to one user, and moving to -1 would
    // leave existing ones without a user.
    if (from_user_id == -1 || to_user_id == -1) {
        return false;
    }
    // Pairs of table and column that hold a user id. Nothing derives this list, so a new column of
    // that kind has to be added by hand. A table with several such columns has an entry for each;
    // KorvaneItem has three.
    static const char* const kUserColumns[][2] = {
        {"KorvaneProductRelease", "UserID"},
        {"KorvaneWorkflowHistory", "UserID"},
        {"KorvaneNotificationDef", "UserID"},
        {"KorvaneItem", "CreationUserID"},
        {"KorvaneItem", "AssignedUserID"},
        {"KorvaneItem", "ResolutionUserID"},
        {"KorvaneComment", "UserID"},
        {"KorvaneMessage", "NotificationUserID"},
        {"KorvaneMessage", "RecipientUserID"},
        {"KorvaneItemExtFileRef", "CreationUserID"},
        {"KorvaneUserItemFilter", "UserID"},
        {"KorvaneUserItemFilter", "CreationUserID"},
        {"KorvaneUserItemFilter", "AssignedUserID"},
        {"KorvaneUserItemFilter", "ResolutionUserID"},
        {"KorvaneItemEditHistory", "UserID"},
        {"KorvaneDashboardDef", "UserID"},
        {"KorvaneDashboardChartDef", "CreationUserID"},
        {"KorvaneDashboardChartDef", "AssignedUserID"},
        {"KorvaneDashboardChartDef", "ResolutionUserID"},
        {"KorvaneSprintDefinition", "CreationUserID"},
        {"KorvaneSprintUser", "UserID"},
        {"KorvaneConversationGroup", "CreationUserID"},
        {"KorvaneConversationDocument", "UserID"},
        {"KorvaneCommentTargetUsers", "TargetUserID"},
    };
    std::lock_guard<CBrixLock> hold(GetLock());
    bool changed = false;
    for (const auto& [table, column] : kUserColumns) {
        // A pair that changes nothing does not stop the rest; true means that at least one
        // reported a change.
        changed = ReplaceColumnValue(from_user_id, to_user_id, table, column) || changed;
    }
    return changed;
}

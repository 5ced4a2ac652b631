// Notification rules of a schema's steps (source 0) and users' watches on
// single items (source 1), which share one table.

#include <mutex>

#include "admin_protocol/host_checks.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/row_operations.h"

using korvane_rows::ConditionChain;

namespace {

// Stores, lists, compares and deletes notification definitions, with step rules and item watches
// told apart by the NotificationSource column. Writes check the address and then fill the row
// through one column helper, while the list calls differ only in their conditions and share one
// conversion from grid to records. The duplicate check and the watched-item lookup walk the shared
// result grid themselves, so they hold the database lock from building the query until the grid is
// emptied. Looking for a duplicate is a separate call that the add and update methods do not make.
const char* const kNotification = "KorvaneNotificationDef";
// Both numbers are stored in NotificationSource, so changing one would leave the rows already
// written under the old value out of every lookup that uses it.
constexpr int32_t kStepRule = 0;
constexpr int32_t kItemWatch = 1;

// Used for inserts and updates alike, so an update replaces all of these columns. A column added
// here must also be read in GetNotificationDefinition, or a load followed by a save would
// overwrite it with the record's default.
void SetColumns(CKorvaneDatabaseInterface& db, int32_t table_id,
                const CKorvaneDataNotificationDefinition& d) {
    db.SetInt64Value(table_id, "WorkflowSchemaID", d.WorkflowSchemaID);
    db.SetInt64Value(table_id, "WorkflowID", d.WorkflowID);
    db.SetInt64Value(table_id, "ItemTypeID", d.ItemTypeID);
    db.SetInt64Value(table_id, "WorkflowSchemaDefID", d.WorkflowSchemaDefID);
    db.SetInt64Value(table_id, "StepID", d.StepID);
    db.SetInt64Value(table_id, "ItemID", d.ItemID);
    db.SetInt64Value(table_id, "UserID", d.UserID);
    db.SetIntegerValue(table_id, "NotificationType", d.NotificationType);
    db.SetIntegerValue(table_id, "NotificationSource", d.NotificationSource);
    db.SetIntegerValue(table_id, "UserDefinedWatchType", d.UserDefinedWatchType);
    db.SetStringValue(table_id, "Email", d.Email);
}

// A stored address goes into mail commands and headers later: one that
// could carry a line break or a second recipient is never stored.
bool IsStorableAddress(const CKorvaneDataNotificationDefinition& d) {
    // An empty address passes because a definition can name its recipient by UserID alone; the
    // duplicate check skips empty addresses for the same reason.
    return d.Email.IsEmpty() || IsWellFormedEmailAddress(d.Email);
}

}  // namespace

// The callback reads row 0, the row found for the id, and copies both timestamps as well, which
// SetColumns does not write back.
bool CKorvaneDatabaseInterface::GetNotificationDefinition(int64_t definition_id,
                                                          CKorvaneDataNotificationDefinition& d) {
    return korvane_rows::ReadByID(
        *this, kNotification, definition_id, d, [&](CNoSQLDatabaseResults& r) {
            r.GetTimestampValue(0, kRecordCreationTimestamp, d.RecordCreationTimestamp);
            r.GetTimestampValue(0, kRecordLastModTimestamp, d.RecordLastModTimestamp);
            r.GetInt64Value(0, "WorkflowSchemaID", d.WorkflowSchemaID);
            r.GetInt64Value(0, "WorkflowID", d.WorkflowID);
            r.GetInt64Value(0, "ItemTypeID", d.ItemTypeID);
            r.GetInt64Value(0, "WorkflowSchemaDefID", d.WorkflowSchemaDefID);
            r.GetInt64Value(0, "StepID", d.StepID);
            r.GetInt64Value(0, "ItemID", d.ItemID);
            r.GetIntegerValue(0, "NotificationType", d.NotificationType);
            r.GetIntegerValue(0, "NotificationSource", d.NotificationSource);
            r.GetIntegerValue(0, "UserDefinedWatchType", d.UserDefinedWatchType);
            r.GetInt64Value(0, "UserID", d.UserID);
            r.GetStringValue(0, "Email", d.Email);
        });
}

// False covers both a refused address and a failed insert. The address is tested first, so a
// refused record never reaches the table.
bool CKorvaneDatabaseInterface::AddNotificationDefinition(CKorvaneDataNotificationDefinition& d) {
    if (!IsStorableAddress(d)) {
        return false;
    }
    return korvane_rows::InsertStamped(*this, kNotification, d,
                                       [&](int32_t table_id) { SetColumns(*this, table_id, d); });
}

// Makes the same address test as the insert, so an edit cannot bring in an address that adding
// would refuse. The whole column set is written, so d should be a loaded record with the changes
// applied.
bool CKorvaneDatabaseInterface::UpdateNotificationDefinition(
    const CKorvaneDataNotificationDefinition& d) {
    if (!IsStorableAddress(d)) {
        return false;
    }
    return korvane_rows::UpdateStamped(*this, kNotification, d.ID,
                                       [&](int32_t table_id) { SetColumns(*this, table_id, d); });
}

bool CKorvaneDatabaseInterface::DeleteNotificationDefinition(int64_t definition_id) {
    return DeleteRowByID(kNotification, definition_id);
}

// The caller picks the source, so the same lookup serves step rules and watches. Ids of -1 are not
// refused here, unlike in the item lookups below; they go into the conditions as given.
bool CKorvaneDatabaseInterface::GetStepNotificationDefinitions(int64_t schema_id,
                                                               int64_t workflow_id,
                                                               int64_t item_type_id,
                                                               int64_t step_id, int32_t source,
                                                               CBrixList& list) {
    return korvane_rows::ListRead(*this, kNotification, list,
                                  &CKorvaneDatabaseInterface::ResultsToNotificationDefinitions,
                                  [&](ConditionChain& c) {
                                      c.Int64("WorkflowSchemaID", schema_id)
                                          .Int64("WorkflowID", workflow_id)
                                          .Int64("ItemTypeID", item_type_id)
                                          .Int64("StepID", step_id)
                                          .Int32("NotificationSource", source);
                                  });
}

// Finds definitions by the single WorkflowSchemaDefID value instead of the schema, workflow, item
// type and step ids used above.
bool CKorvaneDatabaseInterface::GetSchemaDefinitionNotificationDefinitions(int64_t entry_id,
                                                                           int32_t source,
                                                                           CBrixList& list) {
    return korvane_rows::ListRead(
        *this, kNotification, list, &CKorvaneDatabaseInterface::ResultsToNotificationDefinitions,
        [&](ConditionChain& c) {
            c.Int64("WorkflowSchemaDefID", entry_id).Int32("NotificationSource", source);
        });
}

// The source is fixed to item watches, so a step rule is not listed even if its row carries this
// ItemID.
bool CKorvaneDatabaseInterface::GetItemNotificationDefinitions(int64_t item_id, CBrixList& list) {
    if (item_id == -1) {
        return false;
    }
    return korvane_rows::ListRead(
        *this, kNotification, list, &CKorvaneDatabaseInterface::ResultsToNotificationDefinitions,
        [&](ConditionChain& c) {
            c.Int64("ItemID", item_id).Int32("NotificationSource", kItemWatch);
        });
}

// The type is compared for equality: with watch_type 2, an item's rows of type 3 are left out. The
// wrappers below rely on the -1 check made here.
bool CKorvaneDatabaseInterface::GetItemWatchDefinitions(int64_t item_id, int32_t watch_type,
                                                        CBrixList& list) {
    if (item_id == -1) {
        return false;
    }
    return korvane_rows::ListRead(*this, kNotification, list,
                                  &CKorvaneDatabaseInterface::ResultsToNotificationDefinitions,
                                  [&](ConditionChain& c) {
                                      c.Int64("ItemID", item_id)
                                          .Int32("NotificationSource", kItemWatch)
                                          .Int32("UserDefinedWatchType", watch_type);
                                  });
}

bool CKorvaneDatabaseInterface::GetItemWatchDefinitionsType2(int64_t item_id, CBrixList& list) {
    return GetItemWatchDefinitions(item_id, 2, list);
}

bool CKorvaneDatabaseInterface::GetItemWatchDefinitionsType3(int64_t item_id, CBrixList& list) {
    return GetItemWatchDefinitions(item_id, 3, list);
}

bool CKorvaneDatabaseInterface::GetItemWatchDefinitionsType5(int64_t item_id, CBrixList& list) {
    return GetItemWatchDefinitions(item_id, 5, list);
}

// Looks for another definition that would notify the same recipient, in two passes. The first
// compares address and user among the rows with the same schema, workflow, item type, step and
// source. The second runs only when the first found nothing and d names both an item and a user.
// For a record with ID 7, row 7 itself is left out of both passes.
bool CKorvaneDatabaseInterface::FindDuplicateNotificationDefinition(
    const CKorvaneDataNotificationDefinition& d) {
    // Held over both passes: the result grid is shared, so another query run between Select and
    // the last cell read could replace the rows being walked.
    std::lock_guard<CBrixLock> hold(GetLock());
    bool duplicate = false;
    // Recipients are not part of the conditions, because either a matching address or a matching
    // user counts and addresses are compared without regard to case; that is done row by row
    // below.
    if (korvane_rows::BeginOn(*this, kNotification, {kItemIDColumn, "UserID", "Email"},
                              [&](ConditionChain& c) {
                                  c.Int64("WorkflowSchemaID", d.WorkflowSchemaID)
                                      .Int64("WorkflowID", d.WorkflowID)
                                      .Int64("ItemTypeID", d.ItemTypeID)
                                      .Int64("StepID", d.StepID)
                                      .Int32("NotificationSource", d.NotificationSource);
                              }) &&
        Select()) {
        CNoSQLDatabaseResults& results = GetResults();
        // The cells are read by column id, so each id is looked up once before the loop and not
        // again for every row.
        const int64_t id_column = GetColumnID(kNotification, kItemIDColumn);
        const int64_t user_column = GetColumnID(kNotification, "UserID");
        const int64_t email_column = GetColumnID(kNotification, "Email");
        for (int32_t row = 0; row < results.GetRowCount() && !duplicate; ++row) {
            int64_t row_id = -1;
            // A row whose id cannot be read is passed over, since it could not be told apart from
            // the record being changed.
            if (!results.GetInt64ValueByID(row, id_column, row_id) || row_id == d.ID) {
                continue;
            }
            // Declared anew for each row, so a cell that yields nothing leaves an empty address or
            // -1, which the tests below ignore, and not the value of the row before.
            CBrixString email;
            int64_t user_id = -1;
            results.GetStringValueByID(row, email_column, email);
            results.GetInt64ValueByID(row, user_column, user_id);
            // Without the test for empty, two definitions that both lack an address would count as
            // duplicates. A differing address does not settle the matter: the row still goes on to
            // the user test, so two rows for user 12 match whatever their addresses.
            if (!email.IsEmpty() && email.CompareNoCase(d.Email) == 0) {
                duplicate = true;
            } else if (user_id != -1 && user_id == d.UserID) {
                duplicate = true;
            }
        }
        // Emptied whether or not a duplicate was found, and before the second pass starts its own
        // query.
        results.RemoveAll();
    }
    if (duplicate) {
        return true;
    }
    // The second pass identifies a watch by item and user, so it has nothing to ask when either is
    // unset.
    if (d.ItemID == -1 || d.UserID == -1) {
        return false;
    }
    // A watch being changed is not its own duplicate.
    return korvane_rows::AnyRow(*this, kNotification, [&](ConditionChain& c) {
        c.Int64("ItemID", d.ItemID)
            .Int64("ItemTypeID", d.ItemTypeID)
            .Int64("StepID", d.StepID)
            .Int64("UserID", d.UserID)
            .Int32("NotificationSource", d.NotificationSource);
        // A record that has not been stored yet has ID -1 and no row of its own to leave out.
        if (d.ID != -1) {
            c.Int64(kItemIDColumn, d.ID, kNoSQLNotEqual);
        }
    });
}

// Only schema, workflow and step must be set. An item_type_id of -1 is passed on as a condition
// and not refused.
bool CKorvaneDatabaseInterface::HasStepNotificationDefinitions(int64_t schema_id,
                                                               int64_t workflow_id,
                                                               int64_t item_type_id,
                                                               int64_t step_id) {
    if (schema_id == -1 || workflow_id == -1 || step_id == -1) {
        return false;
    }
    return korvane_rows::AnyRow(*this, kNotification, [&](ConditionChain& c) {
        c.Int64("WorkflowSchemaID", schema_id)
            .Int64("WorkflowID", workflow_id)
            .Int64("ItemTypeID", item_type_id)
            .Int64("StepID", step_id)
            .Int32("NotificationSource", kStepRule);
    });
}

// There is no condition on the source, item type or schema, so item watches stored with this
// workflow and step are deleted along with the step rules.
bool CKorvaneDatabaseInterface::DeleteStepNotificationDefinitions(int64_t workflow_id,
                                                                  int64_t step_id) {
    if (workflow_id == -1 || step_id == -1) {
        return false;
    }
    return korvane_rows::DeleteWhere(*this, kNotification, [&](ConditionChain& c) {
        c.Int64("WorkflowID", workflow_id).Int64("StepID", step_id);
    });
}

// Matches on ItemID alone and so removes definitions of either source.
bool CKorvaneDatabaseInterface::DeleteItemNotificationDefinitions(int64_t item_id) {
    if (item_id == -1) {
        return false;
    }
    return korvane_rows::DeleteWhere(*this, kNotification,
                                     [&](ConditionChain& c) { c.Int64("ItemID", item_id); });
}

// Removes the user's watches on the item whatever their UserDefinedWatchType. The source condition
// keeps other definitions that name the same user and item.
bool CKorvaneDatabaseInterface::DeleteItemWatch(int64_t user_id, int64_t item_id) {
    if (user_id == -1 || item_id == -1) {
        return false;
    }
    return korvane_rows::DeleteWhere(*this, kNotification, [&](ConditionChain& c) {
        c.Int64("UserID", user_id).Int64("ItemID", item_id).Int32("NotificationSource", kItemWatch);
    });
}

// Adds the ids to the caller's map without clearing it, and returns true only when this call added
// one. Rows for items 4, 4 and 9 put 4 and 9 into an empty map and give true; a second call with
// the same map gives false, although the user still watches both.
bool CKorvaneDatabaseInterface::GetUserWatchedItemIDs(int64_t user_id, CBrixOptimizedMap& items) {
    if (user_id == -1) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(GetLock());
    // Select runs only when the query could be built, because the || stops at the first failure.
    if (!korvane_rows::BeginOn(
            *this, kNotification, {"ItemID"},
            [&](ConditionChain& c) {
                c.Int64("UserID", user_id).Int32("NotificationSource", kItemWatch);
            }) ||
        !Select()) {
        return false;
    }
    CNoSQLDatabaseResults& results = GetResults();
    const int64_t item_column = GetColumnID(kNotification, "ItemID");
    bool added = false;
    for (int32_t row = 0; row < results.GetRowCount(); ++row) {
        int64_t item_id = -1;
        // The lookup comes before the insert so that several rows for one item add it once, and an
        // id the map already held does not turn the result true.
        if (results.GetInt64ValueByID(row, item_column, item_id) &&
            items.Lookup(item_id) == nullptr && items.SetAt64(item_id, item_id)) {
            added = true;
        }
    }
    results.RemoveAll();
    return added;
}

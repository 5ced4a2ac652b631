// The users' inboxes.

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

using namespace productdb_steps;

namespace {

// Keeps inbox messages in the KorvaneMessage table, handing conditions, column fills and row reads
// as callbacks to shared steps that hold the database lock. Inserts and updates fill the row
// through one column helper, so a new field belongs both there and in the single-message read. The
// lookups take -1 as no id and answer false before the lock is taken, and they turn grid rows into
// records while it is still held.
void SetMessageColumns(CKorvaneDatabaseInterface& db, int32_t table,
                       const CKorvaneDataMessage& message) {
    db.SetStringValue(table, "Text", message.Text);
    db.SetInt64Value(table, "ItemID", message.ItemID);
    db.SetInt64Value(table, "ItemNumber", message.ItemNumber);
    db.SetInt64Value(table, "ProductID", message.ProductID);
    db.SetInt64Value(table, "StepID", message.StepID);
    db.SetInt64Value(table, "NotificationUserID", message.NotificationUserID);
    db.SetInt64Value(table, "RecipientUserID", message.RecipientUserID);
    db.SetIntegerValue(table, "UserDefinedWatchType", message.UserDefinedWatchType);
    db.SetIntegerValue(table, "MessageType", message.MessageType);
    db.SetBooleanValue(table, "MessageRead", message.MessageRead);
}

}  // namespace

// False also stands for an empty inbox: the step calls ResultsToMessages only when at least one
// row matched.
bool CKorvaneDatabaseInterface::GetUserMessages(int64_t user_id, CBrixList& messages) {
    if (user_id == -1) {
        return false;
    }
    return SelectRows(
        *this, "KorvaneMessage",
        [&] { AddInt64Condition("RecipientUserID", kNoSQLEqual, user_id); },
        [&](CNoSQLDatabaseResults&) { return ResultsToMessages(messages); });
}

bool CKorvaneDatabaseInterface::HasUnreadMessages(int64_t user_id) {
    if (user_id == -1) {
        return false;
    }
    // Asks only whether a matching row exists, so no message records are built for the answer.
    return HasRows(*this, "KorvaneMessage", [&] {
        AddInt64Condition("RecipientUserID", kNoSQLEqual, user_id);
        AddBooleanCondition("MessageRead", kNoSQLEqual, false);
    });
}

bool CKorvaneDatabaseInterface::GetMessage(int64_t message_id, CKorvaneDataMessage& message) {
    if (message_id == -1) {
        return false;
    }
    return SelectRows(
        *this, "KorvaneMessage", [&] { AddInt64Condition(kItemIDColumn, kNoSQLEqual, message_id); },
        [&](CNoSQLDatabaseResults& r) {
            // The id is read first, so a row without a readable id fails before other fields of
            // the caller's record are changed.
            if (!r.GetInt64Value(0, kItemIDColumn, message.ID)) {
                return false;
            }
            r.GetTimestampValue(0, kRecordCreationTimestamp, message.RecordCreationTimestamp);
            r.GetStringValue(0, "Text", message.Text);
            r.GetInt64Value(0, "ItemID", message.ItemID);
            r.GetInt64Value(0, "ItemNumber", message.ItemNumber);
            r.GetInt64Value(0, "ProductID", message.ProductID);
            r.GetInt64Value(0, "StepID", message.StepID);
            r.GetInt64Value(0, "NotificationUserID", message.NotificationUserID);
            r.GetInt64Value(0, "RecipientUserID", message.RecipientUserID);
            r.GetIntegerValue(0, "UserDefinedWatchType", message.UserDefinedWatchType);
            r.GetIntegerValue(0, "MessageType", message.MessageType);
            r.GetBooleanValue(0, "MessageRead", message.MessageRead);
            return true;
        });
}

// The new row id is put into message.ID only when the insert succeeded; on failure the record
// stays as it was.
bool CKorvaneDatabaseInterface::AddMessage(CKorvaneDataMessage& message) {
    return InsertRecord(*this, "KorvaneMessage", message,
                        [&](int32_t table) { SetMessageColumns(*this, table, message); });
}

// Writes the helper's whole column set, so pass a complete record: marking message 7 as read means
// loading it, setting MessageRead and saving it all.
bool CKorvaneDatabaseInterface::UpdateMessage(const CKorvaneDataMessage& message) {
    return UpdateRow(*this, "KorvaneMessage", message.ID,
                     [&](int32_t table) { SetMessageColumns(*this, table, message); });
}

bool CKorvaneDatabaseInterface::DeleteMessage(int64_t message_id) {
    return DeleteRowByID("KorvaneMessage", message_id);
}

bool CKorvaneDatabaseInterface::DeleteItemMessages(int64_t item_id) {
    // Rows stored with ItemID -1 would match the condition below, so an unset id must not reach
    // the delete.
    if (item_id == -1) {
        return false;
    }
    return DeleteRows(*this, "KorvaneMessage",
                      [&] { AddInt64Condition("ItemID", kNoSQLEqual, item_id); });
}

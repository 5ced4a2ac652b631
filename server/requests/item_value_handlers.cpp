// Item types, priorities and categories: the lists every program reads, and
// the adds, changes and deletes of the administrator. The three kinds share
// one shape, so each request is one call of a template over the kind.

#include "admin_protocol/admin_account_layouts.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "server/app/request_reply.h"
#include "server/requests/catalogue_record_support.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// An insert that failed after the name was found free.
constexpr int32_t kValueInsertFailed = 3;

// The product database's operations on one kind.
template <class Record>
struct CItemValueOperations {
    // Pointers to member functions, called as (db.*ops.get)(id, value). They let one template
    // serve record types that share field names but no code here.
    bool (CKorvaneDatabaseInterface::*list)(CBrixList&);
    bool (CKorvaneDatabaseInterface::*get)(int64_t, Record&);
    // The record is not const because the insert hands the new id back in it.
    bool (CKorvaneDatabaseInterface::*add)(Record&);
    bool (CKorvaneDatabaseInterface::*update)(const Record&);
    bool (CKorvaneDatabaseInterface::*remove)(int64_t);
    // Takes a whole record and not just a name, so that an update can pass the row's own id along
    // with the new name.
    bool (CKorvaneDatabaseInterface::*name_exists)(const Record&);
};

// The entries must follow the order of the fields. Most mix-ups would not compile, but update and
// name_exists have the same type, so swapping those two would go unnoticed by the compiler.
const CItemValueOperations<CKorvaneDataItemType> kItemTypes{
    &CKorvaneDatabaseInterface::GetItemTypes,   &CKorvaneDatabaseInterface::GetItemType,
    &CKorvaneDatabaseInterface::AddItemType,    &CKorvaneDatabaseInterface::UpdateItemType,
    &CKorvaneDatabaseInterface::DeleteItemType, &CKorvaneDatabaseInterface::ItemTypeNameExists,
};
const CItemValueOperations<CKorvaneDataItemPriority> kItemPriorities{
    &CKorvaneDatabaseInterface::GetItemPriorities,
    &CKorvaneDatabaseInterface::GetItemPriority,
    &CKorvaneDatabaseInterface::AddItemPriority,
    &CKorvaneDatabaseInterface::UpdateItemPriority,
    &CKorvaneDatabaseInterface::DeleteItemPriority,
    &CKorvaneDatabaseInterface::ItemPriorityNameExists,
};
const CItemValueOperations<CKorvaneDataItemCategory> kItemCategories{
    &CKorvaneDatabaseInterface::GetItemCategories,
    &CKorvaneDatabaseInterface::GetItemCategory,
    &CKorvaneDatabaseInterface::AddItemCategory,
    &CKorvaneDatabaseInterface::UpdateItemCategory,
    &CKorvaneDatabaseInterface::DeleteItemCategory,
    &CKorvaneDatabaseInterface::ItemCategoryNameExists,
};

// Record is deduced from ops. A new kind needs a table like those above and the fields that
// kCatalogueValueEntry names.
template <class Record>
bool AnswerValueList(CKorvaneDatabaseInterface& db, const CItemValueOperations<Record>& ops,
                     CCommTransactionContext* context, int32_t reply_type) {
    COwnedRecords<Record> values;
    (db.*ops.list)(values.list());
    return SendRecordListReply(context, reply_type, kCatalogueValueEntry, values);
}

// Supplies the two steps that depend on the kind, the name check and the insert, and leaves
// reading the request and choosing the reply status to AnswerCatalogueAdd.
template <class Record>
bool AnswerValueAdd(CKorvaneDatabaseInterface& db, const CItemValueOperations<Record>& ops,
                    CCommTransactionContext* context, int32_t reply_type) {
    return AnswerCatalogueAdd(
        context, reply_type, false, kValueInsertFailed,
        [&](const CBrixString& name) {
            // A fresh record with just the name set: nothing is stored yet, so there is no row of
            // its own to leave out of the check.
            Record probe;
            probe.Name = name;
            return (db.*ops.name_exists)(probe);
        },
        [&](const CBrixString& name, const CBrixString& description, int64_t* id) {
            // The id is handed out only after the insert succeeded; on failure *id is left alone.
            Record value;
            value.Name = name;
            value.Description = description;
            if (!(db.*ops.add)(value)) {
                return false;
            }
            *id = value.ID;
            return true;
        });
}

// Changes the name and description of a stored value. The row is loaded first and then altered, so
// its other fields go back to the database as they were read.
template <class Record>
bool AnswerValueUpdate(CKorvaneDatabaseInterface& db, const CItemValueOperations<Record>& ops,
                       CCommTransactionContext* context) {
    int64_t id = -1;
    CBrixString name;
    CBrixString description;
    Record value;
    // The && order matters: id is used only once the request has been read, and a row that does
    // not exist ends the update here.
    bool updated =
        ReadCatalogueUpdate(context, &id, &name, &description) && (db.*ops.get)(id, value);
    if (updated) {
        value.Name = name;
        value.Description = description;
        // Another row of that name refuses the change; the row itself does not.
        updated = !(db.*ops.name_exists)(value) && (db.*ops.update)(value);
    }
    // The client gets one flag: an unreadable request, a missing row, a name in use and a failed
    // write all answer 0.
    return context->ReplyBool(updated ? 1 : 0);
}

// A value that items name stays. The record is read first, so a value that
// is not there answers "not deleted".
template <class Record>
bool AnswerValueDelete(CKorvaneDatabaseInterface& db, const CItemValueOperations<Record>& ops,
                       CCommTransactionContext* context, int32_t reply_type) {
    // Shared by the two callbacks below: the first sets it and the second relies on it, so the
    // reference check has to run before the delete. Both capture it by reference, so they must not
    // outlive this call.
    bool found = false;
    return AnswerCatalogueDelete(
        context, reply_type,
        [&](int64_t id) {
            Record value;
            found = (db.*ops.get)(id, value);
            // True means "in use" and keeps the value. For a row with 4 references this gives
            // true; for an id that is not there it gives false, and found then stops the second
            // callback from calling remove.
            return found && value.NumberItemReferences != 0;
        },
        [&](int64_t id) { return found && (db.*ops.remove)(id); });
}

}  // namespace

// ---- Item types ----

bool CKorvaneServerDatabaseInterface::ProcessGetItemTypes(CCommTransactionContext* context) {
    // The request type is checked before anything else, here and in the handlers below; a mismatch
    // returns false and sends nothing.
    if (!IsRequestOfType(context, COMM_TRANSACTION_147_GET_ITEM_TYPES)) {
        return false;
    }
    return AnswerValueList(database_, kItemTypes, context,
                           COMM_TRANSACTION_148_GET_ITEM_TYPES_RESULT);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemType(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_151_ADD_ITEM_TYPE)) {
        return false;
    }
    // kItemTypes makes the template work on item types; the reply type is passed in because each
    // kind answers with its own transaction number.
    return AnswerValueAdd(database_, kItemTypes, context,
                          COMM_TRANSACTION_152_ADD_ITEM_TYPE_RESULT);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemType(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_153_UPDATE_ITEM_TYPE)) {
        return false;
    }
    // No reply type is passed: the update answers with a plain flag through ReplyBool.
    return AnswerValueUpdate(database_, kItemTypes, context);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemType(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_154_DELETE_ITEM_TYPE)) {
        return false;
    }
    // Item types do not use AnswerValueDelete: their references are counted by a separate query
    // instead of being read from the record. A change to the delete rules in that template
    // therefore does not reach item types.
    return AnswerCatalogueDelete(
        context, COMM_TRANSACTION_155_DELETE_ITEM_TYPE_RESULT,
        [&](int64_t id) { return database_.GetItemTypeReferenceCount(id) != 0; },
        [&](int64_t id) { return database_.DeleteItemType(id); });
}

// ---- Item priorities ----

bool CKorvaneServerDatabaseInterface::ProcessGetItemPriorities(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_156_GET_ITEM_PRIORITIES)) {
        return false;
    }
    return AnswerValueList(database_, kItemPriorities, context,
                           COMM_TRANSACTION_157_GET_ITEM_PRIORITIES_RESULT);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemPriority(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_158_ADD_ITEM_PRIORITY)) {
        return false;
    }
    return AnswerValueAdd(database_, kItemPriorities, context,
                          COMM_TRANSACTION_159_ADD_ITEM_PRIORITY_RESULT);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemPriority(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_160_UPDATE_ITEM_PRIORITY)) {
        return false;
    }
    return AnswerValueUpdate(database_, kItemPriorities, context);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemPriority(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_161_DELETE_ITEM_PRIORITY)) {
        return false;
    }
    // Relies on GetItemPriority filling NumberItemReferences, since that field decides whether the
    // priority may go.
    return AnswerValueDelete(database_, kItemPriorities, context,
                             COMM_TRANSACTION_162_DELETE_ITEM_PRIORITY_RESULT);
}

// ---- Item categories ----

bool CKorvaneServerDatabaseInterface::ProcessGetItemCategories(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_239_GET_ITEM_CATEGORIES)) {
        return false;
    }
    return AnswerValueList(database_, kItemCategories, context,
                           COMM_TRANSACTION_240_GET_ITEM_CATEGORIES_RESULT);
}

bool CKorvaneServerDatabaseInterface::ProcessAddItemCategory(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_241_ADD_ITEM_CATEGORY)) {
        return false;
    }
    return AnswerValueAdd(database_, kItemCategories, context,
                          COMM_TRANSACTION_242_ADD_ITEM_CATEGORY_RESULT);
}

bool CKorvaneServerDatabaseInterface::ProcessUpdateItemCategory(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_243_UPDATE_ITEM_CATEGORY)) {
        return false;
    }
    return AnswerValueUpdate(database_, kItemCategories, context);
}

bool CKorvaneServerDatabaseInterface::ProcessDeleteItemCategory(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_244_DELETE_ITEM_CATEGORY)) {
        return false;
    }
    // As with priorities, the reference count comes from the record, so GetItemCategory has to
    // fill it for a category in use to be kept.
    return AnswerValueDelete(database_, kItemCategories, context,
                             COMM_TRANSACTION_245_DELETE_ITEM_CATEGORY_RESULT);
}

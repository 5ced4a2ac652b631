#pragma once

#include <cstdint>

#include "admin_protocol/admin_account_layouts.h"
#include "foundation/text/brix_string.h"
#include "server/app/request_reply.h"

// The add and delete requests of the catalogue (products, steps,
// transitions, workflows, schemas, item types, priorities, categories) share
// their answers: an add answers the new id and a status, a delete a status.
// The reply is had before anything is written, so nothing changes when it
// cannot be sent.

// Statuses of the adds.
constexpr int32_t kCatalogueAdded = 0;
constexpr int32_t kCatalogueNameTaken = 1;
constexpr int32_t kCatalogueNameEmpty = 2;
// Statuses of the deletes.
constexpr int32_t kCatalogueDeleted = 0;
constexpr int32_t kCatalogueInUse = 1;
constexpr int32_t kCatalogueNotDeleted = 2;

// Reads the name and the description of an add (after an id the server does
// not use when `skip_id`). taken(name) tells whether the name is used;
// insert(name, description, &new_id) stores the record. A malformed body
// is answered like an empty name.
template <class Taken, class Insert>
bool AnswerCatalogueAdd(CCommTransactionContext* context, int32_t reply_type, bool skip_id,
                        int32_t insert_failure, Taken taken, Insert insert) {
    CServerRequestBody body(context);
    int64_t unused = -1;
    CBrixString name;
    CBrixString description;
    const bool read = skip_id ? body.Read(kAdminIdTexts, unused, name, description)
                              : body.Read(kAdminTexts, name, description);
    CServerReply reply(context, reply_type, MeasureBody(kAdminAddResult, unused, insert_failure));
    if (!reply.Ok()) {
        return false;
    }
    int64_t new_id = -1;
    int32_t status = kCatalogueNameEmpty;
    if (read && !name.IsEmpty()) {
        if (taken(name)) {
            status = kCatalogueNameTaken;
        } else if (insert(name, description, &new_id)) {
            status = kCatalogueAdded;
        } else {
            new_id = -1;
            status = insert_failure;
        }
    }
    reply.WriteAt(0, kAdminAddResult, new_id, status);
    return reply.Send();
}

// Reads the id of a delete. in_use(id) keeps a record in use;
// remove(id) deletes it.
template <class InUse, class Remove>
bool AnswerCatalogueDelete(CCommTransactionContext* context, int32_t reply_type, InUse in_use,
                           Remove remove) {
    CServerRequestBody body(context);
    int64_t id = -1;
    const bool read = body.Read(kAdminIds, id);
    int32_t status = kCatalogueNotDeleted;
    CServerReply reply(context, reply_type, MeasureBody(kAdminResult, status));
    if (!reply.Ok()) {
        return false;
    }
    if (read && id != -1) {
        if (in_use(id)) {
            status = kCatalogueInUse;
        } else if (remove(id)) {
            status = kCatalogueDeleted;
        }
    }
    reply.WriteAt(0, kAdminResult, status);
    return reply.Send();
}

// Reads an id followed by a name and a description; false when the body
// does not hold them, the id is -1 or the name is empty.
inline bool ReadCatalogueUpdate(const CCommTransactionContext* context, int64_t* id,
                                CBrixString* name, CBrixString* description) {
    CServerRequestBody body(context);
    return body.Read(kAdminIdTexts, *id, *name, *description) && *id != -1 && !name->IsEmpty();
}

// A name no other row has: no row or only this one carries it.
inline bool IsCatalogueNameFree(int64_t found_id, int64_t id) {
    return found_id == -1 || found_id == id;
}

// The use-counts flag of a list request; a body without it asks for none.
inline bool ReadCatalogueUseCountsWanted(const CCommTransactionContext* context) {
    CServerRequestBody body(context);
    bool wanted = false;
    return body.Read(kAdminByte, wanted) && wanted;
}

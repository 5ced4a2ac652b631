#pragma once

#include <cstdint>

#include "admin/protocol/admin_layout_fields.h"
#include "server/requests/handler_support.h"
#include "server/requests/owned_record_containers.h"

// List replies built from the records the product database hands to a
// handler: an int32 count, then one entry per record, each at the stride its
// layout gives it.

// Sends the list reply of the given type; false, with nothing sent, when it
// does not fit a reply or no reply buffer could be had.
template <class Record, class Layout>
bool SendRecordListReply(CCommTransactionContext* context, int32_t reply_type, const Layout& layout,
                         COwnedRecordList<Record>& records) {
    const int64_t length = MeasureAdminListBody<Record>(layout, records.list());
    if (length < 0) {
        return false;
    }
    CServerReply reply(context, reply_type, length);
    if (!reply.Ok() ||
        !WriteAdminListBody<Record>(reply.body(), reply.end(), layout, records.list())) {
        return false;
    }
    return reply.Send();
}

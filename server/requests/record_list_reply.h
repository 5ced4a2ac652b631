#pragma once

#include <cstdint>

#include "admin/protocol/admin_layout_fields.h"
#include "foundation/brix_list.h"
#include "foundation/brix_optimized_map.h"
#include "server/requests/handler_support.h"

// Lists of records that the product database hands to a handler, and the
// list replies built from them: an int32 count, then one entry per record,
// each at the stride its layout gives it.

// A list whose records (all of one type) belong to the holder and are
// deleted with it.
template <class Record>
class CCatalogueRecordList {
public:
    CCatalogueRecordList() = default;
    ~CCatalogueRecordList() { Clear(); }
    CCatalogueRecordList(const CCatalogueRecordList&) = delete;
    CCatalogueRecordList& operator=(const CCatalogueRecordList&) = delete;

    CBrixList& list() { return list_; }
    void Clear() {
        for (void* value = list_.RemoveHead(); value != nullptr; value = list_.RemoveHead()) {
            delete static_cast<Record*>(value);
        }
    }
    // Calls f(Record&) for every record, head first.
    template <class F>
    void ForEach(F f) {
        for (CBrixListElement* e = list_.GetHead(); e != nullptr; e = e->next) {
            f(*static_cast<Record*>(e->value));
        }
    }
    // Keeps only the records keep(Record&) accepts, in their order.
    template <class Keep>
    void Filter(Keep keep) {
        CBrixList kept;
        for (void* value = list_.RemoveHead(); value != nullptr; value = list_.RemoveHead()) {
            auto* record = static_cast<Record*>(value);
            if (!keep(*record) || !kept.AddTail(record)) {
                delete record;
            }
        }
        for (void* value = kept.RemoveHead(); value != nullptr; value = kept.RemoveHead()) {
            if (!list_.AddTail(value)) {
                delete static_cast<Record*>(value);
            }
        }
    }
    // Takes over the records a map holds, in the map's order; the map is
    // left empty.
    void TakeFromMap(CBrixOptimizedMap& map) {
        for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
            if (!list_.AddTail(value)) {
                delete static_cast<Record*>(value);
            }
        }
        map.RemoveAll();
    }

private:
    CBrixList list_;
};

// Sends the list reply of the given type; false, with nothing sent, when it
// does not fit a reply or no reply buffer could be had.
template <class Record, class Layout>
bool SendRecordListReply(CCommTransactionContext* context, int32_t reply_type, const Layout& layout,
                         CCatalogueRecordList<Record>& records) {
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

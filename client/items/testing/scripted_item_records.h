#pragma once

#include <cstdint>
#include <vector>

#include "client/shell/server_data_caches.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_item_records.h"

// What the item views' tests against a scripted server need that a real
// server would give: the body of an item read back (reply 180), and records
// put straight into the frame's caches, since the script has no catalogue.

inline std::vector<uint8_t> ItemReplyBody(CClientDataItem& item) {
    int32_t status = 0;
    std::vector<uint8_t> body(static_cast<size_t>(MeasureBody(kItemReply, status, item)));
    WriteBody(body.data(), body.data() + body.size(), kItemReply, status, item);
    return body;
}

// The caches' maps, through member pointers, which a derived class may name.
struct CacheAccess : CServerDataCaches {
    static constexpr auto kProducts = &CacheAccess::GetProductCache;
    static constexpr auto kTypes = &CacheAccess::GetItemTypeCache;
    static constexpr auto kPriorities = &CacheAccess::GetItemPriorityCache;
    static constexpr auto kUsers = &CacheAccess::GetUserCache;
    static constexpr auto kSteps = &CacheAccess::GetWorkflowStepCache;
};

// A new record under the id in a cache's map, which owns it.
template <typename Record>
Record* Cache(CBrixOptimizedMap& map, int64_t id) {
    auto* record = new Record;
    record->ID = id;
    map.SetAtPointer(id, record);
    return record;
}

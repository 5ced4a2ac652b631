/*
 * Holds the registered texts in one process-wide map with a table per module key, behind a single
 * mutex. Registering, clearing and looking up each keep the lock for their whole run, and texts
 * are copied in and out, so no caller holds a reference into a table that another thread changes.
 */
#include "foundation/text/string_table.h"

#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace {

using Table = std::map<int32_t, std::string>;

// Built on first use, so that static initialisers elsewhere can register texts whatever order they
// run in.
std::mutex& TablesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<const void*, Table>& Tables() {
    static std::map<const void*, Table> tables;
    return tables;
}

}  // namespace

bool RegisterStringTable(const StringTableEntry* entries, size_t count, const void* module) {
    if (entries == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(TablesMutex());
    bool added = false;
    try {
        // This creates the module's table even if every text turns out null; a lookup in an empty
        // table fails just as in a missing one.
        Table& table = Tables()[module];
        for (size_t i = 0; i < count; ++i) {
            if (entries[i].text != nullptr) {
                table[entries[i].id] = entries[i].text;
                added = true;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return added;
}

void ClearStringTable(const void* module) {
    std::lock_guard<std::mutex> lock(TablesMutex());
    Tables().erase(module);
}

bool LookupStringTableText(int32_t id, const void* module, std::string& text) {
    std::lock_guard<std::mutex> lock(TablesMutex());
    auto table = Tables().find(module);
    if (table == Tables().end()) {
        return false;
    }
    auto entry = table->second.find(id);
    if (entry == table->second.end()) {
        return false;
    }
    try {
        text = entry->second;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

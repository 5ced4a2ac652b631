#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/brix_string.h"

// Lists the administrator and the client library hand back, taken apart for
// tests: the records are copied out by value and the list is emptied.

inline std::string Ansi(CBrixString text) {
    return std::string(text.GetAnsi());
}

// Every Record of the list as a copy made by copy(Record&); the records are
// deleted.
template <class Record, class Copy>
auto TakeRecords(CBrixList& list, Copy copy) {
    std::vector<decltype(copy(std::declval<Record&>()))> out;
    for (void* value = list.RemoveHead(); value != nullptr; value = list.RemoveHead()) {
        auto* record = static_cast<Record*>(value);
        out.push_back(copy(*record));
        delete record;
    }
    return out;
}

// The names of the client records of a map, in map order; the records are
// deleted.
template <class Record>
std::vector<std::string> TakeClientNames(CBrixOptimizedMap& map) {
    std::vector<std::string> names;
    for (void* value = map.GetFirst(); value != nullptr; value = map.GetNext()) {
        auto* record = static_cast<Record*>(value);
        names.push_back(Ansi(record->Name));
        delete record;
    }
    map.RemoveAll();
    return names;
}

// The database's backup results as the administrator reads them.
struct BackupResult {
    bool succeeded;
    std::string text;
};

inline std::vector<BackupResult> BackupResults(CAdminInterface& admin) {
    CBrixList list;
    EXPECT_TRUE(admin.GetBackupResults(list));
    return TakeRecords<CKorvaneDataDatabaseBackupResults>(list, [](auto& r) {
        return BackupResult{r.BackupRC, Ansi(r.LogText)};
    });
}

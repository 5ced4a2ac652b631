/*
 * Fills client caches by hand so that lookups by id find a named record without a server. Each Add
 * method allocates a record, sets its id and its one text, stores it under that id and hands the
 * id back for use in the same expression. Put serves the record types whose text is Name; releases
 * and users set Version and FullName themselves.
 */
#pragma once

#include <cstdint>
#include <string>

#include "client/shell/server_data_caches.h"

// Client caches filled by the test instead of the server, for the item
// views' tests that need names and nothing else of a server.
class FakeCaches : public CServerDataCaches {
public:
    FakeCaches() : CServerDataCaches(nullptr) {}

    int64_t AddProduct(int64_t id, const std::string& name) { return Put(GetProductCache(), id, name); }
    // Only the id and the version are assigned, so a test that matches releases to products must
    // set ProductID itself.
    int64_t AddRelease(int64_t id, const std::string& version) {
        auto* r = new CClientDataProductRelease;
        r->ID = id;
        r->Version = version.c_str();
        GetProductReleaseCache().GetMap().SetAtPointer(id, r);
        return id;
    }
    int64_t AddPriority(int64_t id, const std::string& name) { return Put(GetItemPriorityCache(), id, name); }
    int64_t AddCategory(int64_t id, const std::string& name) { return Put(GetItemCategoryCache(), id, name); }
    int64_t AddType(int64_t id, const std::string& name) { return Put(GetItemTypeCache(), id, name); }
    int64_t AddStep(int64_t id, const std::string& name) { return Put(GetWorkflowStepCache(), id, name); }
    int64_t AddSprint(int64_t id, const std::string& name) { return Put(GetSprintCache(), id, name); }
    int64_t AddUser(int64_t id, const std::string& name) {
        auto* u = new CClientDataUser;
        u->ID = id;
        u->FullName = name.c_str();
        GetUserCache().GetMap().SetAtPointer(id, u);
        return id;
    }

private:
    template <typename Record>
    static int64_t Put(CServerDataCache<Record>& cache, int64_t id, const std::string& name) {
        // Not deleted here: the map owns the record once it is stored.
        auto* record = new Record;
        record->ID = id;
        record->Name = name.c_str();
        cache.GetMap().SetAtPointer(id, record);
        return id;
    }
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"

// A small catalogue that an administrator sets up through the administrator
// library for end-to-end tests: item types of their own, the built-in basic
// workflow, and a workflow schema that maps each of those types to it.
struct CTestCatalogue {
    int64_t workflow_id = -1;
    int64_t schema_id = -1;
    std::vector<int64_t> item_type_ids;
};

// Creates the item types (named prefix + " Type N") and the schema; false
// with nothing usable when a step fails.
bool SetUpTestCatalogue(CAdminInterface& admin, const std::string& prefix, int32_t type_count,
                        CTestCatalogue* catalogue);

// A new product that uses the catalogue's schema; -1 on failure.
int64_t AddProductWithSchema(CAdminInterface& admin, const std::string& name,
                             const CTestCatalogue& catalogue);

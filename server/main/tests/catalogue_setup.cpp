/*
 * Builds the catalogue rows that end-to-end tests need by calling the administrator library step
 * by step. SetUpTestCatalogue looks up the basic workflow, adds item types, creates a schema and
 * enters each type in it; AddProductWithSchema then needs the schema id from that result. The
 * first failing step ends the work, and rows added before it are not removed.
 */
#include "server/main/tests/catalogue_setup.h"

#include "admin_protocol/catalogue_records.h"
#include "foundation/text/owned_records.h"
#include "server/productdb/default_data.h"

namespace {

CBrixString BrixText(const std::string& text) {
    return CBrixString(text.c_str());
}

int64_t FindBasicWorkflow(CAdminInterface& admin) {
    CBrixList workflows;
    int64_t id = -1;
    if (admin.GetWorkflowDefinitions(workflows, false)) {
        for (CBrixListElement* e = workflows.GetHead(); e != nullptr; e = e->next) {
            auto* workflow = static_cast<CKorvaneDataWorkflowDefinition*>(e->value);
            // The first match wins. The loop runs on without effect after that, and the records
            // are deleted below in either case.
            if (id == -1 && workflow->Name == kBasicWorkflowName) {
                id = workflow->ID;
            }
        }
    }
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinition>(workflows);
    return id;
}

}  // namespace

bool SetUpTestCatalogue(CAdminInterface& admin, const std::string& prefix, int32_t type_count,
                        CTestCatalogue* catalogue) {
    *catalogue = CTestCatalogue();
    catalogue->workflow_id = FindBasicWorkflow(admin);
    if (catalogue->workflow_id == -1) {
        return false;
    }
    // Numbering starts at 1: prefix "Demo" with a count of 2 gives "Demo Type 1" and "Demo Type
    // 2".
    for (int32_t i = 1; i <= type_count; ++i) {
        CKorvaneDataItemType type;
        type.Name = BrixText(prefix + " Type " + std::to_string(i));
        type.Description = BrixText("Items of kind " + std::to_string(i));
        int64_t id = -1;
        if (admin.AddItemType(type, &id) != 0 || id == -1) {
            return false;
        }
        catalogue->item_type_ids.push_back(id);
    }
    if (admin.AddWorkflowSchema(BrixText(prefix + " Schema"), CBrixString(), catalogue->workflow_id,
                                &catalogue->schema_id) != 0 ||
        catalogue->schema_id == -1) {
        return false;
    }
    for (int64_t type_id : catalogue->item_type_ids) {
        int64_t entry_id = -1;
        if (admin.AddItemTypeToSchema(catalogue->schema_id, catalogue->workflow_id, type_id,
                                      &entry_id) != 0) {
            return false;
        }
    }
    return true;
}

int64_t AddProductWithSchema(CAdminInterface& admin, const std::string& name,
                             const CTestCatalogue& catalogue) {
    int64_t product_id = -1;
    // AddProduct takes no schema, so a second call attaches it and has to send the name again.
    if (admin.AddProduct(BrixText(name), CBrixString(), &product_id) != 0 || product_id == -1 ||
        !admin.UpdateProduct(product_id, BrixText(name), CBrixString(), catalogue.schema_id)) {
        return -1;
    }
    return product_id;
}

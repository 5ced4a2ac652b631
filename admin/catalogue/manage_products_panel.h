#pragma once

#include <cstdint>

#include "admin/catalogue/catalogue_panel.h"
#include "admin/catalogue/catalogue_traits.h"
#include "admin/catalogue/record_map.h"
#include "admin_protocol/catalogue_records.h"

using CWorkflowSchemaMap = CRecordMap<CKorvaneDataWorkflowSchemaDefinition>;

// The products list: the schema column names the product's workflow schema
// from the panel's schemas, "<< Not Specified >>" for none or one unknown.
class CManageProductsDisplay : public CCatalogueDisplay<ProductCatalogue> {
public:
    void SetSchemas(CWorkflowSchemaMap* schemas) { schemas_ = schemas; }

protected:
    CBrixString GetColumnText(const CKorvaneDataProduct& product, int32_t column) override;

private:
    CWorkflowSchemaMap* schemas_ = nullptr;
};

// The products panel. It loads the workflow schemas once, when it is
// created; F5 reloads only the products. A new product takes the only
// schema at once when there is exactly one. A product's schema is chosen
// (command 4036) through the workflow schema chooser, for a product whose
// schema may change; the row shows a new schema only once the server took
// it.
class CManageProductsPanel : public CCataloguePanel<ProductCatalogue, CManageProductsDisplay> {
public:
    explicit CManageProductsPanel(CMainFrame* frame);

    void OnSelectWorkflowSchema();
    CWorkflowSchemaMap& GetSchemas() { return schemas_; }

protected:
    void LoadRecords() override;
    void OnRecordAdded(CKorvaneDataProduct& product) override;
    bool RunCommand(int32_t command) override;
    bool GetCommandState(int32_t command, bool* enabled) override;
    void ReleaseRecords() override;

private:
    // UpdateProduct with another schema and the product's texts as the
    // server holds them now; on failure the product keeps its schema and
    // the error is shown. When another administrator chose another schema
    // meanwhile nothing is sent, and when the user takes the stored product
    // instead the record becomes it (true: its row is to be rewritten).
    bool AssignSchema(CKorvaneDataProduct& product, int64_t schema_id);

    CWorkflowSchemaMap schemas_;
};

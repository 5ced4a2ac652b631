/*
 * Ties catalogue task commands to the panel classes that serve them, so the main display can build
 * a panel from a command number alone. Registration stores creators; no panel is constructed here.
 * The same call installs the schema chooser, a callback that lets the caller ask for a schema
 * without knowing the dialog class.
 */
#include "admin/catalogue/catalogue_panels.h"

#include "admin/catalogue/item_catalogue_panels.h"
#include "admin/catalogue/manage_products_panel.h"
#include "admin/catalogue/manage_workflow_panel.h"
#include "admin/catalogue/manage_workflow_schema_panel.h"
#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/catalogue/workflow_catalogue_panels.h"
#include "admin/catalogue/workflow_schema_chooser.h"
#include "admin/resources/admin_resource_ids.h"

void RegisterCataloguePanels() {
    RegisterListPanel<CManageProductsPanel>(ID_MANAGE_PRODUCTS);
    RegisterListPanel<CManageItemTypesPanel>(ID_MANAGE_ITEM_TYPES);
    RegisterListPanel<CManageItemPrioritiesPanel>(ID_MANAGE_ITEM_PRIORITIES);
    RegisterListPanel<CManageItemCategoriesPanel>(ID_MANAGE_ITEM_CATEGORIES);
    RegisterListPanel<CManageWorkflowPanel>(ID_MANAGE_WORKFLOW);
    RegisterListPanel<CManageWorkflowSchemaPanel>(ID_MANAGE_WORKFLOW_SCHEMAS);
    RegisterListPanel<CManageWorkflowStepsPanel>(ID_MANAGE_WORKFLOW_STEPS);
    RegisterListPanel<CManageWorkflowTransitionsPanel>(ID_MANAGE_WORKFLOW_TRANSITIONS);
    // The products panel chooses a product's schema with the schema picker,
    // which offers the schemas the product may take.
    SetWorkflowSchemaChooser([](CMainFrame* frame, int64_t product_id, int64_t* schema_id) {
        CSelectWorkflowSchemaDialog picker(frame, product_id);
        const int64_t result = picker.DoModal();
        *schema_id = picker.GetRecordId();
        // The id is written whatever the dialog answered, so the caller has to test the returned
        // result before it uses the id.
        return result;
    });
}

/*
 * Adds workflow schemas to the products list: it loads them into a map, shows their names in the
 * schema column and lets a product be given another one. LoadRecords fills the map before the
 * products, and the display looks each name up in it by id. Both ways to a new schema, the command
 * and the adding of a product while just one schema exists, go through AssignSchema, which
 * compares with the server's product before it sends anything. The local record changes only after
 * the server stored the choice or the user took the server's version.
 */
#include "admin/catalogue/manage_products_panel.h"

#include "admin/catalogue/workflow_schema_chooser.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/shell/stored_record_merge.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/resources.h"

CBrixString CManageProductsDisplay::GetColumnText(const CKorvaneDataProduct& product,
                                                 int32_t column) {
    if (column != ProductCatalogue::kSchemaColumn) {
        return ProductCatalogue::ColumnText(product, column);
    }
    // The name is looked up at each call, so no row keeps a pointer to a schema that a reload of
    // the map would leave dangling.
    const CKorvaneDataWorkflowSchemaDefinition* schema =
        product.WorkflowSchemaID != -1 && schemas_ != nullptr
            ? schemas_->Find(product.WorkflowSchemaID)
            : nullptr;
    return schema != nullptr ? schema->Name : ui::Resources::String(IDS_NOT_SPECIFIED);
}

CManageProductsPanel::CManageProductsPanel(CMainFrame* frame) : CCataloguePanel(frame) {
    // The display keeps the address of the map itself, which stays the same when LoadRecords
    // empties and refills it.
    list_.SetSchemas(&schemas_);
}

void CManageProductsPanel::LoadRecords() {
    schemas_.RemoveAll();
    if (CMainFrame* frame = GetMainFrame()) {
        CWaitCursorScope wait(this);
        CBrixList list;
        frame->GetAdminInterface().GetWorkflowSchemas(list, -1);
        // Each schema is taken off the list as it enters the map; the loop ends at the null that
        // RemoveHead gives for an empty list.
        for (void* value = list.RemoveHead(); value != nullptr; value = list.RemoveHead()) {
            auto* schema = static_cast<CKorvaneDataWorkflowSchemaDefinition*>(value);
            schemas_.Insert(schema->ID, schema);
        }
    }
    // Runs last, so the schema names can be found when the products are shown, and runs even
    // without a frame.
    CCataloguePanel::LoadRecords();
}

void CManageProductsPanel::OnRecordAdded(CKorvaneDataProduct& product) {
    product.WorkflowSchemaMayChange = true;
    // With two or more schemas the choice is left to the user, and with none there is nothing to
    // assign. If AssignSchema fails, the product stays in the list with the schema it had.
    if (schemas_.GetCount() == 1) {
        AssignSchema(product, schemas_.First()->ID);
    }
}

bool CManageProductsPanel::AssignSchema(CKorvaneDataProduct& product, int64_t schema_id) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    const ui::WindowHandle self = GetHandle();
    // The product is sent whole: its name and description go as the server
    // holds them now, and another administrator's choice of schema since
    // the list was read is not overwritten unseen.
    COwnedRecords<CKorvaneDataProduct> products;
    const bool read = ProductCatalogue::List(frame->GetAdminInterface(), products.list());
    if (!IsWindowAlive(self)) {
        return false;
    }
    // Points into products, which must therefore live until the last use of current at the end of
    // the method.
    const CKorvaneDataProduct* current = nullptr;
    products.ForEach([&](CKorvaneDataProduct& each) {
        if (each.ID == product.ID) {
            current = &each;
        }
    });
    // Only a list that was really read proves that the product is gone. After a failed read
    // without a match, the merge and the update are skipped and the error box below is shown.
    if (read && current == nullptr) {
        frame->ReportRecordDeletedElsewhere(this, product.Name);
        return false;
    }
    int64_t chosen = schema_id;
    if (current != nullptr) {
        CStoredRecordMerge merge;
        // Compares the schema the row was read with, the one stored now and the one chosen. With 3
        // in the row, 5 on the server and 7 chosen, another administrator was faster: this is a
        // conflict and nothing is sent.
        merge.Field(product.WorkflowSchemaID, current->WorkflowSchemaID, &chosen);
        if (merge.HasConflict()) {
            if (frame->AskToLoadStoredRecord(this, current->Name) && IsWindowAlive(self)) {
                product.Name = current->Name;
                product.Description = current->Description;
                product.WorkflowSchemaID = current->WorkflowSchemaID;
                return true;
            }
            return false;
        }
    }
    const bool stored =
        current != nullptr && frame->GetAdminInterface().UpdateProduct(
                                  product.ID, current->Name, current->Description, chosen);
    // The product belongs to the panel's list, so it may be written only after this check.
    if (!IsWindowAlive(self)) {
        return false;
    }
    if (!stored) {
        frame->ShowMessageBox(this, ui::Resources::String(IDS_PRODUCT_ERROR), ui::MB_ICONERROR);
        return false;
    }
    product.Name = current->Name;
    product.Description = current->Description;
    product.WorkflowSchemaID = chosen;
    return true;
}

void CManageProductsPanel::OnSelectWorkflowSchema() {
    CMainFrame* frame = GetMainFrame();
    CKorvaneDataProduct* product = list_.GetFirstSelectedRecord();
    const CWorkflowSchemaChooser& choose = GetWorkflowSchemaChooser();
    if (frame == nullptr || product == nullptr || !choose) {
        return;
    }
    int64_t schema_id = -1;
    // Kept by value, since the chooser dispatches messages and the record may be replaced before
    // it returns.
    const int64_t product_id = product->ID;
    const ui::WindowHandle self = GetHandle();
    // Only OK with a schema changes anything: Cancel and the close box
    // leave the product as it is.
    if (choose(frame, product_id, &schema_id) != ui::IDOK || schema_id == -1 ||
        !IsWindowAlive(self) || (product = list_.FindRecord(product_id)) == nullptr) {
        return;
    }
    // True comes back only after the window was found alive, so the list can be used at once. The
    // name and description may have changed along with the schema, which is why the whole row is
    // rewritten.
    if (AssignSchema(*product, schema_id)) {
        list_.UpdateRow(*product);
        list_.AutoSizeColumn(0);
        list_.RelayoutRows();
    }
}

bool CManageProductsPanel::RunCommand(int32_t command) {
    if (command == ID_SELECT_WORKFLOW_SCHEMA) {
        OnSelectWorkflowSchema();
        return true;
    }
    return CCataloguePanel::RunCommand(command);
}

bool CManageProductsPanel::GetCommandState(int32_t command, bool* enabled) {
    if (command == ID_SELECT_WORKFLOW_SCHEMA) {
        const CKorvaneDataProduct* product = list_.GetFirstSelectedRecord();
        *enabled = GetWorkflowSchemaChooser() && product != nullptr &&
                   product->WorkflowSchemaMayChange;
        return true;
    }
    return CCataloguePanel::GetCommandState(command, enabled);
}

void CManageProductsPanel::ReleaseRecords() {
    CCataloguePanel::ReleaseRecords();
    schemas_.RemoveAll();
}

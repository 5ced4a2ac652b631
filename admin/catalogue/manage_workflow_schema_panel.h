#pragma once

#include <cstdint>
#include <memory>

#include "admin/catalogue/manage_workflow_base_panel.h"
#include "admin/catalogue/workflow_schema_pane.h"

// The schemas panel: the workflow schemas on the left, the schema display
// of the selected one on the right. Add makes a schema with its first item
// type; Edit renames (and leaves no row selected); Copy and Add select and
// show the new schema.
class CManageWorkflowSchemaPanel : public CManageWorkflowBasePanel<WorkflowSchemaCatalogue> {
public:
    explicit CManageWorkflowSchemaPanel(CMainFrame* frame);
    ~CManageWorkflowSchemaPanel() override;

    CWorkflowSchemaPane* GetSchemaPane() { return pane_.get(); }
    // Has the pane show the schema of the id.
    void ShowSchema(int64_t schema_id);
    // Has the pane rebuild the schema's tabs and select the item type's.
    void ShowSchemaItemType(int64_t schema_id, int64_t item_type_id);
    // Selects the first row and shows its schema.
    void SelectFirstAndShow();

    bool Create(ui::Window* parent, int32_t id) override;
    void OnListSelectionChanged() override;
    void OnListRowClicked() override { OnListSelectionChanged(); }

protected:
    bool CreatePane() override;
    ui::Window* GetPaneWindow() override;
    bool RunCommand(int32_t command) override;
    bool GetCommandState(int32_t command, bool* enabled) override;

private:
    void OnAddSchema();
    void OnCopySchema();
    // After an add or a copy: the list again, the new schema selected and
    // shown.
    void ShowNewSchema(int64_t id);

    std::unique_ptr<CWorkflowSchemaPane> pane_;
};

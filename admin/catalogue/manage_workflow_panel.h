#pragma once

#include <cstdint>
#include <memory>

#include "admin/catalogue/manage_workflow_base_panel.h"
#include "admin/catalogue/workflow_editor_pane.h"

// The workflows panel: the workflow definitions on the left, the diagram
// editor of the selected one on the right. Selecting a workflow opens it in
// the editor; leaving one with unsaved changes asks first (CanClose), and
// while the editor holds changes Add, Edit and Copy are greyed. Delete of
// the open workflow empties the editor.
class CManageWorkflowPanel : public CManageWorkflowBasePanel<WorkflowCatalogue> {
public:
    explicit CManageWorkflowPanel(CMainFrame* frame);
    ~CManageWorkflowPanel() override;

    CWorkflowEditorPane* GetEditor() { return editor_.get(); }
    bool OpenWorkflowInEditor(int64_t workflow_id);
    void CloseWorkflowInEditor(int64_t workflow_id);
    bool IsEditorModified() const;
    CKorvaneDataWorkflowDefinition* FindWorkflow(int64_t id) { return list_.FindRecord(id); }

    // The leave check: asks about the editor's unsaved changes; false keeps
    // the panel (and the open workflow).
    bool CanClose() override;
    bool Create(ui::Window* parent, int32_t id) override;
    void OnListSelectionChanged() override;
    void OnListRowClicked() override { OnListSelectionChanged(); }
    // Drops the editor's drag or half-drawn box or arrow.
    void OnListEscapeKey() override;

    void OnCopy();

protected:
    bool CreatePane() override;
    ui::Window* GetPaneWindow() override;
    bool RunCommand(int32_t command) override;
    bool GetCommandState(int32_t command, bool* enabled) override;

private:
    // Opens the selected workflow, or selects the open one again when the
    // leave check says no.
    void FollowSelection();
    // After an add or a copy: the new workflow listed, selected and open.
    void ShowNewWorkflow(int64_t id, const CBrixString& name, const CBrixString& description);

    std::unique_ptr<CWorkflowEditorPane> editor_;
    bool following_ = false;
};

#pragma once

#include <cstdint>
#include <map>

#include "admin/catalogue/workflow_editor_pane.h"
#include "admin/workflow_editor/diagram_pane_control.h"
#include "admin/workflow_editor/workflow_edit_control.h"
#include "admin/workflow_editor/workflow_editor_base.h"

class CManageWorkflowPanel;
class CPDFInterface;
namespace platform {
class PdfContent;
}  // namespace platform

// The right pane of the workflows panel: a tool bar, the drawing surface and
// its two scroll bars. It opens and closes the workflows the panel selects,
// saves the drawing (with the items of removed steps moved to the steps the
// administrator names) and publishes it as a PDF document.
class CWorkflowEditor : public CDiagramPaneControl,
                        public CWorkflowEditorBase,
                        public CWorkflowEditorPane {
public:
    CWorkflowEditor();
    ~CWorkflowEditor() override;

    // The pane seam.
    bool CreatePane(CManageWorkflowPanel* panel, int32_t id) override;
    ui::Window* GetPaneWindow() override { return this; }
    // False for -1 or a failed load, which leaves no workflow open.
    bool OpenWorkflow(int64_t workflow_id) override;
    // Empties the drawing and forgets the workflow, also an empty one.
    void CloseWorkflow() override;
    bool HasWorkflow() const override { return workflow_id_ != -1; }
    int64_t GetWorkflowId() const override { return workflow_id_; }
    bool IsModified() const override { return surface_.IsModified(); }
    // When removed steps hold items, asks where they go; false when the
    // administrator cancelled or named none.
    bool AssignDeletedSteps() override;
    bool HasUnreachableSteps() override { return surface_.HasUnreachableSteps(); }
    // Saves unless another administrator saved the workflow since it was
    // loaded (told, and offered their drawing): true when nothing is left
    // to save.
    bool SaveIfModified() override;
    void CancelPending() override { surface_.CancelPendingOperation(); }

    // The items of the removed steps to their new steps (255); true when
    // there was nothing to send. The removed steps are forgotten only once
    // this succeeded; a failure leaves the drawing modified.
    bool SendStepReassignments();
    void OnSaveWorkflow();
    bool DeleteSelectedEntity() override;
    void OnPublishToPDF();
    // The band of the five special steps from *y down; *y goes below it.
    void WriteSpecialStepLegend(CPDFInterface& pdf, platform::PdfContent* content, double* y);

    CWorkflowEditControl& GetSurface() { return surface_; }
    const std::map<int64_t, int64_t>& GetReassignments() const { return reassignments_; }
    void LayoutChildren();

    // CWorkflowEditorBase
    void RefreshView() override;

    ui::COLORREF GetBackgroundColour() override { return ui::RGB(255, 255, 255); }
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnHScroll(int32_t code, int32_t position, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t position, ui::Window* bar) override;
    bool LayoutInParent() override { return false; }

protected:
    bool IsCommandEnabled(int32_t command, bool* enabled) override;
    void RunCommand(int32_t command) override;

private:
    enum class StoredDrawing { kUnchanged, kChanged, kUnreadable };
    // Reads the stored drawing and compares it with the one this editor
    // loaded. When another administrator saved it meanwhile, says so and
    // offers to load theirs (the editor's changes are then dropped).
    StoredDrawing CheckStoredDrawing();
    CBrixString OpenWorkflowName();

    CManageWorkflowPanel* panel_ = nullptr;
    CWorkflowEditControl surface_;
    std::map<int64_t, int64_t> reassignments_;
};

// Has the workflows panel make a CWorkflowEditor as its right pane.
void RegisterWorkflowEditorPane();

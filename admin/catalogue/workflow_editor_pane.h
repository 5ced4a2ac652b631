#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/window.h"

class CMainFrame;
class CManageWorkflowPanel;

// The right pane of the workflows panel: the diagram editor of the
// workflow selected in the list. The panel knows it only through this
// interface; the diagram editor is made by the factory below.
class CWorkflowEditorPane {
public:
    virtual ~CWorkflowEditorPane() = default;

    // Makes the pane's window as a child of the panel, its owner.
    virtual bool CreatePane(CManageWorkflowPanel* panel, int32_t id) = 0;
    virtual ui::Window* GetPaneWindow() = 0;

    // Shows the workflow (its id), dropping any other.
    virtual bool OpenWorkflow(int64_t workflow_id) = 0;
    // Empties the drawing and forgets the open workflow.
    virtual void CloseWorkflow() = 0;
    virtual bool HasWorkflow() const = 0;
    // The open workflow's id; -1 for none.
    virtual int64_t GetWorkflowId() const = 0;
    virtual bool IsModified() const = 0;
    // Asks where the items of removed steps go; false when the
    // administrator cancelled.
    virtual bool AssignDeletedSteps() = 0;
    virtual bool HasUnreachableSteps() = 0;
    // Saves the open workflow when it has changes; false when saving failed.
    virtual bool SaveIfModified() = 0;
    // Drops a drag or a half-drawn box or arrow (the Escape key).
    virtual void CancelPending() = 0;
};

// Until the diagram editor is built into the program: a blank pane that
// remembers which workflow it shows and is never modified.
class CWorkflowEditorStandIn : public ui::Window, public CWorkflowEditorPane {
public:
    bool CreatePane(CManageWorkflowPanel* panel, int32_t id) override;
    ui::Window* GetPaneWindow() override { return this; }
    bool OpenWorkflow(int64_t workflow_id) override;
    void CloseWorkflow() override { workflow_id_ = -1; }
    bool HasWorkflow() const override { return workflow_id_ != -1; }
    int64_t GetWorkflowId() const override { return workflow_id_; }
    bool IsModified() const override { return false; }
    bool AssignDeletedSteps() override { return true; }
    bool HasUnreachableSteps() override { return false; }
    bool SaveIfModified() override { return true; }
    void CancelPending() override {}
    void OnPaint(ui::DC& dc) override;

private:
    int64_t workflow_id_ = -1;
};

using CWorkflowEditorFactory = std::function<std::unique_ptr<CWorkflowEditorPane>()>;
// An empty factory gives the stand-in again.
void SetWorkflowEditorFactory(CWorkflowEditorFactory factory);
std::unique_ptr<CWorkflowEditorPane> MakeWorkflowEditorPane();

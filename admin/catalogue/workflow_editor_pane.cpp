#include "admin/catalogue/workflow_editor_pane.h"

#include <utility>

#include "admin/catalogue/manage_workflow_panel.h"
#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/window_styles.h"

namespace {

// Built on first use, so it can be set even during static initialisation.
CWorkflowEditorFactory& Factory() {
    static CWorkflowEditorFactory factory;
    return factory;
}

}  // namespace

bool CWorkflowEditorStandIn::CreatePane(CManageWorkflowPanel* panel, int32_t id) {
    return CreateEx(panel, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 0, 0});
}

// An id of -1 is stored too, so a refused open also drops the previous workflow.
bool CWorkflowEditorStandIn::OpenWorkflow(int64_t workflow_id) {
    workflow_id_ = workflow_id;
    return workflow_id != -1;
}

void CWorkflowEditorStandIn::OnPaint(ui::DC& dc) {
    dc.FillSolidRect(GetClientRect(), ui::RGB(255, 255, 255));
}

void SetWorkflowEditorFactory(CWorkflowEditorFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CWorkflowEditorPane> MakeWorkflowEditorPane() {
    if (Factory()) {
        return Factory()();
    }
    return std::make_unique<CWorkflowEditorStandIn>();
}

/*
 * Provides a diagram that tests can fill with steps and transitions without opening an editor.
 * Each helper sets up an entity with this diagram as its owner, hands it over and returns a plain
 * pointer to it, so steps come before the transitions that join them.
 */
#include "admin/workflow_editor/tests/test_diagram.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/admin_resources.h"
#include "platform/ui/resources.h"

TestDiagram::TestDiagram(ui::Rect client) : client_(client) {
    context_.CreateForRect(client);
    font_ = ui::GetDialogFont();
    // The folder has to be set before the icons are loaded by id.
    ui::Resources::SetBitmapFolder(GetAdminBitmapFolder());
    images_.LoadFromBitmap(IDB_WORKFLOW_STEP_ICONS, 16);
}

bool TestDiagram::ScrollIntoView(const ui::Rect& drawing_rect) {
    // Requests are only recorded for tests to inspect; nothing scrolls.
    scrolled_into_view.push_back(drawing_rect);
    return false;
}

CWorkflowEditEntityStep* TestDiagram::AddStep(int64_t id, ui::Rect rect, const char* name) {
    auto step = std::make_unique<CWorkflowEditEntityStep>();
    step->SetOwner(this);
    step->SetStepId(id);
    step->SetDrawingRect(rect);
    step->UpdateScreenRect();
    step->SetName(CBrixString(name));
    step->MeasureName();
    // Taken before the move empties step; the caller gets null if InsertStep refuses it.
    CWorkflowEditEntityStep* placed = step.get();
    return InsertStep(std::move(step)) ? placed : nullptr;
}

CWorkflowEditEntityTransition* TestDiagram::Connect(CWorkflowEditEntityStep* source,
                                                    CWorkflowEditEntityStep* target,
                                                    const char* name) {
    auto transition = std::make_unique<CWorkflowEditEntityTransition>();
    transition->SetOwner(this);
    transition->SetSourceStep(source);
    transition->SetTargetStep(target);
    transition->SetName(CBrixString(name));
    // Both ends must be set before the transition registers with them.
    transition->RegisterWithSteps();
    transition->Route();
    CWorkflowEditEntityTransition* placed = transition.get();
    AddTransition(std::move(transition));
    return placed;
}

ui::Size TestDiagram::Measure(const char* text) {
    ui::Size size;
    GetTextExtent(CBrixString(text), &size);
    return size;
}

#include "admin/workflow_editor/tests/editor_fixture.h"

#include "admin/catalogue/workflow_editor_pane.h"
#include "admin/catalogue/workflow_schema_pane.h"
#include "admin/main/administrator_app.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_display.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "testing/patient_connections.h"

namespace {

constexpr char kReaderPassword[] = "Reader-Password-1";

}  // namespace

void EditorTest::SetUp() {
    AdminFrameTest::SetUp();
    RegisterAdminPanes();
    ASSERT_TRUE(StartServer());
    CreateFrame();
    LogInThroughDialog("admin", kAdminPassword);
    ASSERT_TRUE(frame_->IsLoggedIn());
    frame_->messages.clear();
    ASSERT_TRUE(frame_->GetAdminInterface().AddAdministrator("reader", kReaderPassword, true));
    auto reader = std::make_unique<PatientAdministrator>();
    reader->SetServerHost(CBrixString("127.0.0.1"));
    reader->SetServerPort(server_.AdministratorPort());
    ASSERT_EQ(reader->ConnectAndLogin("reader", kReaderPassword), kAdminLoginSucceeded);
    reader_ = std::move(reader);
}

void EditorTest::TearDown() {
    if (reader_) reader_->Disconnect();
    reader_.reset();
    AdminFrameTest::TearDown();
    SetWorkflowEditorFactory({});
    SetWorkflowSchemaPaneFactory({});
}

int64_t EditorTest::AddStep(const char* name) {
    int64_t id = -1;
    return reader_->AddWorkflowStep(name, "", &id) == 0 ? id : -1;
}

int64_t EditorTest::AddTransition(const char* name) {
    int64_t id = -1;
    return reader_->AddWorkflowTransition(name, "", &id) == 0 ? id : -1;
}

int64_t EditorTest::AddWorkflow(const char* name) {
    int64_t id = -1;
    return reader_->AddWorkflow(name, "", &id) == 0 ? id : -1;
}

CManageWorkflowPanel* EditorTest::OpenWorkflowsPanel(const std::string& workflow) {
    // Room for two steps side by side in the right pane.
    if (frame_->GetWindowRect().Width() < 1500) {
        frame_->MoveWindow(ui::Rect{0, 0, 1500, 950});
        ProcessEvents();
    }
    CMainDisplay& display = frame_->GetMainDisplay();
    // Another panel first: the workflows panel loads the catalogues as it
    // opens.
    if (!display.ShowPanel(ID_MANAGE_ITEM_TYPES) || !display.ShowPanel(ID_MANAGE_WORKFLOW)) {
        return nullptr;
    }
    ProcessEvents();
    auto* panel = dynamic_cast<CManageWorkflowPanel*>(display.GetCurrentPanel());
    if (panel == nullptr) return nullptr;
    CAdminListDisplay& list = panel->GetListDisplay();
    const int32_t row = FindRow(list, workflow);
    if (row < 0) return nullptr;
    list.DeselectAll();
    list.SelectRow(row);
    panel->OnListSelectionChanged();
    ProcessEvents();
    return panel;
}

CWorkflowEditor& EditorTest::EditorOf(CManageWorkflowPanel& panel) {
    return *dynamic_cast<CWorkflowEditor*>(panel.GetEditor());
}

int32_t EditorTest::FindRow(CAdminListDisplay& list, const std::string& name) {
    for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
        CBrixString text = list.GetEntryAt(row)->GetColumnText(0);
        if (name == text.GetAnsi()) return row;
    }
    return -1;
}

std::vector<std::string> EditorTest::ListedNames(CAdminListDisplay& list) {
    std::vector<std::string> names;
    for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
        CBrixString text = list.GetEntryAt(row)->GetColumnText(0);
        names.push_back(text.GetAnsi());
    }
    return names;
}

void EditorTest::PlaceStep(CWorkflowEditor& editor, ui::Point at, const std::string& name,
                           std::vector<std::string>* offered) {
    Press(editor, 4086);
    MouseMove(&editor.GetSurface(), at);
    auto answer = AnswerPicker<CSelectStepDialog>(name, offered);
    Click(&editor.GetSurface(), at);
    ProcessEvents();
}

void EditorTest::DrawArrow(CWorkflowEditor& editor, ui::Point from, ui::Point to,
                           const std::string& name, std::vector<std::string>* offered) {
    Press(editor, 4087);
    Click(&editor.GetSurface(), from);
    MouseMove(&editor.GetSurface(), to);
    auto answer = AnswerPicker<CSelectTransitionDialog>(name, offered);
    Click(&editor.GetSurface(), to);
    ProcessEvents();
}

void EditorTest::Press(CWorkflowEditor& editor, int32_t command) {
    ui::ToolBar* bar = editor.GetToolBar();
    ASSERT_NE(bar, nullptr);
    bar->UpdateCommands();
    ASSERT_TRUE(bar->IsButtonEnabled(command)) << command;
    bar->PressButton(command);
    ProcessEvents();
}

bool EditorTest::IsEnabled(CWorkflowEditor& editor, int32_t command) {
    ui::ToolBar* bar = editor.GetToolBar();
    if (bar == nullptr) return false;
    bar->UpdateCommands();
    return bar->IsButtonEnabled(command);
}

std::vector<SavedBox> EditorTest::SavedBoxes(int64_t workflow_id) {
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
    std::vector<SavedBox> boxes;
    if (!reader_->GetWorkflowDefinition(workflow_id, steps.list(), transitions.list())) {
        ADD_FAILURE() << "108 failed";
        return boxes;
    }
    steps.ForEach([&](CKorvaneDataWorkflowDefinitionStep& s) {
        boxes.push_back({s.StepID,
                         ui::Rect{s.DrawingCoordLeft, s.DrawingCoordTop, s.DrawingCoordRight,
                                  s.DrawingCoordBottom},
                         s.EntryStep, s.TerminalStep});
    });
    return boxes;
}

std::vector<std::vector<int64_t>> EditorTest::SavedArrows(int64_t workflow_id) {
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
    std::vector<std::vector<int64_t>> arrows;
    if (!reader_->GetWorkflowDefinition(workflow_id, steps.list(), transitions.list())) {
        return arrows;
    }
    transitions.ForEach([&](CKorvaneDataWorkflowDefinitionTransition& t) {
        arrows.push_back({t.SourceStepID, t.TargetStepID, t.TransitionID});
    });
    return arrows;
}

/*
 * Drives the administrator's frame as a user would and keeps a second way to the server beside it.
 * Helpers that make records or read drawings go through reader_, a separate administrator
 * connection, so their answers come from the server and not from the editor under test. The others
 * find rows, press tool bar commands and click on the drawing surface, then run the pending events
 * so that the effects are there for the caller. SetUp has to connect reader_ before these helpers
 * are used; maker_ is set only once MakeItemOf has logged its user in.
 */
#include "admin/workflow_editor/tests/editor_fixture.h"

#include "admin/catalogue/workflow_editor_pane.h"
#include "admin/catalogue/workflow_schema_pane.h"
#include "admin/main/administrator_app.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client_protocol/client_item_records.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_display.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "testing/patient_connections.h"

namespace {

// Used both to create the user and to log in as that user, so the two stay equal.
constexpr char kMakerPassword[] = "Maker-Password-1";

// ForEach visits the whole list, so the first id is kept by writing only while id is still -1: ids
// 7 and 9 give 7, an empty list gives -1.
template <class Record>
int64_t FirstIdOf(COwnedRecords<Record>& records) {
    int64_t id = -1;
    records.ForEach([&](Record& r) {
        if (id == -1) id = r.ID;
    });
    return id;
}

}  // namespace

// The base class comes first, as it sets up the frame and server the rest works with. The panes
// have to be registered before a panel is opened, since EditorOf counts on finding a
// CWorkflowEditor there.
void EditorTest::SetUp() {
    AdminFrameTest::SetUp();
    RegisterAdminPanes();
    reader_ = LogInWithSecondAdministrator();
    ASSERT_NE(reader_, nullptr);
}

// Both connections are closed before the base class tears down its own part. reader_ may be null
// here if SetUp failed to log in. The factories are set through free functions and would outlive
// the test, so they are emptied.
void EditorTest::TearDown() {
    maker_.reset();
    if (reader_) reader_->Disconnect();
    reader_.reset();
    AdminFrameTest::TearDown();
    SetWorkflowEditorFactory({});
    SetWorkflowSchemaPaneFactory({});
}

// The server answers 0 for success and hands the new id back through the pointer; any other answer
// becomes -1. AddTransition and AddWorkflow work the same way.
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

// Gives null as soon as a stage fails: a panel not shown, a current panel of another type, or no
// row with that name. The caller has to check before using EditorOf.
CManageWorkflowPanel* EditorTest::OpenWorkflowsPanel(const std::string& workflow) {
    // Room for two steps side by side in the right pane.
    if (frame_->GetWindowRect().Width() < 1500) {
        // Only a frame narrower than 1500 is resized; the events are run so that the panes take
        // their new sizes before anything is clicked.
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
    // Called after the row is selected, so that the panel finds the new selection; the events that
    // follow let the editor finish opening.
    panel->OnListSelectionChanged();
    ProcessEvents();
    return panel;
}

// The cast is not checked, so the panel must already hold a CWorkflowEditor as its editor.
CWorkflowEditor& EditorTest::EditorOf(CManageWorkflowPanel& panel) {
    return *dynamic_cast<CWorkflowEditor*>(panel.GetEditor());
}

// Compares the whole text of the first column, capitals included, and gives the first match as a
// display row, or -1 if there is none.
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

// The click opens the picker, so its answer has to be waiting before the click is made; armed
// afterwards, it would come too late.
void EditorTest::PlaceStep(CWorkflowEditor& editor, ui::Point at, const std::string& name,
                           std::vector<std::string>* offered) {
    Press(editor, 4086);
    MouseMove(&editor.GetSurface(), at);
    auto answer = AnswerPicker<CSelectStepDialog>(name, offered);
    Click(&editor.GetSurface(), at);
    ProcessEvents();
}

// The first click takes the source step and the second the target. Only the second opens the
// picker, so the answer is armed between them.
void EditorTest::DrawArrow(CWorkflowEditor& editor, ui::Point from, ui::Point to,
                           const std::string& name, std::vector<std::string>* offered) {
    Press(editor, 4087);
    Click(&editor.GetSurface(), from);
    MouseMove(&editor.GetSurface(), to);
    auto answer = AnswerPicker<CSelectTransitionDialog>(name, offered);
    Click(&editor.GetSurface(), to);
    ProcessEvents();
}

// The tool bar is brought up to date first, because a button's state may date from before the last
// change. A missing bar or a disabled button fails the test here, whereas IsEnabled just answers
// false.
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

// Reads the definition anew at each call. A failed read is recorded as a test failure, so the
// empty result is not mistaken for an empty drawing.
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

// The ids stand in the order SaveDrawing takes them, so arrows saved there can be compared
// directly with what comes back.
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

// Each arrow must hold three ids, as they are read by position without a check. The records are
// not deleted here but left to the COwnedRecords they are added to.
bool EditorTest::SaveDrawing(int64_t workflow_id,
                             const std::vector<std::pair<int64_t, ui::Rect>>& boxes,
                             const std::vector<std::vector<int64_t>>& arrows) {
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    for (const auto& [step_id, box] : boxes) {
        auto* record = new CKorvaneDataWorkflowDefinitionStep;
        record->WorkflowID = workflow_id;
        record->StepID = step_id;
        record->DrawingCoordLeft = box.left;
        record->DrawingCoordTop = box.top;
        record->DrawingCoordRight = box.right;
        record->DrawingCoordBottom = box.bottom;
        // True for the first box only, because the count is read before this record is added;
        // moving AddTail up would leave no entry step.
        record->EntryStep = steps.list().GetCount() == 0;
        // With boxes for Open and Done, Done is terminal. A single box is the entry step and not
        // also the terminal one.
        record->TerminalStep = boxes.size() > 1 && step_id == boxes.back().first;
        steps.list().AddTail(record);
    }
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> lines;
    for (const auto& arrow : arrows) {
        auto* record = new CKorvaneDataWorkflowDefinitionTransition;
        record->WorkflowID = workflow_id;
        record->SourceStepID = arrow[0];
        record->TargetStepID = arrow[1];
        record->TransitionID = arrow[2];
        lines.list().AddTail(record);
    }
    return reader_->SaveWorkflowDefinition(workflow_id, steps.list(), lines.list());
}

int64_t EditorTest::MakeItemIn(int64_t workflow_id) {
    COwnedRecords<CKorvaneDataItemType> types;
    reader_->GetItemTypes(types.list());
    const int64_t type_id = FirstIdOf(types);
    int64_t schema = -1, entry = -1;
    // The calls run from left to right and stop at the first failure, so schema holds its new id
    // before the second call uses it.
    if (reader_->AddWorkflowSchema("Item Schema", "", workflow_id, &schema) != 0 ||
        reader_->AddItemTypeToSchema(schema, workflow_id, type_id, &entry) != 0) {
        return -1;
    }
    return MakeItemOf(schema, type_id);
}

// Builds what an item needs in order: a product on the schema, a group with rights to that
// product, and a user in the group. Each stage uses ids from earlier ones, and a failure on the
// way gives -1. The fixed names are the reason for one use per test.
int64_t EditorTest::MakeItemOf(int64_t schema_id, int64_t item_type_id) {
    COwnedRecords<CKorvaneDataItemPriority> priorities;
    reader_->GetItemPriorities(priorities.list());
    int64_t product = -1, group_id = -1, user_id = -1;
    if (reader_->AddProduct("Item Product", "", &product) != 0 ||
        !reader_->UpdateProduct(product, "Item Product", "", schema_id) ||
        reader_->AddGroup("Makers", "", &group_id) != 0) {
        return -1;
    }
    CAdminDataGroup group;
    group.GroupID = group_id;
    group.Name = "Makers";
    CKorvaneUserRightsManager rights;
    rights.SetProductRights(product, 0);
    if (!reader_->SetGroupPolicy(group, rights) ||
        reader_->AddUser("maker", "Item Maker", kMakerPassword, &user_id) != 0 ||
        !reader_->SetUserGroup(user_id, group_id)) {
        return -1;
    }
    auto client = std::make_unique<PatientClient>();
    client->SetServerHost(CBrixString("127.0.0.1"));
    client->SetServerPort(server_.ClientPort());
    if (client->ConnectToServer("maker", kMakerPassword) != 0) return -1;
    // Kept only after a successful login, and held in the fixture so that the connection stays
    // open until TearDown.
    maker_ = std::move(client);
    CClientDataItem item;
    item.ProductID = product;
    item.ItemTypeID = item_type_id;
    item.ItemPriorityID = FirstIdOf(priorities);
    item.ItemCategoryID = -1;
    item.Summary = CBrixString("An item");
    return maker_->AddItem(item) == 0 ? item.ID : -1;
}

int32_t EditorTest::StepItemCount(int64_t workflow_id, int64_t step_id) {
    // Starts at -1 so that a call which sets nothing cannot pass for a step with 0 items.
    int32_t count = -1;
    reader_->GetStepItemCount(workflow_id, step_id, &count);
    return count;
}

/*
 * Exercises the schema pane, where each item type of a schema has a tab with an editor for its
 * workflow. SetUp stores the schema through the reader and OpenSchemasPanel brings it up; the
 * tests then act through tabs, tool bar, mouse and keyboard. Dialogs are handled by WhenOpen
 * callbacks, and message box answers are queued in the frame, both before the action that needs
 * them. Where a change should reach the server, the tests read it back through the reader as well
 * as from the display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/catalogue/manage_workflow_schema_panel.h"
#include "admin/catalogue/schema_entry_dialogs.h"
#include "admin/catalogue/select_item_type_dialog.h"
#include "admin/catalogue/step_notification_dialogs.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/ui/main_display.h"
#include "admin/workflow_editor/tests/editor_fixture.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "admin/workflow_editor/workflow_schema_display.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace {

constexpr int32_t kManageNotifications = 4097;
constexpr int32_t kAddItemType = 4095;
constexpr int32_t kDeleteItemType = 4096;

// Schema S1: Bug on WF1 (Open -> Done by Finish), Task on WF2.
class SchemaDisplayTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        open_ = AddStep("Open");
        done_ = AddStep("Done");
        const int64_t finish = AddTransition("Finish");
        wf1_ = AddWorkflow("WF1");
        wf2_ = AddWorkflow("WF2");
        ASSERT_TRUE(SaveDrawing(wf1_, {{open_, {20, 20, 95, 70}}, {done_, {220, 20, 295, 70}}},
                                {{open_, done_, finish}}));
        // WF2 has one step and no arrows, so a step count of 1 or 2 tells which workflow a tab has
        // loaded.
        ASSERT_TRUE(SaveDrawing(wf2_, {{done_, {20, 20, 95, 70}}}, {}));
        bug_ = AddItemType("Bug");
        task_ = AddItemType("Task");
        // Epic is left out of S1 so that there is a type to add.
        epic_ = AddItemType("Epic");
        int64_t entry = -1;
        ASSERT_EQ(reader_->AddWorkflowSchema("S1", "", wf1_, &schema_), 0);
        // Bug goes in before Task, and the tests rely on that order: tab 0 is Bug and tab 1 is
        // Task.
        ASSERT_EQ(reader_->AddItemTypeToSchema(schema_, wf1_, bug_, &entry), 0);
        ASSERT_EQ(reader_->AddItemTypeToSchema(schema_, wf2_, task_, &entry), 0);
        ASSERT_TRUE(OpenSchemasPanel());
    }

    int64_t AddItemType(const char* name) {
        CKorvaneDataItemType type;
        type.Name = CBrixString(name);
        int64_t id = -1;
        // Status 0 means success; any other result gives -1 in place of an id.
        return reader_->AddItemType(type, &id) == 0 ? id : -1;
    }

    // The schemas panel afresh with S1 shown.
    bool OpenSchemasPanel() {
        CMainDisplay& display = frame_->GetMainDisplay();
        if (frame_->GetWindowRect().Width() < 1500) {
            frame_->MoveWindow(ui::Rect{0, 0, 1500, 950});
            ProcessEvents();
        }
        // Showing the item types panel first makes the display leave the schemas panel, so that
        // coming back shows changes made through the reader meanwhile.
        if (!display.ShowPanel(ID_MANAGE_ITEM_TYPES) ||
            !display.ShowPanel(ID_MANAGE_WORKFLOW_SCHEMAS)) {
            return false;
        }
        ProcessEvents();
        panel_ = dynamic_cast<CManageWorkflowSchemaPanel*>(display.GetCurrentPanel());
        if (panel_ == nullptr) return false;
        CAdminListDisplay& list = panel_->GetListDisplay();
        // Earlier selections are dropped so that S1 is the only selected row, then the panel is
        // told of the change directly.
        list.DeselectAll();
        list.SelectRow(FindRow(list, "S1"));
        panel_->OnListSelectionChanged();
        ProcessEvents();
        // The cast is also the check: no pane, or a pane of another kind, gives null and the call
        // fails. panel_ and display_ are replaced on every call, so fetch editors and surfaces
        // again after it.
        display_ = dynamic_cast<CWorkflowSchemaWorkflowDisplay*>(panel_->GetSchemaPane());
        return display_ != nullptr;
    }
    CWorkflowSchemaWorkflowManager& Manager() { return display_->GetManager(); }
    // The index follows tab order and must be below the number of entries. Removing a type moves
    // the later ones down by one.
    CWorkflowSchemaWorkflowEditor& TabEditor(size_t index) {
        return Manager().GetEntries()[index]->editor;
    }
    bool Enabled(int32_t command) {
        ui::ToolBar* bar = display_->GetToolBar();
        // The enabled state is refreshed before it is read; otherwise the button could still show
        // the state from before the last action.
        bar->UpdateCommands();
        return bar->IsButtonEnabled(command);
    }
    void Run(int32_t command) {
        // A disabled command is not pressed. The ASSERT leaves only Run, so the calling test
        // continues after the failure.
        ASSERT_TRUE(Enabled(command)) << command;
        display_->GetToolBar()->PressButton(command);
        ProcessEvents();
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (const auto& entry : Manager().GetEntries()) {
            CBrixString caption = Manager().GetTabCaption(entry->tab_id);
            captions.push_back(caption.GetAnsi());
        }
        return captions;
    }

    CManageWorkflowSchemaPanel* panel_ = nullptr;
    CWorkflowSchemaWorkflowDisplay* display_ = nullptr;
    int64_t open_ = -1, done_ = -1, wf1_ = -1, wf2_ = -1;
    int64_t bug_ = -1, task_ = -1, epic_ = -1, schema_ = -1;
};

TEST_F(SchemaDisplayTest, TabsLoadTheirWorkflowWhenFirstShownUnderACentredTitle) {
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Bug", "Task"}));
    EXPECT_TRUE(TabEditor(0).HasWorkflow());
    EXPECT_EQ(TabEditor(0).GetSurface().GetSteps().size(), 2u);
    EXPECT_FALSE(TabEditor(1).HasWorkflow()) << "WF2 waits for its tab";

    // The title and the line under it.
    CWorkflowSchemaWorkflowEditor& editor = TabEditor(0);
    const QImage image = Grab(&editor);
    KeepImage(image, "bug_tab");
    const ui::Rect content = editor.GetContentRect();
    // Sampled in the middle and 3 pixels from the right end, so a line that stops short fails. x
    // counts from the left edge of the image.
    EXPECT_EQ(PixelAt(image, content.Width() / 2, content.top + 41), ui::RGB(169, 177, 184));
    EXPECT_EQ(PixelAt(image, content.Width() - 3, content.top + 41), ui::RGB(169, 177, 184));
    // Ink on both sides of the centre, none near the edges of the band.
    int32_t left_ink = 0, right_ink = 0, edge_ink = 0;
    // Only the band above the line is scanned, rows 2 to 37 below the top, and any pixel that is
    // not pure white counts as ink. In a content 1000 wide, x from 0 to 19 and from 980 to 999 is
    // edge, 20 to 499 is left and 500 to 979 is right. A title pushed to one side would leave ink
    // in an edge or none in one half.
    for (int32_t y = content.top + 2; y < content.top + 38; ++y) {
        for (int32_t x = 0; x < content.Width(); ++x) {
            if (PixelAt(image, x, y) == ui::RGB(255, 255, 255)) continue;
            if (x < 20 || x >= content.Width() - 20) ++edge_ink;
            else if (x < content.Width() / 2) ++left_ink;
            else ++right_ink;
        }
    }
    EXPECT_GT(left_ink, 0);
    EXPECT_GT(right_ink, 0);
    EXPECT_EQ(edge_ink, 0);
    EXPECT_EQ(editor.GetWorkflowName(), CBrixString("WF1"));

    Manager().SelectTab(Manager().GetEntries()[1]->tab_id);
    ProcessEvents();
    EXPECT_TRUE(TabEditor(1).HasWorkflow());
    EXPECT_EQ(TabEditor(1).GetSurface().GetSteps().size(), 1u);
}

TEST_F(SchemaDisplayTest, ItemTypesAreRemovedAndAddedFromTheToolBar) {
    // Delete Item Type acts on the current tab, so Task's tab is selected first.
    Manager().SelectTab(Manager().GetEntries()[1]->tab_id);
    ProcessEvents();
    frame_->answers = {ui::IDYES};
    Run(kDeleteItemType);
    ASSERT_FALSE(frame_->messages.empty());
    EXPECT_EQ(frame_->messages[0].text,
              "Are you sure you want to delete the item type 'Task' from the schema 'S1'?");
    EXPECT_EQ(frame_->messages[0].flags, 20u);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Bug"}));
    EXPECT_FALSE(Enabled(kDeleteItemType)) << "the last item type stays";
    COwnedRecords<CKorvaneDataWorkflowSchemaDefinition> schemas;
    reader_->GetWorkflowSchemas(schemas.list(), -1);
    // Starting at -1 keeps a schema that was not found apart from one with no entries.
    int32_t entries = -1;
    schemas.ForEach([&](CKorvaneDataWorkflowSchemaDefinition& s) {
        if (s.ID == schema_) entries = s.Entries.GetCount();
    });
    EXPECT_EQ(entries, 1) << "the server removed Task's entry";

    // Add Item Type offers what S1 lacks; the new type's tab is selected.
    std::vector<std::string> offered;
    auto add = WhenOpen<CAddItemTypeToSchemaDialog>([&](CAddItemTypeToSchemaDialog& dialog) {
        // The inner watch is set before the choose command below, which opens the picker, and it
        // lasts until the outer callback returns.
        auto pick = WhenOpen<CSelectItemTypeDialog>([&](CSelectItemTypeDialog& picker) {
            CAdminListDisplay& list = picker.GetList();
            WaitUntil([&] { return list.GetDisplayCount() > 0; });
            offered = ListedNames(list);
            list.SelectRow(FindRow(list, "Epic"));
            picker.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        dialog.OnCommand(IDC_CHOOSE_ITEM_TYPE, ui::BN_CLICKED);
        dialog.ChooseWorkflow(wf1_);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // If OK did not close the dialog, it is cancelled here, so that the checks below report
        // the failure instead of the dialog staying open.
        if (dialog.IsWindow() && dialog.GetResult() == -1) {
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        }
    });
    Run(kAddItemType);
    add.reset();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Bug"), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Epic"), 1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Bug", "Epic"}));
    ASSERT_NE(Manager().GetCurrentEntry(), nullptr);
    EXPECT_EQ(Manager().GetCurrentEntry()->item_type_name, CBrixString("Epic"));
    // Task is outside S1 again after the deletion above, so there is still a type to add.
    EXPECT_TRUE(Enabled(kAddItemType));

    // Every item type in S1: nothing more to add.
    COwnedRecords<CKorvaneDataItemType> types;
    reader_->GetItemTypes(types.list());
    // Bug and Epic are skipped because S1 has them already; the rest, Task included, go in through
    // the reader. The display learns of them only when the panel is opened again.
    types.ForEach([&](CKorvaneDataItemType& type) {
        int64_t entry = -1;
        if (type.ID != bug_ && type.ID != epic_) {
            reader_->AddItemTypeToSchema(schema_, wf2_, type.ID, &entry);
        }
    });
    ASSERT_TRUE(OpenSchemasPanel());
    EXPECT_FALSE(Enabled(kAddItemType));
}

// The display offers Delete Item Type by the in-use value it read; an item
// made since keeps the entry on the server, and the message says why.
TEST_F(SchemaDisplayTest, AnItemTypeThatItemsUseIsKeptWithAMessageThatSaysSo) {
    Manager().SelectTab(Manager().GetEntries()[1]->tab_id);
    ProcessEvents();
    // The item is made after the display was loaded, so the command is still enabled and Run can
    // press it.
    ASSERT_NE(MakeItemOf(schema_, task_), -1);
    // Two boxes come up in turn: Yes answers the question, OK closes the refusal.
    frame_->answers = {ui::IDYES, ui::IDOK};
    Run(kDeleteItemType);
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text,
              "The item type 'Task' cannot be deleted from the schema 'S1'.\n\n"
              "There are items that are using it.");
    EXPECT_EQ(frame_->messages[1].flags, 16u);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Bug", "Task"}));
    COwnedRecords<CKorvaneDataWorkflowSchemaDefinition> schemas;
    reader_->GetWorkflowSchemas(schemas.list(), -1);
    int32_t entries = -1;
    schemas.ForEach([&](CKorvaneDataWorkflowSchemaDefinition& s) {
        if (s.ID == schema_)
            entries = s.Entries.GetCount();
    });
    EXPECT_EQ(entries, 2) << "the server kept Task's entry";
}

TEST_F(SchemaDisplayTest, ADoubleClickedStepOpensItsRulesAndShowsItsMarker) {
    CWorkflowSchemaWorkflowEditControl& surface = TabEditor(0).GetSurface();
    // An arrow does nothing.
    ASSERT_EQ(surface.GetTransitions().size(), 1u);
    // The arrow is hit through the centre of its label, which stays right wherever the route
    // places it.
    const ui::Rect label = surface.GetTransitions()[0]->GetLabelRect();
    DoubleClick(&surface, {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    ProcessEvents();
    EXPECT_EQ(FindOpenDialog<CManageNotificationsDialog>(), nullptr);
    EXPECT_FALSE(Enabled(kManageNotifications));

    std::string caption;
    auto rules = WhenOpen<CManageNotificationsDialog>([&](CManageNotificationsDialog& dialog) {
        CBrixString text = dialog.GetWindowText();
        caption = text.GetAnsi();
        auto add = WhenOpen<CAddNotificationDialog>([&](CAddNotificationDialog& d) {
            d.OnCommand(IDC_NOTIFY_BY_EMAIL, ui::BN_CLICKED);
            d.SetDlgItemText(IDC_NOTIFY_EMAIL_ADDRESS, CBrixString("x@localhost"));
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
            if (d.IsWindow() && d.GetResult() == -1) d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
        dialog.OnAdd();
        ProcessEvents();
        // Cancel closes the list of rules without undoing the added one, as HasStepNotifications
        // confirms below.
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    // The middle of Open's box: (20 + 95) / 2 is 57 and (20 + 70) / 2 is 45.
    DoubleClick(&surface, {57, 45});
    ProcessEvents();
    rules.reset();
    EXPECT_EQ(caption, "Manage Notifications for Open");
    const CWorkflowEditEntityStep& open = *surface.GetSteps()[0];
    EXPECT_TRUE(open.HasNotificationMarker());
    // The marker belongs to the step that has the rule; Done, in the same workflow, stays without
    // one.
    EXPECT_FALSE(surface.GetSteps()[1]->HasNotificationMarker());
    EXPECT_TRUE(reader_->HasStepNotifications(schema_, wf1_, bug_, open_));
    EXPECT_TRUE(Enabled(kManageNotifications)) << "Open stays selected";
}

// With the keyboard alone: the arrows select a step (the arrows between
// steps are passed over), Manage Notifications follows, and Enter opens the
// step's rules as a double click does.
TEST_F(SchemaDisplayTest, TheArrowsSelectAStepAndEnterOpensItsRules) {
    CWorkflowSchemaWorkflowEditControl& surface = TabEditor(0).GetSurface();
    surface.SetFocus();
    ProcessEvents();
    EXPECT_FALSE(Enabled(kManageNotifications));
    Key(Qt::Key_Right, Qt::NoModifier, &surface);
    ASSERT_NE(surface.GetSelection(), nullptr);
    EXPECT_EQ(surface.GetSelection(), surface.GetSteps()[0].get()) << "Open reads first";
    EXPECT_TRUE(Enabled(kManageNotifications));
    // From Open, the second press reaches Done and the third wraps back to Open. If the arrow
    // Finish took a turn, three presses would end on Done instead.
    Key(Qt::Key_Right, Qt::NoModifier, &surface);
    Key(Qt::Key_Right, Qt::NoModifier, &surface);
    EXPECT_EQ(surface.GetSelection(), surface.GetSteps()[0].get()) << "round past Done";

    std::string caption;
    auto rules = WhenOpen<CManageNotificationsDialog>([&](CManageNotificationsDialog& dialog) {
        CBrixString text = dialog.GetWindowText();
        caption = text.GetAnsi();
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    // Enter acts on the selected step, so the selection has to be back on Open for the caption
    // checked below.
    Key(Qt::Key_Return, Qt::NoModifier, &surface);
    ProcessEvents();
    rules.reset();
    EXPECT_EQ(caption, "Manage Notifications for Open");
}

}  // namespace

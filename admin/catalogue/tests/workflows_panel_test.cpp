/*
 * Drives the workflows panel inside a real frame, with a TestEditor in place of the graph editor.
 * A test queues replies in frame_->answers, acts on the list or sends the panel a command, and
 * then reads the outcome from frame_->messages, the list's selection and the editor's counters.
 * Records made through the fixture's own connection reach the list only when the panel is opened
 * again or refreshed. The splitter tests cover where the divider is placed, limited and stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "admin/catalogue/copy_record_dialog.h"
#include "admin/catalogue/manage_workflow_panel.h"
#include "admin/catalogue/tests/workflow_fixture.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/ui/main_display.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/messages.h"

namespace workflows_panel_test {

constexpr uint32_t kSaveQuestionFlags = 19;
constexpr uint32_t kErrorFlags = 16;

// The editor as the panel sees it, with its answers set by the test.
class TestEditor : public CWorkflowEditorStandIn {
public:
    bool IsModified() const override { return modified; }
    bool AssignDeletedSteps() override { return assigned; }
    bool HasUnreachableSteps() override { return unreachable; }
    // Clearing the flag matters as much as counting: an editor that still reported changes after a
    // save would bring the question up again.
    bool SaveIfModified() override {
        ++saves;
        modified = false;
        return true;
    }
    void CancelPending() override { ++cancels; }

    // The defaults describe an editor with nothing to save, so a test that leaves them alone can
    // change workflows without being asked.
    bool modified = false;
    bool assigned = true;
    bool unreachable = false;
    int saves = 0;
    int cancels = 0;
};

// Installs the test editor around the whole life of the frame and gathers the steps that the tests
// share.
class WorkflowsPanelTest : public WorkflowTest {
protected:
    void SetUp() override {
        // The factory has to be set before the base class logs in, because the log-in already
        // shows the workflows panel and that panel needs its editor.
        SetWorkflowEditorFactory([] { return std::make_unique<TestEditor>(); });
        WorkflowTest::SetUp();
    }
    void TearDown() override {
        WorkflowTest::TearDown();
        // Reset last, after the base class has torn down, so that the test editor does not carry
        // over into tests that run later.
        SetWorkflowEditorFactory({});
    }
    // The log-in shows the workflows panel already.
    CManageWorkflowPanel* OpenPanel() {
        CMainDisplay& display = frame_->GetMainDisplay();
        // Opening is skipped when the panel is already current. The cast gives null if another
        // panel is showing, which callers check with ASSERT_NE.
        if (display.GetCurrentCommand() != ID_MANAGE_WORKFLOW) {
            Open(ID_MANAGE_WORKFLOW);
        }
        return dynamic_cast<CManageWorkflowPanel*>(display.GetCurrentPanel());
    }
    static TestEditor& Editor(CManageWorkflowPanel& panel) {
        // The result of the cast is not checked, so this may be used only on a panel whose editor
        // came from the factory set in SetUp.
        return *dynamic_cast<TestEditor*>(panel.GetEditor());
    }
    // Copies the selected workflow under the name; the dialog is cancelled
    // when it stays open.
    void Copy(CManageWorkflowPanel& panel, const std::string& name) {
        // The command runs the dialog, and the second function acts on it while it is open. A
        // refused name leaves the dialog up with its result still -1, and without the cancel below
        // the command would not return.
        WhileOpen<CCopyRecordDialog>([&] { panel.OnCommand(ID_COPY_WORKFLOW, 0); },
                                     [&](CCopyRecordDialog& dialog) {
                                         dialog.SetDlgItemText(IDC_NEW_WORKFLOW_NAME,
                                                               CBrixString(name.c_str()));
                                         dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                         if (dialog.IsWindow() && dialog.GetResult() == -1) {
                                             dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                                         }
                                     });
        ProcessEvents();
    }
    static void Pick(CAdminListDisplay& list, const std::string& name) {
        // The old selection is dropped first so that the picked row ends up as the only one
        // selected.
        list.DeselectAll();
        list.SelectRow(FindRow(list, name));
    }
    static int64_t RowId(CAdminListDisplay& list, const std::string& name) {
        auto* row = dynamic_cast<CAdminListEntry*>(list.GetEntryAt(FindRow(list, name)));
        return row != nullptr ? row->GetRecordId() : -1;
    }
    static std::string OpenName(CManageWorkflowPanel& panel) {
        // Goes by the id the editor holds, not by the selected row, so a test can tell when the
        // list and the editor disagree. An id without a record gives an empty name.
        const auto* record = panel.FindWorkflow(panel.GetEditor()->GetWorkflowId());
        if (record == nullptr) return "";
        CBrixString name = record->Name;
        return name.GetAnsi();
    }
};

TEST_F(WorkflowsPanelTest, AddedAndCopiedWorkflowsOpenAndDeletingTheOpenOneEmptiesTheEditor) {
    CManageWorkflowPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    EXPECT_TRUE(panel->GetEditor()->HasWorkflow()) << "the first workflow opens with the panel";

    FillNamedDialog([&] { panel->OnCommand(ID_ADD_WORKFLOW, 0); }, "WF1", "");
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"WF1"});
    EXPECT_EQ(OpenName(*panel), "WF1");
    EXPECT_TRUE(frame_->messages.empty());

    // WF1 is both the source and the new name, so the server has a duplicate to refuse. The
    // messages are cleared afterwards so that the next check sees only those of the WF2 copy.
    Copy(*panel, "WF1");
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The workflow 'WF1' already exists.");
    EXPECT_EQ(frame_->messages[0].flags, kErrorFlags);
    frame_->messages.clear();
    Copy(*panel, "WF2");
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"WF2"});
    EXPECT_EQ(OpenName(*panel), "WF2");
    EXPECT_EQ(WorkflowNames().size(), static_cast<size_t>(list.GetDisplayCount()));

    // The reply is queued before the command because the question is asked and answered inside
    // OnCommand.
    frame_->answers.push_back(ui::IDYES);
    panel->OnCommand(ID_DELETE_WORKFLOW, 0);
    EXPECT_EQ(FindRow(list, "WF2"), -1);
    EXPECT_FALSE(panel->GetEditor()->HasWorkflow());
    frame_->messages.clear();

    // Used by a schema: greyed, and the key gets the server's refusal.
    const int64_t wf1 = RowId(list, "WF1");
    // The schema is added over the other connection, so the panel's list does not show the use
    // until F5 reloads it.
    ASSERT_NE(AddSchema("Uses WF1", wf1), -1);
    ASSERT_TRUE(WaitForActive(frame_.get()));
    list.SetFocus();
    Key(Qt::Key_F5, Qt::NoModifier, &list);
    Pick(list, "WF1");
    EXPECT_EQ(list.GetEntryAt(FindRow(list, "WF1"))->GetImage(), 2);
    EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(ID_DELETE_WORKFLOW));
    frame_->answers.push_back(ui::IDYES);
    // The toolbar button is disabled, but the key still leads to the question and on to the
    // server. That makes two messages: the question, answered with Yes, and then the refusal.
    Key(Qt::Key_Delete, Qt::NoModifier, &list);
    ProcessEvents();
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[0].text,
              "Are you sure you want to delete the workflow definition 'WF1'?");
    EXPECT_EQ(frame_->messages[1].text,
              "The workflow 'WF1' cannot be deleted.\n\nThere are workflow schemas that are "
              "using it.");
    EXPECT_GE(FindRow(list, "WF1"), 0);
    EXPECT_EQ(OpenName(*panel), "WF1") << "a refused delete leaves the editor as it was";
}

// What the leave check answers for each reply to its questions: whether
// the selection moves to the other workflow, and whether the editor saved.
TEST_F(WorkflowsPanelTest, UnsavedChangesAreAskedAboutBeforeAnotherWorkflowOpens) {
    ASSERT_NE(AddWorkflow("WF1"), -1);
    ASSERT_NE(AddWorkflow("WF2"), -1);
    // One row for each path through the leave check. For example, Yes then Cancel with unreachable
    // steps asks two questions, keeps WF1 and saves nothing, while Yes with assigned false asks
    // one question and stops at the assignment.
    struct Case {
        const char* label;
        std::vector<int32_t> answers;
        bool assigned;
        bool unreachable;
        size_t questions;
        bool moves;
        int saves;
    } cases[] = {
        {"cancel stays", {ui::IDCANCEL}, true, false, 1, false, 0},
        {"no drops the changes", {ui::IDNO}, true, false, 1, true, 0},
        {"yes saves", {ui::IDYES}, true, false, 1, true, 1},
        {"yes with orphaned steps asks again", {ui::IDYES, ui::IDYES}, true, true, 2, true, 1},
        {"orphaned steps, cancel stays", {ui::IDYES, ui::IDCANCEL}, true, true, 2, false, 0},
        {"yes, then a cancelled assignment stays", {ui::IDYES}, false, false, 1, false, 0},
    };
    // Leaves the workflows panel, so that OpenPanel makes a new one in each round, with WF1 and
    // WF2 in its list and an editor whose save count starts at 0.
    Open(ID_MANAGE_WORKFLOW_STEPS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CManageWorkflowPanel* panel = OpenPanel();
        ASSERT_NE(panel, nullptr);
        CAdminListDisplay& list = panel->GetListDisplay();
        // The new editor has no changes yet, so this selection asks nothing. The flags are set
        // only after it.
        Pick(list, "WF1");
        ASSERT_EQ(OpenName(*panel), "WF1");
        TestEditor& editor = Editor(*panel);
        editor.modified = true;
        editor.assigned = c.assigned;
        editor.unreachable = c.unreachable;
        // The flag was set directly on the test editor, which tells nobody, so the toolbar has to
        // be refreshed by hand.
        panel->UpdateToolBarState();
        for (int32_t command : {ID_ADD_WORKFLOW, ID_EDIT_WORKFLOW, ID_COPY_WORKFLOW}) {
            EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(command)) << command;
        }
        frame_->messages.clear();
        frame_->answers.assign(c.answers.begin(), c.answers.end());

        Pick(list, "WF2");
        ASSERT_EQ(frame_->messages.size(), c.questions);
        EXPECT_EQ(frame_->messages[0].text,
                  "The workflow 'WF1' has been modified and not saved.\n\nDo you want to save "
                  "your changes?");
        EXPECT_EQ(frame_->messages[0].flags, kSaveQuestionFlags);
        if (c.questions > 1) {
            // The first 57 characters end at the \"n\" of the compared text, so the rest of the
            // message is left open.
            EXPECT_EQ(frame_->messages[1].text.substr(0, 57),
                      "The workflow 'WF1' contains one or more steps that have n");
            EXPECT_EQ(frame_->messages[1].flags, kSaveQuestionFlags);
        }
        const std::string expected = c.moves ? "WF2" : "WF1";
        EXPECT_EQ(OpenName(*panel), expected);
        EXPECT_EQ(SelectedNames(list), std::vector<std::string>{expected});
        EXPECT_EQ(editor.saves, c.saves);
        // The panel is left alone while it still holds the changes.
        editor.modified = !c.moves;
        editor.assigned = true;
        // One No is queued for the question that leaving brings when WF1 is still open with its
        // changes. Without it a round that stayed could not move on.
        frame_->answers.assign({ui::IDNO});
        Open(ID_MANAGE_WORKFLOW_STEPS);
    }
}

TEST_F(WorkflowsPanelTest, TheSplitterKeepsItsPlaceAndLimits) {
    frame_->MoveWindow(ui::Rect{0, 0, 1400, 900});
    ProcessEvents();
    Open(ID_MANAGE_WORKFLOW_STEPS);
    // A section of its own: the panel the log-in showed stored its place.
    frame_->GetAdministratorOptions()->SelectUser("splitter");
    CManageWorkflowPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    CSplitterWindow& splitter = panel->GetSplitter();
    const ui::Rect content = panel->GetContentRect();
    const int32_t width = panel->GetClientRect().Width();
    ASSERT_GT(content.Width(), 600) << "the frame leaves room for both panes";
    EXPECT_EQ(splitter.GetPosition(), width / 2) << "nothing stored: the middle";
    EXPECT_EQ(splitter.minimum, content.left + 250);
    EXPECT_EQ(splitter.maximum, content.right - 300);

    // Dragged past either limit, the layout brings it back to the limit.
    for (const auto& [placed, kept] : {std::pair{content.left + 10, content.left + 250},
                                       std::pair{content.right - 10, content.right - 300}}) {
        // SetPosition only moves the divider. The message is what tells the panel of a drag and
        // makes it apply the limits.
        splitter.SetPosition(placed);
        panel->OnMessage(ui::kMsgSplitterMoved, static_cast<uint64_t>(placed), splitter.GetDlgCtrlID());
        EXPECT_EQ(splitter.GetPosition(), kept);
        const ui::Rect list = panel->GetListDisplay().GetWindowRect();
        EXPECT_LE(list.Width(), kept - content.left) << "the list ends at the splitter";
    }

    // Closing stores the right pane's width and the height.
    splitter.SetPosition(content.left + 400);
    panel->LayoutChildren();
    const int32_t height = panel->GetClientRect().Height();
    Open(ID_MANAGE_WORKFLOW_STEPS);
    int32_t pane = 0;
    int32_t stored_height = 0;
    ASSERT_TRUE(frame_->GetAdministratorOptions()->GetPaneSize(57, &pane, &stored_height));
    // The width is measured from the divider to the panel's right edge: with a client width of
    // 1300 and content.left at 0, a divider at 400 stores 900.
    EXPECT_EQ(pane, width - (content.left + 400));
    EXPECT_EQ(stored_height, height);
    // A stored width of the whole panel or more: at its least position.
    frame_->GetAdministratorOptions()->SetPaneSize(57, width + 5, height);
    panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSplitter().GetPosition(), content.left + 250);
}

// The panel made while the frame is still small takes its place again as
// the frame grows to its size, until the user drags the splitter.
TEST_F(WorkflowsPanelTest, TheSplitterFollowsTheFrameToItsSize) {
    frame_->MoveWindow(ui::Rect{0, 0, 800, 580});
    ProcessEvents();
    Open(ID_MANAGE_WORKFLOW_STEPS);
    frame_->GetAdministratorOptions()->SelectUser("growing");
    CManageWorkflowPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    frame_->MoveWindow(ui::Rect{0, 0, 1400, 900});
    ProcessEvents();
    CSplitterWindow& splitter = panel->GetSplitter();
    EXPECT_EQ(splitter.GetPosition(), panel->GetClientRect().Width() / 2);

    // At 60 past the middle the divider is still inside both limits after the frame shrinks to
    // 1300. Neither a limit nor a return to the middle could give the expected position by chance.
    const int32_t dragged = splitter.GetPosition() + 60;
    splitter.SetPosition(dragged);
    // This message marks the position as the user's own. From here on a resize must leave it where
    // it is.
    panel->OnMessage(ui::kMsgSplitterMoved, static_cast<uint64_t>(dragged), splitter.GetDlgCtrlID());
    frame_->MoveWindow(ui::Rect{0, 0, 1300, 900});
    ProcessEvents();
    EXPECT_EQ(splitter.GetPosition(), dragged) << "the user's place stays";
}

TEST_F(WorkflowsPanelTest, EscapeInTheListCancelsTheEditorsPendingDrawing) {
    CManageWorkflowPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    ASSERT_TRUE(WaitForActive(frame_.get()));
    list.SetFocus();
    Key(Qt::Key_Escape, Qt::NoModifier, &list);
    ProcessEvents();
    // The key was sent to the list, so a count of 1 shows that the panel passed it on to the
    // editor exactly once.
    EXPECT_EQ(Editor(*panel).cancels, 1);
    EXPECT_TRUE(panel->GetEditor()->HasWorkflow()) << "the workflow stays open";
}

}  // namespace workflows_panel_test

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/workflow_editor/tests/editor_fixture.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "platform/ui/messages.h"

namespace {

constexpr int32_t kSave = 4089;
constexpr int32_t kAddStep = 4086;
constexpr int32_t kAddTransition = 4087;
constexpr int32_t kDelete = 4084;

// The workflow editor driven by keys alone: WF1 open, the steps Open, Done
// and Review and the transition Finish in the catalogue.
class DiagramKeysTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        open_ = AddStep("Open");
        done_ = AddStep("Done");
        review_ = AddStep("Review");
        finish_ = AddTransition("Finish");
        workflow_ = AddWorkflow("WF1");
        ASSERT_NE(workflow_, -1);
        panel_ = OpenWorkflowsPanel("WF1");
        ASSERT_NE(panel_, nullptr);
    }
    CWorkflowEditor& Editor() { return EditorOf(*panel_); }
    CWorkflowEditControl& Surface() { return Editor().GetSurface(); }
    void PressKey(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Key(qt_key, modifiers, &Surface());
        ProcessEvents();
    }
    // Add Step, the step chosen in its picker, Enter: placed where there is room.
    void PlaceStepByKeys(const std::string& name) {
        Press(Editor(), kAddStep);
        auto answer = AnswerPicker<CSelectStepDialog>(name);
        PressKey(Qt::Key_Return);
    }
    // Add Transition: the arrows choose the source, Enter takes it, then
    // the target; the picker names the transition.
    void DrawTransitionByKeys(const std::string& name) {
        Press(Editor(), kAddTransition);
        PressKey(Qt::Key_Right);
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Right);
        auto answer = AnswerPicker<CSelectTransitionDialog>(name);
        PressKey(Qt::Key_Return);
    }
    std::string SelectedName() {
        CWorkflowEditEntityBase* selected = Surface().GetSelection();
        if (selected == nullptr) return "(none)";
        CBrixString name = selected->GetName();
        return name.GetAnsi();
    }

    CManageWorkflowPanel* panel_ = nullptr;
    int64_t open_ = -1, done_ = -1, review_ = -1, finish_ = -1, workflow_ = -1;
};

TEST_F(DiagramKeysTest, StepsAndATransitionArePlacedSelectedEditedAndSavedByKeys) {
    PlaceStepByKeys("Open");
    PlaceStepByKeys("Done");
    ASSERT_EQ(Surface().GetSteps().size(), 2u);
    const ui::Rect first = Surface().GetSteps()[0]->GetScreenRect();
    const ui::Rect second = Surface().GetSteps()[1]->GetScreenRect();
    EXPECT_TRUE(first.Intersect(second).IsEmpty()) << "each step in a spot of its own";
    EXPECT_TRUE(Surface().GetClientRect().Contains({second.left, second.top})) << "placed in view";

    DrawTransitionByKeys("Finish");
    ASSERT_EQ(Surface().GetTransitions().size(), 1u);

    // Tab visits the steps as read, then the transition, then leaves.
    Surface().SetFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        PressKey(Qt::Key_Tab);
        visited.push_back(SelectedName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Open", "Done", "Finish"}));
    PressKey(Qt::Key_Tab);
    EXPECT_FALSE(Surface().HasFocus()) << "Tab past the last entity goes on";
    Surface().SetFocus();
    PressKey(Qt::Key_Left);
    EXPECT_EQ(SelectedName(), "Done") << "the arrows go round";

    // Enter edits the selected step: Done exchanged for Review.
    {
        auto answer = AnswerPicker<CSelectStepDialog>("Review");
        PressKey(Qt::Key_Return);
    }
    EXPECT_EQ(SelectedName(), "Review");
    Press(Editor(), kSave);
    EXPECT_EQ(SavedArrows(workflow_),
              (std::vector<std::vector<int64_t>>{{open_, review_, finish_}}));
    const std::vector<SavedBox> boxes = SavedBoxes(workflow_);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].box.Intersect(boxes[1].box).IsEmpty());
}

TEST_F(DiagramKeysTest, ShiftF10OffersTheToolBarsCommandsAndDeleteTakesTheSelection) {
    PlaceStepByKeys("Open");
    PlaceStepByKeys("Done");
    DrawTransitionByKeys("Finish");
    ASSERT_EQ(Surface().GetTransitions().size(), 1u);

    // The menu under the selected transition runs the chosen command (Yes
    // to each delete question).
    frame_->answers = {ui::IDYES, ui::IDYES};
    PressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(SelectedName(), "Finish");
    const int32_t menus = Scripted().menus_tracked;
    Scripted().QueueMenuChoice(kDelete);
    PressKey(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(Scripted().menus_tracked, menus + 1);
    EXPECT_TRUE(Surface().GetTransitions().empty());

    // Delete on a selected step deletes it.
    PressKey(Qt::Key_Right);
    ASSERT_EQ(SelectedName(), "Open");
    PressKey(Qt::Key_Delete);
    ASSERT_EQ(Surface().GetSteps().size(), 1u);
    CBrixString left = Surface().GetSteps()[0]->GetName();
    EXPECT_EQ(std::string(left.GetAnsi()), "Done");
}

}  // namespace

/*
 * Takes a step that still holds an item out of a drawing, saves, and checks both what the editor
 * shows and what was stored. SetUp builds the workflow and its item and opens the editor;
 * DeleteReview then leaves the drawing modified, and Save presses the save command while a
 * callback plays the user in the assignment dialog. Results are read from the surface and again
 * from the saved boxes and item counts, so a change that reaches one side alone fails. The last
 * test opens a drawing that places one step twice.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "admin/catalogue/step_mapping_dialog.h"
#include "admin/workflow_editor/tests/editor_fixture.h"
#include "foundation/text/brix_optimized_map.h"
#include "platform/ui/messages.h"

namespace removed_steps_test {

constexpr int32_t kSave = 4089;
constexpr int32_t kDelete = 4084;
constexpr int32_t kAddStep = 4086;

// WF1 drawn Open -> Review -> Done with an item in Review, open in the
// editor.
class RemovedStepsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        open_ = AddStep("Open");
        review_ = AddStep("Review");
        done_ = AddStep("Done");
        const int64_t start = AddTransition("Start");
        const int64_t finish = AddTransition("Finish");
        workflow_ = AddWorkflow("WF1");
        ASSERT_TRUE(SaveDrawing(workflow_,
                                {{open_, {20, 20, 95, 70}},
                                 {review_, {220, 20, 295, 70}},
                                 {done_, {420, 20, 495, 70}}},
                                {{open_, review_, start}, {review_, done_, finish}}));
        ASSERT_NE(MakeItemIn(workflow_), -1);
        // The new item starts in Open; this mapping from open_ to review_ brings it to Review,
        // which the count of 1 below confirms.
        CBrixOptimizedMap move;
        move.SetAt64(open_, review_);
        ASSERT_TRUE(reader_->SendStepMapping(move));
        move.RemoveAllAndFreeValues();
        ASSERT_EQ(StepItemCount(workflow_, review_), 1);
        panel_ = OpenWorkflowsPanel("WF1");
        ASSERT_NE(panel_, nullptr);
        ASSERT_EQ(Editor().GetSurface().GetSteps().size(), 3u);
    }
    CWorkflowEditor& Editor() { return EditorOf(*panel_); }

    // Deletes Review from the drawing, answering Yes.
    void DeleteReview() {
        // The middle of Review's box: (220 + 295) / 2 is 257 and (20 + 70) / 2 is 45.
        Click(&Editor().GetSurface(), {257, 45});
        frame_->answers = {ui::IDYES};
        Press(Editor(), kDelete);
        ASSERT_FALSE(frame_->messages.empty());
        EXPECT_EQ(frame_->messages.back().text, "Are you sure you want to delete the step 'Review'?");
        EXPECT_EQ(frame_->messages.back().flags, 36u);
        ASSERT_EQ(Editor().GetSurface().GetSteps().size(), 2u);
        EXPECT_TRUE(Editor().GetSurface().GetTransitions().empty()) << "its arrows go with it";
        // Cleared so that index 0 in later checks means the first message raised after the
        // deletion.
        frame_->messages.clear();
    }

    // Saves, answering Yes to the orphans question; the assignment dialog
    // gets act.
    void Save(const std::function<void(CManageStepMappingDialog&)>& act) {
        frame_->answers = {ui::IDYES};
        bool shown = false;
        auto watch = WhenOpen<CManageStepMappingDialog>([&](CManageStepMappingDialog& dialog) {
            shown = true;
            act(dialog);
        });
        Press(Editor(), kSave);
        ProcessEvents();
        EXPECT_TRUE(shown) << "the assignment dialog";
    }

    static void AssignToDone(CManageStepMappingDialog& dialog, int64_t done) {
        CAdminListDisplay& list = dialog.GetList();
        // The rows can arrive after the dialog opens, so selecting row 0 has to wait for them.
        ASSERT_TRUE(WaitUntil([&] { return list.GetDisplayCount() > 0; }));
        ASSERT_EQ(list.GetDisplayCount(), 1);
        EXPECT_EQ(ListedNames(list)[0], "Review");
        list.SelectRow(0);
        dialog.AssignSelected(done);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    }

    CManageWorkflowPanel* panel_ = nullptr;
    int64_t open_ = -1, review_ = -1, done_ = -1, workflow_ = -1;
};

TEST_F(RemovedStepsTest, TheItemsOfARemovedStepMoveToTheStepNamedForThem) {
    DeleteReview();
    // Cancelled: nothing is sent, the drawing stays modified.
    Save([](CManageStepMappingDialog& dialog) {
        dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    EXPECT_TRUE(Editor().IsModified());
    // The surface is down to two steps by now; three stored boxes show that the cancelled save
    // wrote nothing.
    EXPECT_EQ(SavedBoxes(workflow_).size(), 3u);
    EXPECT_EQ(StepItemCount(workflow_, review_), 1);

    Save([&](CManageStepMappingDialog& dialog) {
        // The picker offers the steps the workflow keeps.
        const std::set<int64_t>& excluded = dialog.GetExcludedSteps();
        EXPECT_EQ(excluded.count(review_), 1u);
        EXPECT_EQ(excluded.count(open_), 0u);
        EXPECT_EQ(excluded.count(done_), 0u);
        AssignToDone(dialog, done_);
    });
    ASSERT_FALSE(frame_->messages.empty());
    // The messages are not cleared between the two saves, so index 0 is the first one since
    // DeleteReview, not the latest.
    EXPECT_EQ(frame_->messages[0].flags, 19u) << "Done is out of reach now";
    EXPECT_FALSE(Editor().IsModified());
    const std::vector<SavedBox> boxes = SavedBoxes(workflow_);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].step_id, open_);
    EXPECT_EQ(boxes[1].step_id, done_);
    EXPECT_EQ(StepItemCount(workflow_, review_), 0);
    EXPECT_EQ(StepItemCount(workflow_, done_), 1);
    EXPECT_TRUE(Editor().GetSurface().GetRemovedSteps().empty());
}

TEST_F(RemovedStepsTest, AFailedMoveKeepsTheDrawingModifiedAndTheRemovedStep) {
    DeleteReview();
    Save([&](CManageStepMappingDialog& dialog) {
        // Someone else empties Review meanwhile: the move finds nothing.
        CBrixOptimizedMap away;
        away.SetAt64(review_, open_);
        EXPECT_TRUE(reader_->SendStepMapping(away));
        away.RemoveAllAndFreeValues();
        AssignToDone(dialog, done_);
    });
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text, "An error occurred saving the workflow 'WF1'.");
    EXPECT_EQ(frame_->messages[1].flags, 16u);
    EXPECT_TRUE(Editor().IsModified());
    EXPECT_TRUE(IsEnabled(Editor(), kSave));
    // The removed step is remembered after the failure, so the next save still deals with it.
    EXPECT_EQ(Editor().GetSurface().GetRemovedSteps(), (std::set<int64_t>{review_}));

    // Review is empty now: the next save asks nothing more and goes through.
    frame_->messages.clear();
    frame_->answers = {ui::IDYES};
    // Pressed directly, because Save expects the assignment dialog and would fail when none opens.
    Press(Editor(), kSave);
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_TRUE(Editor().GetSurface().GetRemovedSteps().empty());
}

TEST_F(RemovedStepsTest, ADrawingWithARepeatedStepLeavesNoWorkflowOpen) {
    const int64_t other = AddWorkflow("Doubled");
    ASSERT_TRUE(SaveDrawing(other, {{open_, {20, 20, 95, 70}}, {open_, {220, 20, 295, 70}}}, {}));
    // Storing the repeated step succeeds and gives two boxes; it is the editor that declines to
    // open the drawing.
    EXPECT_EQ(SavedBoxes(other).size(), 2u);
    panel_ = OpenWorkflowsPanel("Doubled");
    ASSERT_NE(panel_, nullptr);
    EXPECT_FALSE(Editor().HasWorkflow());
    EXPECT_TRUE(Editor().GetSurface().GetSteps().empty());
    EXPECT_FALSE(IsEnabled(Editor(), kAddStep));
    EXPECT_FALSE(IsEnabled(Editor(), kSave));
}

}  // namespace removed_steps_test

/*
 * Drives the workflow editor as an administrator would, with clicks, keys and commands, and
 * compares what it shows with what the server stored. The fixture fills the catalogue and opens
 * WF1; tests then draw on the surface or store a drawing directly and open the panel again.
 * Prompts are recorded in frame_->messages and answered from frame_->answers, which has to be
 * filled before the command that asks. After reopening, panel_ must take the new panel, because
 * Editor() and Surface() go through it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/workflow_editor/tests/editor_fixture.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "testing/database_dump.h"

namespace {

constexpr int32_t kSave = 4089;
constexpr int32_t kAddStep = 4086;
constexpr int32_t kAddTransition = 4087;
constexpr int32_t kEdit = 4085;
constexpr int32_t kDelete = 4084;
constexpr int32_t kTerminal = 4094;
// The commands that mark the selected step. They are enabled and greyed together, so the tests go
// through them as one group; kTerminal is among them.
constexpr int32_t kSpecialSteps[] = {4091, 4092, 4093, 4090, 4094};

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// WF1 with the steps Open, Done and Review and the transition Finish in
// the catalogue, its editor open on the panel.
class WorkflowEditorTest : public EditorTest {
protected:
    // The catalogue entries come before the panel, so the editor opens with them in place. A
    // failed ASSERT here keeps the test body from running, which protects the tests from a null
    // panel_ and from a surface too small for clicks at (300,100).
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
        ASSERT_EQ(Editor().GetWorkflowId(), workflow_);
        const ui::Rect surface = Editor().GetSurface().GetClientRect();
        ASSERT_GT(surface.Width(), 400);
        ASSERT_GT(surface.Height(), 200);
    }
    // Looks the editor up through panel_ on each call, so it follows a reopened panel; panel_ must
    // not be null.
    CWorkflowEditor& Editor() { return EditorOf(*panel_); }
    CWorkflowEditControl& Surface() { return Editor().GetSurface(); }

    // Open at (100,100) and Done at (300,100), joined by Finish.
    void DrawOpenToDone() {
        PlaceStep(Editor(), {100, 100}, "Open");
        PlaceStep(Editor(), {300, 100}, "Done");
        // Arrows are drawn from box centre to box centre; the points are the ones the steps were
        // placed at.
        DrawArrow(Editor(), {100, 100}, {300, 100}, "Finish");
        ASSERT_EQ(Surface().GetTransitions().size(), 1u);
    }

    CManageWorkflowPanel* panel_ = nullptr;
    int64_t open_ = -1, done_ = -1, review_ = -1, finish_ = -1, workflow_ = -1;
};

// Goes the whole way round: draw, save, read the stored rows, reopen, exchange a step, save again.
// Later parts build on the stored state of earlier ones, so the order of the blocks matters.
TEST_F(WorkflowEditorTest, ADrawnWorkflowIsSavedReopenedAndEdited) {
    EXPECT_FALSE(IsEnabled(Editor(), kAddTransition)) << "no steps yet";
    std::vector<std::string> offered;
    PlaceStep(Editor(), {100, 100}, "Open");
    // `offered` receives the names the step picker listed, which shows that Open, already drawn,
    // has been left out.
    PlaceStep(Editor(), {300, 100}, "Done", &offered);
    EXPECT_FALSE(Holds(offered, "Open")) << "a drawn step is not offered again";
    EXPECT_TRUE(Holds(offered, "Done"));
    DrawArrow(Editor(), {100, 100}, {300, 100}, "Finish");
    // Selects Done first, since the terminal mark goes to the selected step.
    Click(&Surface(), {300, 100});
    Press(Editor(), kTerminal);
    // Cleared so that the check below sees only what the save itself asks.
    frame_->messages.clear();
    Press(Editor(), kSave);
    EXPECT_TRUE(frame_->messages.empty()) << "every step reachable: nothing asked";
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_FALSE(IsEnabled(Editor(), kSave));

    const std::vector<SavedBox> boxes = SavedBoxes(workflow_);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].step_id, open_);
    // A new box is 75 x 50 about the click: 100 - 37 = 63 on the left, 63 + 75 = 138 on the right,
    // and 25 above and below.
    EXPECT_EQ(boxes[0].box, (ui::Rect{63, 75, 138, 125}));
    // Open was never marked by a command; being placed first made it the entry step. Done is
    // terminal only because of the command above.
    EXPECT_TRUE(boxes[0].entry);
    EXPECT_FALSE(boxes[0].terminal);
    EXPECT_EQ(boxes[1].step_id, done_);
    EXPECT_EQ(boxes[1].box, (ui::Rect{263, 75, 338, 125}));
    EXPECT_FALSE(boxes[1].entry);
    EXPECT_TRUE(boxes[1].terminal);
    // Each row is source step, target step, transition.
    EXPECT_EQ(SavedArrows(workflow_), (std::vector<std::vector<int64_t>>{{open_, done_, finish_}}));

    // Reopened, the arrow runs between the facing sides.
    panel_ = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel_, nullptr);
    ASSERT_EQ(Surface().GetTransitions().size(), 1u);
    const CWorkflowEditEntityTransition& arrow = *Surface().GetTransitions()[0];
    // The end points stand 4 pixels off the boxes, 138 + 4 and 263 - 4, at the height of the
    // centres, not at the points clicked while drawing.
    EXPECT_EQ(arrow.GetStartPoint(), (ui::Point{142, 100}));
    EXPECT_EQ(arrow.GetEndPoint(), (ui::Point{259, 100}));
    EXPECT_FALSE(Editor().IsModified());

    // Open exchanged for Review keeps its centre in a 74-pixel box; Open's
    // items would be asked about.
    Click(&Surface(), {100, 100});
    // Has to be in place before Edit is pressed, as the picker opens during that press; it is
    // released afterwards so that it answers no later dialog.
    auto answer = AnswerPicker<CSelectStepDialog>("Review");
    Press(Editor(), kEdit);
    answer.reset();
    // The exchanged step's id is kept until the save, which empties the set.
    EXPECT_EQ(Surface().GetRemovedSteps(), (std::set<int64_t>{open_}));
    Press(Editor(), kSave);
    const std::vector<SavedBox> edited = SavedBoxes(workflow_);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[1].step_id, review_);
    // The new box takes 37 pixels on either side of the centre at 100, hence 137 where the placed
    // box had 138.
    EXPECT_EQ(edited[1].box, (ui::Rect{63, 75, 137, 125}));
    EXPECT_TRUE(Surface().GetRemovedSteps().empty()) << "forgotten once saved";
    // The arrow stays with the box: its source is now Review, its target and transition are
    // unchanged.
    EXPECT_EQ(SavedArrows(workflow_),
              (std::vector<std::vector<int64_t>>{{review_, done_, finish_}}));
}

// A drawing brought back to what is stored is no change: a step moved and
// moved back, saved, leaves every stored record (its id among it) as it
// was, the narrower stored box of a long name shown wider too; a step moved
// for good is stored at its new place, and the untouched box as stored.
TEST_F(WorkflowEditorTest, ASaveOfTheStoredDrawingRewritesNothing) {
    // Its name needs more than 75 pixels, but it is stored below in a box of just 75, so the shown
    // and the stored widths differ from the start.
    const int64_t awaiting = AddStep("Awaiting Customer Reply");
    ASSERT_TRUE(SaveDrawing(workflow_,
                            {{open_, {63, 75, 138, 125}}, {awaiting, {263, 75, 338, 125}}},
                            {{open_, awaiting, finish_}}));
    // Reads the definition back as plain rows, record ids included: rows deleted and written again
    // with the same content would still compare unequal. Sorting makes the comparison independent
    // of the order in which they are read.
    const auto stored = [&] {
        COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
        COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
        EXPECT_TRUE(reader_->GetWorkflowDefinition(workflow_, steps.list(), transitions.list()));
        std::vector<std::vector<int64_t>> rows;
        steps.ForEach([&](CKorvaneDataWorkflowDefinitionStep& s) {
            rows.push_back({s.ID, s.StepID, s.DrawingCoordLeft, s.DrawingCoordTop,
                            s.DrawingCoordRight, s.DrawingCoordBottom});
        });
        transitions.ForEach([&](CKorvaneDataWorkflowDefinitionTransition& t) {
            rows.push_back({t.ID, t.TransitionID, t.SourceStepID, t.TargetStepID});
        });
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const auto before = stored();
    // Covers the whole database, so that a write outside the two definition tables is noticed too.
    const auto dump = [&] {
        DatabaseDump dumped = DumpServerDatabase(server_.DatabaseFolder());
        EXPECT_TRUE(dumped.ok) << dumped.error;
        return dumped;
    };
    const DatabaseDump stored_before = dump();
    panel_ = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel_, nullptr);
    // The second drag starts where the first one left the box, at (100,180), and takes it back to
    // its stored place.
    Drag(&Surface(), {100, 100}, {100, 180});
    ProcessEvents();
    Drag(&Surface(), {100, 180}, {100, 100});
    ProcessEvents();
    ASSERT_EQ(Surface().FindStep(open_)->GetDrawingRect(), (ui::Rect{63, 75, 138, 125}));
    // Either outcome is accepted: the editor may see that nothing changed, or still count as
    // modified and save. In both cases the stored rows and the dump must come out the same.
    if (Editor().IsModified())
        Press(Editor(), kSave);
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(DescribeDifferences(CompareDumps(stored_before, dump())), "(no difference)");

    // The smallest change: a changed drawing replaces the graph's rows (its
    // two steps and the arrow, the moved box's place among them; read back
    // below) and touches nothing else.
    const DatabaseDump unmoved = dump();
    // A fresh dump was taken just above, so the differences below belong to this one move.
    Drag(&Surface(), {100, 100}, {100, 180});
    ProcessEvents();
    Press(Editor(), kSave);
    const std::vector<DumpDifference> changes = CompareDumps(unmoved, dump());
    EXPECT_EQ(
        DifferenceOutline(changes),
        (std::vector<std::string>{"+KorvaneWorkflowDefStep", "+KorvaneWorkflowDefStep",
                                  "+KorvaneWorkflowDefTransition", "-KorvaneWorkflowDefStep",
                                  "-KorvaneWorkflowDefStep", "-KorvaneWorkflowDefTransition"}))
        << DescribeDifferences(changes);
    const std::vector<SavedBox> boxes = SavedBoxes(workflow_);
    ASSERT_EQ(boxes.size(), 2u);
    // Picks the boxes by step id, not by position, because the rows have been written again.
    const SavedBox& open = boxes[0].step_id == open_ ? boxes[0] : boxes[1];
    // Down by 80: 75 + 80 = 155 and 125 + 80 = 205; left and right stay.
    EXPECT_EQ(open.box, (ui::Rect{63, 155, 138, 205}));
    const SavedBox& awaiting_box = boxes[0].step_id == awaiting ? boxes[0] : boxes[1];
    EXPECT_EQ(awaiting_box.box, (ui::Rect{263, 75, 338, 125})) << "the untouched box as stored";
}

// A name wider than the 75-pixel box widens the box about its centre, with
// 12 pixels either side, wherever the name is set: a placed step, an
// exchanged one, and one read from a narrower stored box.
TEST_F(WorkflowEditorTest, ABoxIsAsWideAsItsStepsName) {
    const int64_t awaiting = AddStep("Awaiting Customer Reply");
    const int64_t approval = AddStep("Awaiting Final Approval");
    const int64_t stored = AddWorkflow("WF2");
    // Stored directly, so that the box is narrower than the editor would have made it.
    ASSERT_TRUE(SaveDrawing(stored, {{awaiting, {100, 20, 175, 70}}}, {}));
    // Checks one box against its name: text width plus 24, height 50, centre within one pixel of
    // `centre_x`. The pixel of slack is for halving an odd sum; the box read from 100 to 175 has
    // its centre at 137.5 and is checked against 137.
    const auto expect_fitted = [&](int64_t step_id, int32_t centre_x, const char* how) {
        SCOPED_TRACE(how);
        const CWorkflowEditEntityStep* step = Surface().FindStep(step_id);
        ASSERT_NE(step, nullptr);
        const ui::Rect box = step->GetScreenRect();
        const int32_t name_width = step->GetTextExtent().cx;
        // Guards the test itself: with a text of 51 pixels or less the box would keep its 75 and
        // nothing would be widened.
        EXPECT_GT(name_width + 24, 75) << "a name wider than a new box";
        EXPECT_EQ(box.Width(), name_width + 24);
        EXPECT_LE(std::abs((box.left + box.right) / 2 - centre_x), 1);
        EXPECT_EQ(box.Height(), 50);
    };

    panel_ = OpenWorkflowsPanel("WF2");
    ASSERT_NE(panel_, nullptr);
    expect_fitted(awaiting, 137, "read from a 75-pixel box");

    panel_ = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel_, nullptr);
    PlaceStep(Editor(), {150, 100}, "Awaiting Customer Reply");
    expect_fitted(awaiting, 150, "placed");
    PlaceStep(Editor(), {350, 100}, "Open");
    EXPECT_EQ(Surface().FindStep(open_)->GetScreenRect().Width(), 75) << "a short name keeps it";

    Click(&Surface(), {350, 100});
    auto answer = AnswerPicker<CSelectStepDialog>("Awaiting Final Approval");
    Press(Editor(), kEdit);
    answer.reset();
    // The box was placed for the short name Open and has to widen about the same centre when the
    // longer name arrives.
    expect_fitted(approval, 350, "exchanged");
}

// Follows the enabled commands through one selection after another, then the rules for arrows.
// Each block starts from the selection and drawing left by the one before, so blocks cannot be
// reordered freely.
TEST_F(WorkflowEditorTest, CommandsFollowTheSelectionAndArrowsFollowTheRules) {
    PlaceStep(Editor(), {100, 100}, "Open");
    // Even with the step selected these commands stay grey while it is the only one drawn; a
    // second step is needed as well.
    Click(&Surface(), {100, 100});
    for (int32_t command : kSpecialSteps) {
        EXPECT_FALSE(IsEnabled(Editor(), command)) << command << " with one step";
    }
    PlaceStep(Editor(), {300, 100}, "Done");
    DrawArrow(Editor(), {100, 100}, {300, 100}, "Finish");
    Click(&Surface(), {100, 100});
    for (int32_t command : kSpecialSteps) {
        EXPECT_TRUE(IsEnabled(Editor(), command)) << command << " with a step selected";
    }
    // The arrow's label selected.
    const ui::Rect label = Surface().GetTransitions()[0]->GetLabelRect();
    // The label rectangle is centred on the curve's middle, so its own middle is a sure place to
    // hit the arrow.
    Click(&Surface(), {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    ASSERT_NE(Surface().GetSelection(), nullptr);
    EXPECT_EQ(Surface().GetSelection()->GetKind(), CWorkflowEditEntityBase::kTransition);
    for (int32_t command : kSpecialSteps) {
        EXPECT_FALSE(IsEnabled(Editor(), command)) << command << " with an arrow selected";
    }
    EXPECT_TRUE(IsEnabled(Editor(), kEdit));

    // While placing, Edit and Delete are grey.
    Press(Editor(), kAddStep);
    EXPECT_FALSE(IsEnabled(Editor(), kEdit));
    EXPECT_FALSE(IsEnabled(Editor(), kDelete));
    // Escape ends the placing and leaves nothing selected, the clean start the next block needs.
    Key(Qt::Key_Escape, Qt::NoModifier, &Surface());
    EXPECT_EQ(Surface().GetSelection(), nullptr);

    // A second Open -> Done is refused: Done does not take it.
    Press(Editor(), kAddTransition);
    Click(&Surface(), {100, 100});
    Click(&Surface(), {300, 100});
    // Gives a picker the chance to open, so that the pending check below means the second click
    // was refused and not merely still waiting.
    ProcessEvents();
    EXPECT_TRUE(Surface().IsSelectionPending()) << "still drawing, no picker";
    EXPECT_EQ(Surface().GetTransitions().size(), 1u);
    // Escape from the list cancels the half-drawn arrow.
    panel_->GetListDisplay().SetFocus();
    Key(Qt::Key_Escape, Qt::NoModifier, &panel_->GetListDisplay());
    ProcessEvents();
    EXPECT_EQ(Surface().GetSelection(), nullptr);

    // Done -> Open is allowed; Finish, already drawn between them, is not
    // offered.
    std::vector<std::string> offered;
    DrawArrow(Editor(), {300, 100}, {100, 100}, "", &offered);
    // Shows that the picker did open and list something; without it the next check would hold for
    // an empty list too.
    EXPECT_FALSE(offered.empty());
    EXPECT_FALSE(Holds(offered, "Finish"));
    EXPECT_EQ(Surface().GetTransitions().size(), 1u) << "the picker was cancelled";
}

// With no arrow drawn, Done cannot be reached from Open, so the save asks first. No keeps the
// drawing modified and stores nothing; Yes stores both boxes unconnected.
TEST_F(WorkflowEditorTest, AnUnconnectedStepIsAskedAboutBeforeSaving) {
    PlaceStep(Editor(), {100, 100}, "Open");
    PlaceStep(Editor(), {300, 100}, "Done");
    frame_->answers = {ui::IDNO};
    Press(Editor(), kSave);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].flags, 19u);
    EXPECT_NE(frame_->messages[0].text.find("'WF1' contains one or more steps"), std::string::npos);
    EXPECT_TRUE(Editor().IsModified());
    EXPECT_TRUE(SavedBoxes(workflow_).empty()) << "No sends nothing";

    frame_->answers = {ui::IDYES};
    Press(Editor(), kSave);
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_EQ(SavedBoxes(workflow_).size(), 2u);
}

// Two administrators on one workflow: a save over the other one's save is
// told before anything is sent, and overwrites nothing; Yes loads the
// stored drawing, which then saves as usual. Saving again alone is never
// taken for another administrator's change.
TEST_F(WorkflowEditorTest, ASaveOverAnotherAdministratorsSaveIsToldAndOverwritesNothing) {
    // The first half saves twice without reloading: after its own save the editor must take the
    // new stored state as its starting point, or the second save would look like a conflict.
    DrawOpenToDone();
    frame_->messages.clear();
    Press(Editor(), kSave);
    Click(&Surface(), {300, 100});
    Press(Editor(), kTerminal);
    ASSERT_TRUE(Editor().IsModified());
    Press(Editor(), kSave);
    EXPECT_TRUE(frame_->messages.empty()) << "its own saves are no one else's";
    EXPECT_FALSE(Editor().IsModified());

    // The other administrator draws Review after Open and saves.
    ASSERT_TRUE(SaveDrawing(workflow_,
                            {{open_, {63, 75, 138, 125}}, {review_, {63, 275, 138, 325}}},
                            {{open_, review_, finish_}}));
    const std::vector<SavedBox> theirs = SavedBoxes(workflow_);
    Click(&Surface(), {300, 100});
    Press(Editor(), kTerminal);
    ASSERT_TRUE(Editor().IsModified());
    // No has to come first: it keeps the changes, so there is still something to save for Yes. Yes
    // drops them and loads the stored drawing.
    const struct {
        int32_t answer;
        bool modified_after;
    } answers[] = {{ui::IDNO, true}, {ui::IDYES, false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer == ui::IDYES ? "Yes" : "No");
        frame_->messages.clear();
        frame_->answers = {a.answer};
        Press(Editor(), kSave);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text,
                  "Another administrator changed 'WF1' after you began editing it, and your "
                  "changes would overwrite theirs. Nothing was saved.\n\nDo you want to load the "
                  "stored version? Your changes to it will be lost.");
        EXPECT_EQ(frame_->messages[0].flags, 0x124u) << "No is the default";
        EXPECT_EQ(Editor().IsModified(), a.modified_after);
        // Read after either answer: the stored boxes must still be the other administrator's.
        const std::vector<SavedBox> stored = SavedBoxes(workflow_);
        ASSERT_EQ(stored.size(), theirs.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].step_id, theirs[i].step_id);
            EXPECT_EQ(stored[i].box, theirs[i].box);
        }
    }
    // Their drawing is shown now, and this one's next change is saved.
    ASSERT_EQ(Surface().GetSteps().size(), 2u);
    EXPECT_EQ(SavedArrows(workflow_),
              (std::vector<std::vector<int64_t>>{{open_, review_, finish_}}));
    // The centre of Review's box, 63 to 138 by 275 to 325. There is a step to select here only
    // because Yes loaded the other drawing.
    Click(&Surface(), {100, 300});
    Press(Editor(), kTerminal);
    ASSERT_TRUE(Editor().IsModified());
    frame_->messages.clear();
    Press(Editor(), kSave);
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_FALSE(Editor().IsModified());
}

TEST_F(WorkflowEditorTest, DeletingTheOpenEmptyWorkflowLeavesNothingToSaveInto) {
    EXPECT_TRUE(IsEnabled(Editor(), kAddStep));
    frame_->answers = {ui::IDYES};
    // Sent to the panel, which owns the list of workflows, not to the editor; the Yes for its
    // question is already waiting.
    panel_->OnCommand(4052, 0);
    ProcessEvents();
    // With its workflow gone the editor holds none, and adding a step, possible a moment ago, is
    // greyed.
    EXPECT_FALSE(Editor().HasWorkflow());
    EXPECT_FALSE(IsEnabled(Editor(), kAddStep));
}

TEST_F(WorkflowEditorTest, ScrollingMovesTheDrawingOverAFixedGrid) {
    // A far step saved directly, then the surface made 600 x 400.
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
    auto* far = new CKorvaneDataWorkflowDefinitionStep;
    far->WorkflowID = workflow_;
    far->StepID = open_;
    // Well beyond the right edge of a surface 600 wide, so there is something to scroll to; top
    // and bottom fit without scrolling.
    far->DrawingCoordLeft = 1000;
    far->DrawingCoordTop = 0;
    far->DrawingCoordRight = 1075;
    far->DrawingCoordBottom = 50;
    far->EntryStep = true;
    steps.list().AddTail(far);
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> none;
    ASSERT_TRUE(reader_->SaveWorkflowDefinition(workflow_, steps.list(), none.list()));
    panel_ = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel_, nullptr);
    CWorkflowEditor& editor = Editor();
    const ui::Rect outer = editor.GetClientRect();
    const ui::Rect inner = Surface().GetClientRect();
    ui::Rect place = editor.GetWindowRect();
    editor.GetParent()->ScreenToClient(place);
    // The editor is larger than its surface by what surrounds it, so that difference is added to
    // reach exactly 600 x 400 inside. The place is in the parent's coordinates, converted above.
    place.right = place.left + 600 + outer.Width() - inner.Width();
    place.bottom = place.top + 400 + outer.Height() - inner.Height();
    editor.MoveWindow(place);
    ProcessEvents();
    ASSERT_EQ(Surface().GetClientRect(), (ui::Rect{0, 0, 600, 400}));

    int32_t low = -1, high = -1;
    editor.GetHorizontalBar().GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 550);
    editor.GetVerticalBar().GetScrollRange(&low, &high);
    // The drawing ends at y 50, well within 400, so there is nothing to scroll vertically.
    EXPECT_EQ(high, 0);

    // Taken at offset 0, before anything scrolls.
    const QImage before = Grab(&Surface());
    Key(Qt::Key_End, Qt::NoModifier, &Surface());
    ProcessEvents();
    // End goes to the far end of the range: 1000 - 550 = 450 and 1075 - 550 = 525.
    EXPECT_EQ(Surface().GetSteps()[0]->GetScreenRect(), (ui::Rect{450, 0, 525, 50}));
    EXPECT_EQ(editor.GetHorizontalBar().GetScrollPos(), 550);
    editor.OnHScroll(ui::SB_LINERIGHT, 0, &editor.GetHorizontalBar());
    EXPECT_EQ(Surface().GetScrollOffsets().x, 550) << "stops at the range's end";
    editor.OnHScroll(ui::SB_LINELEFT, 0, &editor.GetHorizontalBar());
    // One line is 50 pixels.
    EXPECT_EQ(Surface().GetScrollOffsets().x, 500);

    // The grid stays put: a grid line far from the step, before and after.
    const QImage after = Grab(&Surface());
    KeepImage(after, "scrolled");
    for (const ui::Point p : {ui::Point{20, 300}, ui::Point{100, 380}, ui::Point{300, 200}}) {
        EXPECT_EQ(PixelAt(before, p.x, p.y), ui::RGB(243, 243, 243)) << p.x << "," << p.y;
        EXPECT_EQ(PixelAt(after, p.x, p.y), ui::RGB(243, 243, 243)) << p.x << "," << p.y;
    }
    // A point between the lines is white, which shows that the grey ones above are grid lines and
    // not the background.
    EXPECT_EQ(PixelAt(after, 30, 310), ui::RGB(255, 255, 255));
}

}  // namespace

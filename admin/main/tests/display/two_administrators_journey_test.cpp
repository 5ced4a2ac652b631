#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/owned_records.h"
#include "testing/display/display_journey.h"
#include "testing/server_session_fixture.h"

// Named: the folder's journeys compile as one unit.
namespace two_administrators_journey {

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kFrame[] = "Korvane Administrator";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr char kOther[] = "other";
constexpr char kOtherPassword[] = "Other-Pass-1";
constexpr int32_t kLogInUser = 2117;
constexpr int32_t kLogInPassword = 2115;
constexpr int32_t kEntryStep = 4091;
constexpr char kChangedElsewhere[] = "Another administrator changed 'Basic Workflow'";

// A workflow's boxes as the server keeps them: step id and box.
using Boxes = std::vector<std::tuple<int64_t, int32_t, int32_t, int32_t, int32_t>>;

// Two administrators on one workflow: one works in KorvaneAdministrator on
// the display, the other saves the same workflow through the administrator
// protocol meanwhile. The one on the display is told before anything of
// the other's is overwritten.
class TwoAdministratorsOnDisplay : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        ASSERT_TRUE(server_.Admin().AddAdministrator(CBrixString(kOther), CBrixString(kOtherPassword), true));
        server_.Admin().Disconnect();
        other_ = std::make_unique<CAdminInterface>();
        other_->SetServerHost(CBrixString("127.0.0.1"));
        other_->SetServerPort(server_.Server().AdministratorPort());
        ASSERT_EQ(other_->ConnectAndLogin(CBrixString(kOther), CBrixString(kOtherPassword)),
                  kAdminLoginSucceeded);
        COwnedRecords<CKorvaneDataWorkflowDefinition> workflows;
        ASSERT_TRUE(other_->GetWorkflowDefinitions(workflows.list(), false));
        workflows.ForEach([&](CKorvaneDataWorkflowDefinition& workflow) {
            if (workflow.Name == CBrixString("Basic Workflow")) workflow_ = workflow.ID;
        });
        ASSERT_NE(workflow_, -1);
    }

    Boxes StoredBoxes() {
        COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
        COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
        EXPECT_TRUE(other_->GetWorkflowDefinition(workflow_, steps.list(), transitions.list()));
        Boxes boxes;
        steps.ForEach([&](CKorvaneDataWorkflowDefinitionStep& step) {
            boxes.emplace_back(step.StepID, step.DrawingCoordLeft, step.DrawingCoordTop,
                               step.DrawingCoordRight, step.DrawingCoordBottom);
        });
        std::sort(boxes.begin(), boxes.end());
        return boxes;
    }

    // The other administrator moves the workflow's first step 40 pixels
    // down and saves the whole drawing, as its editor would.
    void OtherMovesAStepAndSaves() {
        COwnedRecords<CKorvaneDataWorkflowDefinitionStep> steps;
        COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> transitions;
        ASSERT_TRUE(other_->GetWorkflowDefinition(workflow_, steps.list(), transitions.list()));
        ASSERT_GT(steps.list().GetCount(), 0);
        auto* first = static_cast<CKorvaneDataWorkflowDefinitionStep*>(steps.list().GetHead()->value);
        first->DrawingCoordTop += 40;
        first->DrawingCoordBottom += 40;
        ASSERT_TRUE(other_->SaveWorkflowDefinition(workflow_, steps.list(), transitions.list()));
    }

    // The modal message box that shows text; an empty node when none did.
    ScreenWindow WaitForMessage(const std::string& text) {
        ScreenWindow shown;
        WaitUntil("the message \"" + text + "\"", [&](const ScreenState& state) {
            for (const ScreenWindow& window : state.windows) {
                const ScreenNode* said = window.root.Find([&](const ScreenNode& node) {
                    return node.text.find(text) != std::string::npos;
                });
                if (window.modal && said != nullptr && window.root.Find(Caption("Yes")) != nullptr) {
                    shown = window;
                    return true;
                }
            }
            return false;
        });
        return shown;
    }

    // KorvaneAdministrator for the test's server, logged in as its
    // administrator through the log-in dialog it opens with.
    void LaunchAndLogIn() {
        const std::string address = "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort());
        ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY, {"--server", address}));
        Step("log in");
        ASSERT_TRUE(FillAndPress(
            kLogIn, {{kLogInUser, "admin"}, {kLogInPassword, ServerSessionFixture::kAdministratorPassword}}, "Log In"));
    }

    // The workflow a log-in opens, changed on the display: Closed made the
    // entry step, Save enabled.
    void ChangeTheOpenWorkflow() {
        Step("change the open workflow");
        // After a log-in the workflows panel shows, its first workflow open.
        ScreenNode surface = WaitForNode(kFrame, "the workflow diagram", [](const ScreenNode& node) {
            return node.cls == "CWorkflowEditControl" && node.Find(Shown("Closed")) != nullptr;
        });
        ASSERT_FALSE(surface.qt.empty());
        // The button shows once a step is chosen.
        ASSERT_TRUE(ClickOn(kFrame, "the step Closed", Shown("Closed")));
        ASSERT_TRUE(ClickOn(kFrame, "Entry Step", Command(kEntryStep)));
        ASSERT_FALSE(WaitForNode(kFrame, "Save, enabled", [](const ScreenNode& node) {
                         return Caption("Save")(node) && node.enabled;
                     }).qt.empty());
    }

    // Save, answered Yes: the stored workflow shows, Save grey.
    void LoadTheStoredWorkflow() {
        ASSERT_TRUE(ClickButton(kFrame, "Save"));
        const ScreenWindow told = WaitForMessage(kChangedElsewhere);
        ASSERT_FALSE(told.title.empty());
        const ScreenNode* yes = told.root.Find(Caption("Yes"));
        ASSERT_NE(yes, nullptr);
        Click(*yes);
        ASSERT_FALSE(WaitForNode(kFrame, "Save grey: the stored drawing is shown", [](const ScreenNode& node) {
                         return Caption("Save")(node) && !node.enabled;
                     }).qt.empty());
    }

    ServerSessionFixture server_;
    std::unique_ptr<CAdminInterface> other_;
    int64_t workflow_ = -1;
};

TEST_F(TwoAdministratorsOnDisplay, TheSecondToSaveAWorkflowIsToldBeforeAnythingIsOverwritten) {
    ASSERT_NO_FATAL_FAILURE(LaunchAndLogIn());
    ASSERT_NO_FATAL_FAILURE(ChangeTheOpenWorkflow());

    Step("the other administrator saves first");
    OtherMovesAStepAndSaves();
    const Boxes theirs = StoredBoxes();

    Step("the second save is told");
    ASSERT_TRUE(ClickButton(kFrame, "Save"));
    ScreenWindow told = WaitForMessage(kChangedElsewhere);
    ASSERT_FALSE(told.title.empty());
    SavePicture("told");
    EXPECT_EQ(StoredBoxes(), theirs) << "nothing was sent while the question is open";
    const ScreenNode* no = told.root.Find(Caption("No"));
    ASSERT_NE(no, nullptr);
    Click(*no);
    ASSERT_TRUE(WaitUntil("the message gone", [&](const ScreenState& state) {
        return std::none_of(state.windows.begin(), state.windows.end(),
                            [](const ScreenWindow& window) { return window.modal; });
    }));
    EXPECT_EQ(StoredBoxes(), theirs) << "No overwrites nothing";
    ASSERT_FALSE(WaitForNode(kFrame, "Save, still enabled", [](const ScreenNode& node) {
                     return Caption("Save")(node) && node.enabled;
                 }).qt.empty());
    ExpectCommandsCurrent();

    Step("load the stored workflow");
    ASSERT_NO_FATAL_FAILURE(LoadTheStoredWorkflow());
    EXPECT_EQ(StoredBoxes(), theirs);
    SavePicture("reloaded");
    ExpectCommandsCurrent();

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

// Enter on the question keeps the edit: loading the stored version would
// throw it away, so No is the default.
TEST_F(TwoAdministratorsOnDisplay, EnterOnTheConflictQuestionKeepsTheEdit) {
    ASSERT_NO_FATAL_FAILURE(LaunchAndLogIn());
    ASSERT_NO_FATAL_FAILURE(ChangeTheOpenWorkflow());

    Step("the other administrator saves first");
    OtherMovesAStepAndSaves();
    const Boxes theirs = StoredBoxes();

    Step("Enter on the question");
    ASSERT_TRUE(ClickButton(kFrame, "Save"));
    ASSERT_FALSE(WaitForMessage(kChangedElsewhere).title.empty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitUntil("the message gone", [&](const ScreenState& state) {
        return std::none_of(state.windows.begin(), state.windows.end(),
                            [](const ScreenWindow& window) { return window.modal; });
    }));
    ASSERT_TRUE(WaitForInputTaken());
    EXPECT_EQ(StoredBoxes(), theirs) << "nothing was overwritten";
    EXPECT_FALSE(WaitForNode(kFrame, "Save, still enabled: the edit is kept", [](const ScreenNode& node) {
                     return Caption("Save")(node) && node.enabled;
                 }).qt.empty());
    ExpectCommandsCurrent();

    Step("exit, the stored workflow loaded");
    ASSERT_NO_FATAL_FAILURE(LoadTheStoredWorkflow());
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

}  // namespace two_administrators_journey

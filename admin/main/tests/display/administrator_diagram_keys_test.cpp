// A workflow drawn with the keyboard alone on a real display: a new
// workflow added by Insert, its steps placed and joined through the
// editor's tool bar (reached by F6), Enter and the arrows in the drawing,
// the drawing's menu opened by Shift+F10, and what the server stored read
// back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_list.h"
#include "admin/main/tests/display/administrator_display.h"
#include "testing/display/display_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;
using administrator_display::kChecker;
using administrator_display::kCheckerPassword;
using administrator_display::kFrame;
using administrator_display::kLogIn;
using administrator_display::kLogInUser;

// The id of the name field in Add Workflow; the first test waits for that field to have the
// keyboard before it types.
constexpr int32_t kWorkflowName = 2049;
constexpr char kWorkflow[] = "Keyed Flow";
// The window class of the workflow editor's drawing. A schema's drawing has a class of its own, so
// the two cannot be mistaken for each other.
constexpr char kSurface[] = "CWorkflowEditControl";

// The records are made through the server's own administrator connection before the program
// starts, the program is then driven by keys alone, and results are read through a separate
// checker log-in. A test thus passes on what the server holds, not on what the window shows.
class AdministratorDiagramKeys : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the server would be started for a display that did not come up.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        CAdminInterface& admin = server_.Admin();
        ASSERT_TRUE(admin.AddAdministrator(CBrixString(kChecker), CBrixString(kCheckerPassword), true));
        // The ids are kept because the stored drawing names its steps and transitions by id, not
        // by name.
        ASSERT_EQ(admin.AddWorkflowStep(CBrixString("Keyed Triage"), CBrixString(), &triage_), 0);
        ASSERT_EQ(admin.AddWorkflowStep(CBrixString("Keyed Fixed"), CBrixString(), &fixed_), 0);
        ASSERT_EQ(admin.AddWorkflowTransition(CBrixString("Keyed Resolve"), CBrixString(), &resolve_), 0);
        // A schema whose one item type follows the basic workflow.
        CBrixList workflows;
        ASSERT_TRUE(admin.GetWorkflowDefinitions(workflows, false));
        // The list holds untyped pointers, so each record is cast and deleted here, before
        // RemoveAll empties the list. The id is copied out first, because the record is gone after
        // the loop.
        for (CBrixListElement* e = workflows.GetHead(); e != nullptr; e = e->next) {
            auto* workflow = static_cast<CKorvaneDataWorkflowDefinition*>(e->value);
            if (workflow->Name == CBrixString("Basic Workflow")) basic_ = workflow->ID;
            delete workflow;
        }
        workflows.RemoveAll();
        // Still -1 when no workflow had that name; the schema below cannot be built without it.
        ASSERT_NE(basic_, -1);
        CKorvaneDataItemType type;
        type.Name = CBrixString("Keyed Type");
        int64_t entry = -1;
        ASSERT_EQ(admin.AddItemType(type, &type_), 0);
        ASSERT_EQ(admin.AddWorkflowSchema(CBrixString("Keyed Schema"), CBrixString(), basic_, &schema_), 0);
        // The rule made in the second test is looked up under this same schema, workflow and item
        // type, so RuleStored must ask with these three ids.
        ASSERT_EQ(admin.AddItemTypeToSchema(schema_, basic_, type_, &entry), 0);
        admin.Disconnect();
    }

    // The drawing of the workflow the server stores: steps, and the
    // transitions as (from, to, transition).
    void StoredDrawing(std::vector<int64_t>* steps, std::vector<std::vector<int64_t>>* arrows) {
        // Each call logs in anew and only appends to the caller's vectors, so a caller that polls
        // must pass empty ones each time. A refused log-in is recorded as a test failure at once,
        // not just as an empty result.
        CAdminInterface checker;
        if (!administrator_display::LogInChecker(checker, server_.Server().AdministratorPort())) {
            ADD_FAILURE() << "the checker could not log in";
            return;
        }
        CBrixList workflows;
        ASSERT_TRUE(checker.GetWorkflowDefinitions(workflows, false));
        for (CBrixListElement* e = workflows.GetHead(); e != nullptr; e = e->next) {
            auto* workflow = static_cast<CKorvaneDataWorkflowDefinition*>(e->value);
            CBrixList boxes;
            CBrixList transitions;
            // The name is compared first, so the definition is fetched for the test's own workflow
            // alone; for the others both lists stay empty and only the workflow record is deleted.
            if (workflow->Name == CBrixString(kWorkflow) &&
                checker.GetWorkflowDefinition(workflow->ID, boxes, transitions)) {
                for (CBrixListElement* s = boxes.GetHead(); s != nullptr; s = s->next) {
                    auto* step = static_cast<CKorvaneDataWorkflowDefinitionStep*>(s->value);
                    steps->push_back(step->StepID);
                    delete step;
                }
                for (CBrixListElement* t = transitions.GetHead(); t != nullptr; t = t->next) {
                    auto* arrow = static_cast<CKorvaneDataWorkflowDefinitionTransition*>(t->value);
                    arrows->push_back({arrow->SourceStepID, arrow->TargetStepID, arrow->TransitionID});
                    delete arrow;
                }
            }
            boxes.RemoveAll();
            transitions.RemoveAll();
            delete workflow;
        }
        workflows.RemoveAll();
        // Steps are sorted so that the order in which the server lists them does not matter. The
        // arrows keep their order, which is enough while the test draws a single one.
        std::sort(steps->begin(), steps->end());
    }

    // A tool bar's button with the keyboard; its caption, "" when none.
    std::string FocusedToolButton() {
        return administrator_display::FocusedToolButton(Screen());
    }

    // Presses the editor's tool bar button by keys: F6 until a tool bar has
    // the keyboard whose first enabled button is the editor's (Save, or Add
    // Step while nothing changed), then the arrows to the button, then Enter.
    void PressEditorButton(const std::string& caption) {
        // FocusedToolButton is empty when the keyboard is not on a tool bar, and the frame may
        // have other bars, so Home and the first caption tell which one was reached. With nothing
        // changed, Home lands on Add Step and no Right is needed; once a step is placed it lands
        // on Save, and Right moves on from there.
        bool on_bar = false;
        for (int press = 0; press < 8 && !on_bar; ++press) {
            ASSERT_TRUE(Key("F6"));
            ASSERT_TRUE(WaitForInputTaken());
            if (!FocusedToolButton().empty()) {
                ASSERT_TRUE(Key("Home"));
                ASSERT_TRUE(WaitForInputTaken());
                const std::string first = FocusedToolButton();
                on_bar = first == "Save" || first == "Add Step";
            }
        }
        ASSERT_TRUE(on_bar) << "F6 never reached the editor's tool bar";
        // The caption is read before each Right, so a button already reached is not passed. The
        // loop also ends after 12 presses without a match, which is why the caption is checked
        // once more before Enter.
        for (int press = 0; press < 12 && FocusedToolButton() != caption; ++press) {
            ASSERT_TRUE(Key("Right"));
            ASSERT_TRUE(WaitForInputTaken());
        }
        ASSERT_EQ(FocusedToolButton(), caption);
        ASSERT_TRUE(Key("Return"));
    }

    // Waits until the drawing shows the step, lit (selected) or not.
    bool StepShown(const std::string& name, bool lit) {
        // WaitForNode gives a node with an empty qt when nothing matched in time. With lit false,
        // a selected step matches too: the call then asks only that the step is drawn, not that it
        // is unselected.
        return !WaitForNode(kFrame, name + (lit ? " lit" : " drawn"), [&](const ScreenNode& node) {
                    return node.qt == "shown" && node.text == name &&
                           (!lit || node.checked.value_or(false));
                }).qt.empty();
    }

    // Chooses the record in a picker by typing its name, then Enter.
    void Pick(const std::string& picker, const std::string& name) {
        // The order matters: typing needs the picker open, and Enter takes the row selected at
        // that moment, so the wanted row must be seen selected first. Waiting for the picker to go
        // keeps the caller's next keys out of it.
        ASSERT_FALSE(WaitForFramed(picker).title.empty()) << picker << " did not open";
        ASSERT_TRUE(Type(name));
        ASSERT_FALSE(WaitForNode(picker, name + " selected", [&](const ScreenNode& node) {
                         return Shown(name)(node) && node.checked.value_or(false);
                     }).qt.empty());
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(picker));
    }

    // Logs in by keys and waits for the first panel.
    void LogInByKeys() {
        ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY,
                           {"--server", "127.0.0.1:" + std::to_string(server_.Server().AdministratorPort())}));
        ASSERT_FALSE(WaitForFramed(kLogIn).title.empty());
        // Keys go to whatever has the keyboard, so typing starts only once the user name field has
        // it; otherwise the first letters could be lost.
        ASSERT_TRUE(WaitForNode(kLogIn, "the user name with the keyboard", [](const ScreenNode& node) {
                        return ControlId(kLogInUser)(node) && node.focus;
                    }).qt.size() > 0);
        ASSERT_TRUE(Type("admin"));
        ASSERT_TRUE(Key("Tab"));
        ASSERT_TRUE(Type(ServerSessionFixture::kAdministratorPassword));
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(kLogIn));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow"));
        // Keys sent while a panel loads are shut out, so the callers' first key must wait until
        // input is taken again.
        ASSERT_TRUE(WaitForInputTaken());
    }

    // F6 (then Tab, when tab is set) until a window of the frame that
    // matches has the keyboard.
    void KeyboardTo(const std::string& what, const NodeMatch& match, const std::string& key = "F6") {
        // The match is tested before each press, so nothing is pressed when the keyboard is
        // already there. The given key replaces F6 for the whole search; the two are not mixed.
        // The match sees the focused node with its children, so a window can be known by a text
        // inside it.
        for (int press = 0; press < 10; ++press) {
            const ScreenState state = Screen();
            const ScreenWindow* frame = state.Window(kFrame);
            if (frame != nullptr &&
                frame->root.Find([&](const ScreenNode& node) { return node.focus && match(node); }) !=
                    nullptr) {
                return;
            }
            ASSERT_TRUE(Key(key));
            ASSERT_TRUE(WaitForInputTaken());
        }
        FAIL() << key << " never gave " << what << " the keyboard";
    }

    // Whether the schema has a rule for any step of the basic workflow.
    bool RuleStored() {
        // Unlike StoredDrawing, a refused log-in only counts as "no rule yet", so a polling caller
        // simply asks again.
        CAdminInterface checker;
        if (!administrator_display::LogInChecker(checker, server_.Server().AdministratorPort())) {
            return false;
        }
        CBrixList boxes;
        CBrixList transitions;
        bool stored = false;
        if (checker.GetWorkflowDefinition(basic_, boxes, transitions)) {
            for (CBrixListElement* s = boxes.GetHead(); s != nullptr; s = s->next) {
                auto* step = static_cast<CKorvaneDataWorkflowDefinitionStep*>(s->value);
                // Once a rule is found the server is not asked again, but the loop runs on because
                // the remaining step records still have to be deleted.
                stored = stored || checker.HasStepNotifications(schema_, basic_, type_, step->StepID);
                delete step;
            }
            // The transitions are not looked at; they come with the definition and must be deleted
            // like the steps.
            for (CBrixListElement* t = transitions.GetHead(); t != nullptr; t = t->next) {
                delete static_cast<CKorvaneDataWorkflowDefinitionTransition*>(t->value);
            }
        }
        boxes.RemoveAll();
        transitions.RemoveAll();
        return stored;
    }

    ServerSessionFixture server_;
    // -1 stands for "not made yet"; SetUp fills these in.
    int64_t triage_ = -1, fixed_ = -1, resolve_ = -1;
    int64_t basic_ = -1, type_ = -1, schema_ = -1;
};

TEST_F(AdministratorDiagramKeys, AWorkflowIsAddedDrawnAndSavedWithKeysOnly) {
    Step("log in");
    LogInByKeys();
    ASSERT_FALSE(HasFatalFailure());

    Step("Insert adds a workflow");
    bool on_list = false;
    for (int press = 0; press < 8 && !on_list; ++press) {
        const ScreenState state = Screen();
        const ScreenWindow* frame = state.Window(kFrame);
        // The list is recognised by content: the focused node must contain Basic Workflow. Insert
        // acts where the keyboard is, so pressing it elsewhere would not open Add Workflow.
        on_list = frame != nullptr && frame->root.Find([](const ScreenNode& node) {
            return node.focus && node.Find(Shown("Basic Workflow")) != nullptr;
        }) != nullptr;
        if (!on_list) {
            ASSERT_TRUE(Key("F6"));
            ASSERT_TRUE(WaitForInputTaken());
        }
    }
    ASSERT_TRUE(on_list) << "F6 never gave the workflows list the keyboard";
    ASSERT_TRUE(Key("Insert"));
    ASSERT_FALSE(WaitForFramed("Add Workflow").title.empty()) << "Insert did not open Add Workflow";
    ASSERT_FALSE(WaitForNode("Add Workflow", "the name with the keyboard", [](const ScreenNode& node) {
                     return ControlId(kWorkflowName)(node) && node.focus;
                 }).qt.empty());
    ASSERT_TRUE(Type(kWorkflow));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Add Workflow"));
    // A drawing without parts is the sign that the new, still empty workflow is the one shown, and
    // that the steps below will go into it.
    ASSERT_FALSE(WaitForNode(kFrame, "the new workflow's empty drawing", [](const ScreenNode& node) {
                     return node.cls == kSurface && node.parts.empty();
                 }).qt.empty());

    Step("Add Step, then Enter places it");
    PressEditorButton("Add Step");
    ASSERT_FALSE(HasFatalFailure());
    // The second Enter of the pair: the one inside PressEditorButton chose Add Step, this one
    // places the step in the drawing and opens the picker.
    ASSERT_TRUE(Key("Return"));
    Pick("Select Workflow Step", "Keyed Triage");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepShown("Keyed Triage", false));
    PressEditorButton("Add Step");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Key("Return"));
    Pick("Select Workflow Step", "Keyed Fixed");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepShown("Keyed Fixed", false));
    SavePicture("two-steps");

    Step("Add Transition: the arrows and Enter choose its ends");
    PressEditorButton("Add Transition");
    ASSERT_FALSE(HasFatalFailure());
    // The first Right lights Keyed Triage and Enter makes it the source; the next Right lights
    // Keyed Fixed and Enter makes it the target. Waiting for each step to be lit before Enter
    // fixes the direction that the stored arrow is compared with.
    ASSERT_TRUE(Key("Right"));
    ASSERT_TRUE(StepShown("Keyed Triage", true));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(Key("Right"));
    ASSERT_TRUE(StepShown("Keyed Fixed", true));
    ASSERT_TRUE(Key("Return"));
    Pick("Select Workflow Transition", "Keyed Resolve");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(WaitForNode(kFrame, "the transition drawn", Shown("Keyed Resolve")).qt.empty());

    Step("the arrows select, Shift+F10 offers the tool bar's commands");
    ASSERT_TRUE(Key("Right"));
    ASSERT_TRUE(StepShown("Keyed Triage", true));
    ASSERT_TRUE(Key("shift+F10"));
    // All windows are searched, since the menu may be a window of its own. The menu-entry kind is
    // required because the tool bar has an Add Step too.
    ASSERT_TRUE(WaitUntil("the drawing's menu with Add Step", [](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            if (window.root.Find([](const ScreenNode& node) {
                    return node.qt == "menu-entry" && node.text == "Add Step";
                }) != nullptr) {
                return true;
            }
        }
        return false;
    }));
    SavePicture("drawing-menu");
    // Closes the menu without running an entry, so that the F6 presses that look for the tool bar
    // go to the frame.
    ASSERT_TRUE(Key("Escape"));

    Step("save and read back");
    PressEditorButton("Save");
    ASSERT_FALSE(HasFatalFailure());
    // Saving is polled, with fresh vectors on each try. Both step lists are sorted before they are
    // compared: with ids 7 for triage and 5 for fixed, each side becomes 5, 7. The arrow is
    // compared unsorted, so one drawn from Keyed Fixed to Keyed Triage would not pass.
    ASSERT_TRUE(WaitUntil("the drawing stored", [&](const ScreenState&) {
        std::vector<int64_t> steps;
        std::vector<std::vector<int64_t>> arrows;
        StoredDrawing(&steps, &arrows);
        std::vector<int64_t> expected{triage_, fixed_};
        std::sort(expected.begin(), expected.end());
        return steps == expected &&
               arrows == std::vector<std::vector<int64_t>>{{triage_, fixed_, resolve_}};
    }));

    Step("exit");
    ExpectCleanExit(kFrame);
}

// In a schema's drawing the arrows select a step, and Enter opens its
// notification rules, where Insert adds one by keys.
TEST_F(AdministratorDiagramKeys, ANotificationRuleIsMadeFromTheSchemasDrawingWithKeysOnly) {
    Step("log in");
    LogInByKeys();
    ASSERT_FALSE(HasFatalFailure());

    Step("the schemas through the task panel");
    KeyboardTo("the task panel", [](const ScreenNode& node) {
        return node.Find(Shown("Manage Workflow Schemas")) != nullptr;
    });
    ASSERT_FALSE(HasFatalFailure());
    // The task panel starts on Manage Workflow, the task chosen at log-in, and Manage Workflow
    // Schemas is the next one down.
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Manage Workflow Schemas"));
    // The drawing's class is ruled out so that only the list can match, even if the drawing should
    // contain the schema's name.
    KeyboardTo("the schemas list", [](const ScreenNode& node) {
        return node.Find(Shown("Keyed Schema")) != nullptr && node.cls != "CWorkflowSchemaWorkflowEditControl";
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Type("Keyed"));
    // A drawing with parts shows that the typed prefix selected the schema and that its workflow
    // has been loaded; before that the arrows would have no step to select.
    ASSERT_FALSE(WaitForNode(kFrame, "the schema's drawing", [](const ScreenNode& node) {
                     return node.cls == "CWorkflowSchemaWorkflowEditControl" && !node.parts.empty();
                 }).qt.empty());

    Step("Tab into the drawing, the arrows to a step, Enter");
    KeyboardTo("the schema's drawing", WindowClass("CWorkflowSchemaWorkflowEditControl"), "Tab");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Key("Right"));
    // Whichever step lights up will do, because RuleStored accepts a rule on any step of the
    // workflow.
    ASSERT_FALSE(WaitForNode(kFrame, "a step lit", [](const ScreenNode& node) {
                     return node.qt == "shown" && node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("Return"));
    // The title ends with the name of a step the test does not know, so only its start is
    // compared. The window must also be active, or the Insert that follows could still reach the
    // frame.
    ASSERT_TRUE(WaitUntil("the step's rules", [](const ScreenState& state) {
        return std::any_of(state.windows.begin(), state.windows.end(), [](const ScreenWindow& window) {
            return window.title.rfind("Manage Notifications for ", 0) == 0 && window.active;
        });
    }));

    Step("Insert adds an e-mail rule");
    ASSERT_TRUE(Key("Insert"));
    ASSERT_FALSE(WaitForFramed("Add Notification").title.empty()) << "Insert did not open Add Notification";
    ASSERT_TRUE(Key("alt+e"));
    // Alt+E opens the address for typing. Tab is held back until the field is enabled, since it
    // would pass over a greyed field.
    ASSERT_FALSE(WaitForNode("Add Notification", "the address open for typing", [](const ScreenNode& node) {
                     return ControlId(2039)(node) && node.enabled;
                 }).qt.empty());
    ASSERT_TRUE(Key("Tab"));
    ASSERT_FALSE(WaitForNode("Add Notification", "the address with the keyboard", [](const ScreenNode& node) {
                     return ControlId(2039)(node) && node.focus;
                 }).qt.empty());
    ASSERT_TRUE(Type("keys@localhost"));
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone("Add Notification"));
    // The dialog's closing alone does not prove that the rule was stored, so the server is asked
    // until it has one.
    ASSERT_TRUE(WaitUntil("the rule stored", [&](const ScreenState&) { return RuleStored(); }));
    // Closes the step's rules, leaving the frame free to be closed by the exit check.
    ASSERT_TRUE(Key("Escape"));

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace

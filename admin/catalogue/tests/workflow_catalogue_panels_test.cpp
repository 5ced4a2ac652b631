/*
 * Runs the same checks on the two workflow catalogue panels, steps and transitions, by looping
 * over a table that gives each panel's id, its commands and the noun in its messages. One test
 * covers adding parts and unique names, the other a part that a saved graph uses and that
 * therefore cannot be deleted. Both passes of a loop share the same frame and server, so each pass
 * clears the messages it caused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "admin/catalogue/tests/workflow_fixture.h"
#include "admin/catalogue/workflow_catalogue_traits.h"
#include "admin/resources/admin_resource_ids.h"
#include "platform/ui/messages.h"

namespace workflow_catalogue_panels_test {

// Both constants are compared with a message's whole flags value, so one flag more or less fails
// the test.
constexpr uint32_t kQuestionFlags = 276;
constexpr uint32_t kErrorFlags = 16;

// Steps and transitions: the same panel over another table row.
struct PartCase {
    const char* label;
    int32_t panel;
    const CatalogueKindDefinition& kind;
    const char* noun;  // as the messages name it
};

const PartCase kParts[] = {
    {"steps", ID_MANAGE_WORKFLOW_STEPS, GetWorkflowStepKind(), "workflow step"},
    {"transitions", ID_MANAGE_WORKFLOW_TRANSITIONS, GetWorkflowTransitionKind(),
     "workflow transition"},
};

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class WorkflowCataloguePanelsTest : public WorkflowTest {};

TEST_F(WorkflowCataloguePanelsTest, AddedPartsAreSelectedAndNamesStayUnique) {
    for (const PartCase& k : kParts) {
        SCOPED_TRACE(k.label);
        CAdminListPanel* panel = Open(k.panel);
        ASSERT_NE(panel, nullptr);
        CAdminListDisplay& list = panel->GetListDisplay();

        FillNamedDialog([&] { panel->OnCommand(k.kind.add_command, 0); }, "Open", "first");
        const int32_t row = FindRow(list, "Open");
        ASSERT_GE(row, 0);
        EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"Open"});
        // Column 2 counts the workflows that use the part: "0" for a new one, and "1" in the next
        // test once a graph holds it.
        EXPECT_EQ(RowTexts(list, row)[2], "0");
        EXPECT_TRUE(frame_->messages.empty());

        // Renaming another to "Open" is refused; the dialog stays open.
        FillNamedDialog([&] { panel->OnCommand(k.kind.add_command, 0); }, "Other", "");
        // The edit command works on the selection, so "Other" has to be the only selected row.
        list.DeselectAll();
        list.SelectRow(FindRow(list, "Other"));
        bool stayed = false;
        FillNamedDialog([&] { panel->OnCommand(k.kind.edit_command, 0); }, "Open", "",
                        [&](CNameDescriptionDialog&) { stayed = true; });
        EXPECT_TRUE(stayed);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text,
                  std::string("The ") + k.noun + " name 'Open' already exists.");
        EXPECT_EQ(frame_->messages[0].flags, kErrorFlags);
        EXPECT_GE(FindRow(list, "Other"), 0);
        frame_->messages.clear();
    }
}

TEST_F(WorkflowCataloguePanelsTest, PartsAGraphUsesCannotBeDeleted) {
    for (const PartCase& k : kParts) {
        SCOPED_TRACE(k.label);
        // A graph of its own for each case: Open -> Done along Finish.
        const std::string suffix = std::string(" ") + k.label;
        // The suffix keeps the passes apart, as both add steps to the same server and names must
        // be unique: "Open steps" in the first, "Open transitions" in the second.
        const int64_t open = AddStep(("Open" + suffix).c_str());
        const int64_t done = AddStep(("Done" + suffix).c_str());
        const int64_t finish = AddTransition(("Finish" + suffix).c_str());
        const int64_t workflow = AddWorkflow(("Graph" + suffix).c_str());
        ASSERT_TRUE(open != -1 && done != -1 && finish != -1 && workflow != -1);
        // Picks the part that the open panel lists: "Open steps" in the first pass, "Finish
        // transitions" in the second.
        const std::string name =
            (k.panel == ID_MANAGE_WORKFLOW_STEPS ? "Open" : "Finish") + suffix;
        CAdminListPanel* panel = Open(k.panel);
        ASSERT_NE(panel, nullptr);
        CAdminListDisplay& list = panel->GetListDisplay();
        ASSERT_GE(FindRow(list, name), 0);
        // The panel was opened before the graph is saved, so the part still has image 1, unused;
        // it changes to 2 after the reload.
        EXPECT_EQ(list.GetEntryAt(FindRow(list, name))->GetImage(), 1);

        // Used after the list was loaded: F5 shows it.
        ASSERT_TRUE(SaveGraph(workflow, {open, done}, {{open, done, finish}}));
        // The key press needs an active window and a focused list to reach the panel.
        ASSERT_TRUE(WaitForActive(frame_.get()));
        list.SetFocus();
        Key(Qt::Key_F5, Qt::NoModifier, &list);
        const int32_t row = FindRow(list, name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.GetEntryAt(row)->GetImage(), 2);
        EXPECT_EQ(RowTexts(list, row)[2], "1");
        list.SelectRow(row);
        EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(k.kind.delete_command));
        EXPECT_TRUE(panel->GetToolBar()->IsButtonEnabled(k.kind.edit_command));

        // The key still asks, and the server's answer says why it stays.
        frame_->answers.push_back(ui::IDYES);
        // The key is not held back by the disabled toolbar button, so the deletion gets as far as
        // the server. That gives two messages, the question and then the refusal.
        Key(Qt::Key_Delete, Qt::NoModifier, &list);
        ProcessEvents();
        ASSERT_EQ(frame_->messages.size(), 2u);
        EXPECT_EQ(frame_->messages[0].text, std::string("Are you sure you want to delete the ") +
                                                k.noun + " '" + name + "'?");
        EXPECT_EQ(frame_->messages[0].flags, kQuestionFlags);
        EXPECT_EQ(frame_->messages[1].text,
                  std::string("The ") + k.noun + " '" + name +
                      "' cannot be deleted.\n\nThere are workflow definitions that are using it.");
        EXPECT_GE(FindRow(list, name), 0);
        // The next pass expects exactly two messages again, so these must not remain.
        frame_->messages.clear();
    }
}

}  // namespace workflow_catalogue_panels_test

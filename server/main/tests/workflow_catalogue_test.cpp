// Steps, transitions, workflows with their drawings, schemas with their
// entries and the step notifications hanging off them, through the real
// administrator library against the real server.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/engine/no_sql_where_clause.h"
#include "server/main/tests/catalogue_setup.h"
#include "server/main/tests/database_seed.h"
#include "server/main/tests/record_lists.h"
#include "server/main/tests/shared_server_suites.h"
#include "testing/database_dump.h"
#include "testing/server_session_fixture.h"

namespace {

// The fixture drives the administrator library and reads results back through it, so an
// expectation covers both the saving and the listing. The Add helpers create records by name and
// hand back their ids. Draw and ReadDrawing write and read the picture of a workflow, ReadEntries
// shows where a schema sends item types, and Rules lists the notifications on a step. A failed Add
// is reported without stopping the test, which then goes on with whatever id the call left. Names
// are unique without regard to case, so each test gives its steps, workflows and schemas a prefix
// of its own.
class WorkflowCatalogueTest : public StartedServerSuite<WorkflowCatalogueTest> {
protected:
    // For names expected to be free: 0 is the answer for success. A test that wants the clash
    // calls the administrator directly, as this helper would report it as a failure.
    int64_t AddStep(const char* name) {
        int64_t id = -1;
        EXPECT_EQ(Admin().AddWorkflowStep(CBrixString(name), CBrixString(), &id), 0) << name;
        return id;
    }
    int64_t AddTransition(const char* name) {
        int64_t id = -1;
        EXPECT_EQ(Admin().AddWorkflowTransition(CBrixString(name), CBrixString(), &id), 0) << name;
        return id;
    }
    int64_t AddWorkflow(const char* name) {
        int64_t id = -1;
        EXPECT_EQ(Admin().AddWorkflow(CBrixString(name), CBrixString("as drawn"), &id), 0) << name;
        return id;
    }
    int64_t AddSchema(const char* name) {
        int64_t id = -1;
        EXPECT_EQ(Admin().AddWorkflowSchema(CBrixString(name), CBrixString(), -1, &id), 0) << name;
        return id;
    }
    // Only the name is set; the other fields go to the server as the record's constructor left
    // them.
    int64_t AddItemType(const char* name) {
        CKorvaneDataItemType type;
        type.Name = CBrixString(name);
        int64_t id = -1;
        EXPECT_EQ(Admin().AddItemType(type, &id), 0) << name;
        return id;
    }

    // Saves a drawing of the steps in a row, each joined to the next by the
    // transition; the first is the entry step, the last the terminal one,
    // drawn `nudge` points further right.
    bool Draw(int64_t workflow_id, const std::vector<int64_t>& step_ids, int64_t transition_id,
              int32_t nudge = 0) {
        CBrixList steps;
        CBrixList transitions;
        for (size_t i = 0; i < step_ids.size(); ++i) {
            auto* step = new CKorvaneDataWorkflowDefinitionStep;
            step->StepID = step_ids[i];
            // Only the last box moves. With three steps and a nudge of 1 it goes from 210..290 to
            // 211..291, so its width stays 80 and the other boxes are as before.
            const int32_t right = i + 1 == step_ids.size() ? nudge : 0;
            step->DrawingCoordLeft = static_cast<int32_t>(10 + 100 * i) + right;
            step->DrawingCoordTop = 20;
            step->DrawingCoordRight = static_cast<int32_t>(90 + 100 * i) + right;
            step->DrawingCoordBottom = 60;
            step->EntryStep = i == 0;
            step->TerminalStep = i + 1 == step_ids.size();
            // The second step is the one in progress; in a drawing of two steps it is the terminal
            // step as well.
            step->InProgressStep = i == 1;
            steps.AddTail(step);
            // The first step has no predecessor, so joining starts at the second, where step_ids[i
            // - 1] exists.
            if (i > 0) {
                auto* transition = new CKorvaneDataWorkflowDefinitionTransition;
                // One catalogue transition serves every arrow of the drawing; the arrows differ
                // only in their source and target steps.
                transition->TransitionID = transition_id;
                transition->SourceStepID = step_ids[i - 1];
                transition->TargetStepID = step_ids[i];
                transitions.AddTail(transition);
            }
        }
        const bool saved = Admin().SaveWorkflowDefinition(workflow_id, steps, transitions);
        // The records must last until the save has read them, so the lists are taken apart only
        // now. The zeros returned here are thrown away.
        TakeRecords<CKorvaneDataWorkflowDefinitionStep>(steps, [](auto&) { return 0; });
        TakeRecords<CKorvaneDataWorkflowDefinitionTransition>(transitions, [](auto&) { return 0; });
        return saved;
    }

    // A plain copy of a drawn step that can be compared after its list is gone. row_id names the
    // row in the drawing, step_id the step in the catalogue; storing a changed drawing gives new
    // rows for the same steps.
    struct DrawnStep {
        int64_t row_id;
        int64_t step_id;
        int32_t left, top, right, bottom;
        bool entry, defer, terminal, resolve, in_progress;
        int64_t created;
    };
    // source and target are catalogue step ids, the same ones Draw was given, and not row ids of
    // the drawn steps.
    struct DrawnTransition {
        int64_t row_id;
        int64_t transition_id;
        int64_t source;
        int64_t target;
    };
    // Both vectors are overwritten whatever the answer, so a caller may pass ones that still hold
    // an earlier drawing. The tests index the results in the order in which Draw was given the
    // steps.
    bool ReadDrawing(int64_t workflow_id, std::vector<DrawnStep>* steps,
                     std::vector<DrawnTransition>* transitions) {
        CBrixList step_list;
        CBrixList transition_list;
        const bool read = Admin().GetWorkflowDefinition(workflow_id, step_list, transition_list);
        *steps = TakeRecords<CKorvaneDataWorkflowDefinitionStep>(step_list, [](auto& s) {
            // The values are matched to the fields by position alone. Four coordinates and five
            // flags stand side by side, so two swapped lines would still compile and quietly mix
            // them up.
            return DrawnStep{s.ID,
                             s.StepID,
                             s.DrawingCoordLeft,
                             s.DrawingCoordTop,
                             s.DrawingCoordRight,
                             s.DrawingCoordBottom,
                             s.EntryStep,
                             s.DeferStep,
                             s.TerminalStep,
                             s.ResolveStep,
                             s.InProgressStep,
                             s.RecordCreationTimestamp};
        });
        *transitions =
            TakeRecords<CKorvaneDataWorkflowDefinitionTransition>(transition_list, [](auto& t) {
                return DrawnTransition{t.ID, t.TransitionID, t.SourceStepID, t.TargetStepID};
            });
        return read;
    }

    // Gives -1 when the step is not listed at all, which keeps a missing step apart from one with
    // a use count of 0.
    int32_t StepUseCount(int64_t step_id, bool with_counts) {
        CBrixList list;
        EXPECT_TRUE(Admin().GetWorkflowSteps(list, with_counts));
        int32_t count = -1;
        TakeRecords<CKorvaneDataWorkflowStep>(list, [&](CKorvaneDataWorkflowStep& s) {
            if (s.ID == step_id) {
                count = s.UseCount;
            }
            return 0;
        });
        return count;
    }

    // The schema's entries as the administrator lists them: item type ->
    // entry id, and item type -> the count of items the entry holds.
    std::map<int64_t, int64_t> EntryIds(int64_t schema_id) { return ReadEntries(schema_id, false); }
    // These are the numbers stored on the entries. They can differ from what the items really use,
    // which the last test brings about on purpose.
    std::map<int64_t, int64_t> EntryCounts(int64_t schema_id) {
        return ReadEntries(schema_id, true);
    }
    // The map has one place per item type: if a schema sends one type to two workflows, the entry
    // listed last wins. Use it for schemas with one entry per type. A schema that is not listed
    // gives an empty map.
    std::map<int64_t, int64_t> ReadEntries(int64_t schema_id, bool counts) {
        CBrixList schemas;
        EXPECT_TRUE(Admin().GetWorkflowSchemas(schemas, -1));
        std::map<int64_t, int64_t> entries;
        TakeRecords<CKorvaneDataWorkflowSchemaDefinition>(schemas, [&](auto& schema) {
            if (schema.ID == schema_id) {
                // The entries hang off the schema record, so they are read here, while the
                // callback has that record at hand.
                for (CBrixListElement* e = schema.Entries.GetHead(); e != nullptr; e = e->next) {
                    const auto* entry =
                        static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(e->value);
                    entries[entry->ItemTypeID] = counts ? entry->NumberItemReferences : entry->ID;
                }
            }
            return 0;
        });
        return entries;
    }

    struct Rule {
        int64_t id;
        int64_t user_id;
        std::string email;
    };
    // All four ids narrow the list, so an empty result speaks only for this step of this workflow,
    // type and schema, and not for a copy of the schema.
    std::vector<Rule> Rules(int64_t schema_id, int64_t workflow_id, int64_t item_type_id,
                            int64_t step_id) {
        CBrixList list;
        EXPECT_TRUE(Admin().GetNotifications(list, schema_id, workflow_id, item_type_id, step_id));
        return TakeRecords<CKorvaneDataNotificationDefinition>(list, [](auto& r) {
            return Rule{r.ID, r.UserID, Ansi(r.Email)};
        });
    }
};

}  // namespace

// The order of the steps matters: a step or transition can be deleted only once no drawing holds
// it, so the deletions that succeed come after the workflow's own drawing was emptied and its copy
// deleted.
TEST_F(WorkflowCatalogueTest, ADrawingIsStoredWholeAndHoldsItsStepsAndTransitions) {
    const int64_t open = AddStep("Draw Open");
    const int64_t doing = AddStep("Draw Doing");
    const int64_t done = AddStep("Draw Done");
    const int64_t finish = AddTransition("Draw Finish");
    const int64_t workflow = AddWorkflow("Draw Flow");
    int64_t refused = 0;
    // Names are compared without regard to case, so this one clashes with "Draw Open". The id
    // starts at 0 to show that the refusal itself writes -1.
    EXPECT_EQ(Admin().AddWorkflowStep(CBrixString("DRAW OPEN"), CBrixString(), &refused), 1);
    EXPECT_EQ(refused, -1);

    ASSERT_TRUE(Draw(workflow, {open, doing, done}, finish));
    std::vector<DrawnStep> steps;
    std::vector<DrawnTransition> transitions;
    ASSERT_TRUE(ReadDrawing(workflow, &steps, &transitions));
    // The sizes are asserted, not just expected, because the lines below index into both vectors.
    ASSERT_EQ(steps.size(), 3u);
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(steps[0].step_id, open);
    EXPECT_EQ(steps[1].step_id, doing);
    EXPECT_EQ(steps[2].step_id, done);
    // Draw puts the step at index 1 at 10 + 100 = 110 on the left and 90 + 100 = 190 on the right.
    EXPECT_EQ(steps[1].left, 110);
    EXPECT_EQ(steps[1].top, 20);
    EXPECT_EQ(steps[1].right, 190);
    EXPECT_EQ(steps[1].bottom, 60);
    EXPECT_TRUE(steps[0].entry);
    EXPECT_FALSE(steps[0].terminal);
    EXPECT_TRUE(steps[1].in_progress);
    // Draw never touches these two flags, so they must come back as false and not pick up a
    // neighbour's value.
    EXPECT_FALSE(steps[1].defer || steps[1].resolve);
    EXPECT_TRUE(steps[2].terminal);
    EXPECT_NE(steps[0].row_id, steps[1].row_id);
    EXPECT_GT(steps[0].created, 0);
    EXPECT_EQ(transitions[0].transition_id, finish);
    EXPECT_EQ(transitions[0].source, open);
    EXPECT_EQ(transitions[0].target, doing);
    EXPECT_EQ(transitions[1].source, doing);
    EXPECT_EQ(transitions[1].target, done);

    // The same drawing saved again changes nothing: its rows keep their ids,
    // and nothing else in the database moves.
    bool saved = false;
    // StoredBy runs the call, passes its answer out through the last argument and returns what
    // changed in the database meanwhile.
    std::vector<DumpDifference> changes =
        StoredBy([&] { return Draw(workflow, {open, doing, done}, finish); }, &saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(DescribeDifferences(changes), "(no difference)");
    std::vector<DrawnStep> steps_again;
    std::vector<DrawnTransition> transitions_again;
    ASSERT_TRUE(ReadDrawing(workflow, &steps_again, &transitions_again));
    ASSERT_EQ(steps_again.size(), steps.size());
    ASSERT_EQ(transitions_again.size(), transitions.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps_again[i].row_id, steps[i].row_id);
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        EXPECT_EQ(transitions_again[i].row_id, transitions[i].row_id);
    }
    // One step moved a point is a new drawing, stored whole in place of the
    // old one, and nothing else.
    changes = StoredBy([&] { return Draw(workflow, {open, doing, done}, finish, 1); }, &saved);
    ASSERT_TRUE(saved);
    // The repeats count rows: three steps and two transitions go and as many come, although only
    // the box of the last step differs.
    EXPECT_EQ(DifferencePlaces(changes),
              (DumpPlaces{"-KorvaneWorkflowDefStep", "-KorvaneWorkflowDefStep",
                          "-KorvaneWorkflowDefStep", "+KorvaneWorkflowDefStep",
                          "+KorvaneWorkflowDefStep", "+KorvaneWorkflowDefStep",
                          "-KorvaneWorkflowDefTransition", "-KorvaneWorkflowDefTransition",
                          "+KorvaneWorkflowDefTransition", "+KorvaneWorkflowDefTransition"}))
        << DescribeDifferences(changes);
    ASSERT_TRUE(ReadDrawing(workflow, &steps_again, &transitions_again));
    ASSERT_EQ(steps_again.size(), 3u);
    EXPECT_EQ(steps_again[2].left, steps[2].left + 1);

    // Use counts only when asked for them.
    EXPECT_EQ(StepUseCount(open, true), 1);
    // The step is still listed, so the answer is 0 and not the -1 of a missing step: without the
    // request, 0 does not mean unused.
    EXPECT_EQ(StepUseCount(open, false), 0);
    // What a drawing uses stays.
    EXPECT_EQ(Admin().DeleteWorkflowStep(open), 1);
    EXPECT_EQ(Admin().DeleteWorkflowTransition(finish), 1);

    // A copy takes the drawing along; its name must be free.
    int64_t copy = -1;
    // This differs from the original's name only in case and so counts as taken.
    EXPECT_EQ(Admin().CopyWorkflow(workflow, CBrixString("draw flow"), &copy), 1);
    ASSERT_EQ(Admin().CopyWorkflow(workflow, CBrixString("Draw Flow Copy"), &copy), 0);
    ASSERT_GE(copy, 0);
    std::vector<DrawnStep> copied_steps;
    std::vector<DrawnTransition> copied_transitions;
    ASSERT_TRUE(ReadDrawing(copy, &copied_steps, &copied_transitions));
    EXPECT_EQ(copied_steps.size(), 3u);
    EXPECT_EQ(copied_transitions.size(), 2u);
    EXPECT_EQ(StepUseCount(open, true), 2);

    // Renaming to one's own name in another case is no clash.
    EXPECT_TRUE(Admin().UpdateWorkflow(workflow, CBrixString("DRAW FLOW"), CBrixString()));
    // The original is now called "DRAW FLOW", and that still blocks the copy from taking the name
    // in another case.
    EXPECT_FALSE(Admin().UpdateWorkflow(copy, CBrixString("Draw Flow"), CBrixString()));
    EXPECT_TRUE(Admin().UpdateWorkflowStep(open, CBrixString("Draw Opened"), CBrixString("new")));
    // "Draw Done" belongs to the third step, so steps follow the same rule on renaming.
    EXPECT_FALSE(Admin().UpdateWorkflowStep(open, CBrixString("Draw Done"), CBrixString()));

    // An empty drawing stores nothing: it answers "no" and leaves none.
    EXPECT_FALSE(Draw(workflow, {}, finish));
    // Reading a workflow without a drawing still succeeds. The vectors hold the first drawing
    // until here, so finding them empty shows that this read replaced them.
    ASSERT_TRUE(ReadDrawing(workflow, &steps, &transitions));
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(transitions.empty());
    // The copy is the last drawing with the step: the count fell from 2 to 1 with the emptied
    // original and falls to 0 here, which opens the way for the deletions below.
    EXPECT_EQ(Admin().DeleteWorkflow(copy), 0);
    EXPECT_EQ(StepUseCount(open, true), 0);
    EXPECT_EQ(Admin().DeleteWorkflowStep(open), 0);
    EXPECT_EQ(Admin().DeleteWorkflowTransition(finish), 0);
    EXPECT_EQ(Admin().DeleteWorkflowStep(open), 2);

    // No items sit in the steps: nothing to count and nothing to move.
    int32_t count = -1;
    // The count starts at -1, so 0 has to come from the call.
    EXPECT_TRUE(Admin().GetStepItemCount(workflow, doing, &count));
    EXPECT_EQ(count, 0);
    CBrixOptimizedMap mapping;
    ASSERT_TRUE(mapping.SetAt64(doing, done));
    EXPECT_FALSE(Admin().SendStepMapping(mapping));
    mapping.RemoveAllAndFreeValues();
}

// A notification hangs on a step within a schema's entry, and an entry joins an item type to a
// workflow. The test takes the two supports away in turn: the entry in the original schema, then
// the step in the drawing. The copy of the schema is made in between, so that it still has a
// notification to lose the second way.
TEST_F(WorkflowCatalogueTest, SchemasRouteItemTypesAndTakeTheirStepNotificationsAlong) {
    const int64_t first_user = fixture_->AddUser("notified", "notified-secret", -1);
    const int64_t second_user = fixture_->AddUser("also notified", "also-secret", -1);
    ASSERT_GE(first_user, 0);
    ASSERT_GE(second_user, 0);
    const int64_t step = AddStep("Route Review");
    const int64_t other_step = AddStep("Route Closed");
    const int64_t transition = AddTransition("Route Close");
    const int64_t workflow_a = AddWorkflow("Route A");
    const int64_t workflow_b = AddWorkflow("Route B");
    const int64_t type = AddItemType("Route Defect");
    const int64_t schema = AddSchema("Route Schema");
    // Only the first workflow gets a drawing. The second stays empty and can be used in a schema
    // all the same.
    ASSERT_TRUE(Draw(workflow_a, {step, other_step}, transition));

    // Only the same type to the same workflow is there already.
    int64_t entry_a = -1;
    int64_t entry_b = -1;
    int64_t again = 0;
    ASSERT_EQ(Admin().AddItemTypeToSchema(schema, workflow_a, type, &entry_a), 0);
    EXPECT_EQ(Admin().AddItemTypeToSchema(schema, workflow_a, type, &again), 1);
    EXPECT_EQ(again, -1);
    // One type may go to two workflows, which gives this schema two entries. That is why the tests
    // of the schema and its copy below count 2 for a single item type.
    ASSERT_EQ(Admin().AddItemTypeToSchema(schema, workflow_b, type, &entry_b), 0);
    EXPECT_EQ(Admin().DeleteWorkflow(workflow_a), 1);  // a schema sends items to it

    CKorvaneDataNotificationDefinition rule;
    rule.WorkflowSchemaID = schema;
    rule.WorkflowSchemaDefID = entry_a;
    rule.WorkflowID = workflow_a;
    rule.ItemTypeID = type;
    rule.StepID = step;
    rule.UserID = first_user;
    int64_t rule_id = -1;
    ASSERT_EQ(Admin().AddNotification(rule, &rule_id), 0);
    EXPECT_EQ(Admin().AddNotification(rule, &again), 1);  // the same user twice
    struct Invalid {
        const char* name;
        int32_t type;
        int64_t user_id;
        const char* email;
    };
    // Each case is wrong in one way: the first has no user to send to, the second has an address
    // without an at sign.
    for (const Invalid& invalid : {Invalid{"message to nobody", 0, -1, ""},
                                   Invalid{"mail without an at sign", 1, -1, "nobody"}}) {
        SCOPED_TRACE(invalid.name);
        CKorvaneDataNotificationDefinition bad;
        bad.CopyFrom(rule);
        // The type and the entry are set again after the copy, so they match the good rule
        // whatever CopyFrom carries over, and the answer 3 is down to the three fields below.
        bad.ItemTypeID = rule.ItemTypeID;
        bad.WorkflowSchemaDefID = rule.WorkflowSchemaDefID;
        bad.NotificationType = invalid.type;
        bad.UserID = invalid.user_id;
        bad.Email = CBrixString(invalid.email);
        EXPECT_EQ(Admin().AddNotification(bad, &again), 3);  // incomplete
    }
    // A single rule here also shows that the duplicate and both incomplete ones stored nothing.
    std::vector<Rule> rules = Rules(schema, workflow_a, type, step);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].id, rule_id);
    EXPECT_EQ(rules[0].user_id, first_user);
    EXPECT_TRUE(Admin().HasStepNotifications(schema, workflow_a, type, step));
    EXPECT_FALSE(Admin().HasStepNotifications(schema, workflow_a, type, other_step));

    // The update finds its rule by this id. The list must still have one rule afterwards: the user
    // was replaced, not added.
    rule.ID = rule_id;
    rule.UserID = second_user;
    EXPECT_TRUE(Admin().UpdateNotification(rule));
    rules = Rules(schema, workflow_a, type, step);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].user_id, second_user);

    // A copy of the schema has its entries and their notifications.
    int64_t copy = -1;
    ASSERT_EQ(Admin().CopyWorkflowSchema(schema, CBrixString("Route Schema Copy"), &copy), 0);
    EXPECT_EQ(Admin().CopyWorkflowSchema(schema, CBrixString("ROUTE SCHEMA COPY"), &again), 1);
    CBrixList schemas;
    ASSERT_TRUE(Admin().GetWorkflowSchemas(schemas, -1));
    struct Listed {
        int64_t id;
        size_t entries;
    };
    std::vector<Listed> listed =
        TakeRecords<CKorvaneDataWorkflowSchemaDefinition>(schemas, [](auto& s) {
            return Listed{s.ID, static_cast<size_t>(s.Entries.GetCount())};
        });
    // Without this count the loop would pass even if neither schema were listed.
    size_t found = 0;
    for (const Listed& s : listed) {
        if (s.id == schema || s.id == copy) {
            EXPECT_EQ(s.entries, 2u);
            ++found;
        }
    }
    EXPECT_EQ(found, 2u);
    EXPECT_EQ(Rules(copy, workflow_a, type, step).size(), 1u);

    // Removing an entry takes its notifications along; other entries stay.
    EXPECT_TRUE(Admin().RemoveItemTypeFromSchema(schema, entry_a));
    EXPECT_TRUE(Rules(schema, workflow_a, type, step).empty());
    EXPECT_FALSE(Admin().HasStepNotifications(schema, workflow_a, type, step));
    // The refusal as a duplicate proves that the entry to the second workflow outlived the removal
    // of the first.
    EXPECT_EQ(Admin().AddItemTypeToSchema(schema, workflow_b, type, &again), 1);

    // A drawing that drops a step drops the notifications of that step.
    ASSERT_EQ(Rules(copy, workflow_a, type, step).size(), 1u);
    ASSERT_TRUE(Draw(workflow_a, {other_step}, transition));
    EXPECT_TRUE(Rules(copy, workflow_a, type, step).empty());

    // Deleting a notification: once.
    rule.ID = -1;
    rule.WorkflowSchemaID = copy;
    rule.StepID = other_step;
    ASSERT_EQ(Admin().AddNotification(rule, &rule_id), 0);
    EXPECT_EQ(Admin().DeleteNotification(rule_id), 0);
    EXPECT_EQ(Admin().DeleteNotification(rule_id), 1);

    // A schema no product uses goes with its entries; one in use stays.
    int64_t product = fixture_->AddProduct("Routed Product");
    ASSERT_GE(product, 0);
    // This ties the product to the schema, which is what makes the deletion below answer 1. The
    // copy has no product and goes.
    ASSERT_TRUE(
        Admin().UpdateProduct(product, CBrixString("Routed Product"), CBrixString(), schema));
    EXPECT_EQ(Admin().DeleteWorkflowSchema(schema), 1);
    EXPECT_EQ(Admin().DeleteWorkflowSchema(copy), 0);
    // A product without items is offered every other schema, never its own.
    const int64_t spare = AddSchema("Route Spare");
    ASSERT_TRUE(Admin().GetWorkflowSchemas(schemas, product));
    listed = TakeRecords<CKorvaneDataWorkflowSchemaDefinition>(schemas, [](auto& s) {
        return Listed{s.ID, static_cast<size_t>(s.Entries.GetCount())};
    });
    // The list may hold further schemas, so the test looks for the spare one instead of comparing
    // the whole list.
    bool spare_offered = false;
    for (const Listed& s : listed) {
        spare_offered = spare_offered || s.id == spare;
        EXPECT_NE(s.id, schema);
        EXPECT_NE(s.id, copy);
    }
    EXPECT_TRUE(spare_offered);
}

// A product moved to another schema takes its items' counts from the entries
// they leave to those they come to; the server keeps an entry that items use,
// judged by the items, so a count gone wrong (as an older program left it)
// deletes nothing, and the next move reads it right again.
TEST_F(WorkflowCatalogueTest, AMovedProductTakesItsItemCountsAlongAndKeepsTheEntriesItUses) {
    CTestCatalogue catalogue;
    ASSERT_TRUE(SetUpTestCatalogue(Admin(), "Move", 2, &catalogue));
    const int64_t first_type = catalogue.item_type_ids[0];
    const int64_t second_type = catalogue.item_type_ids[1];
    const int64_t old_schema = catalogue.schema_id;
    int64_t new_schema = -1;
    // The copy has the same item types but entries of its own, so each type has one entry to leave
    // and one to come to.
    ASSERT_EQ(Admin().CopyWorkflowSchema(old_schema, CBrixString("Move Target"), &new_schema), 0);
    const int64_t product = AddProductWithSchema(Admin(), "Moved Product", catalogue);
    ASSERT_GE(product, 0);
    // The product must exist first, since the group names it, and the group is made before the
    // user who joins it.
    ASSERT_GE(
        fixture_->AddUser("mover", "mover-secret", fixture_->AddGroup("Movers", {{product, 0}})),
        0);
    std::vector<int64_t> items;
    {
        // Items are added through a client session, not the administrator. The session ends with
        // this block, before the first move.
        std::unique_ptr<CClientInterface> mover = fixture_->LogOn("mover", "mover-secret");
        ASSERT_TRUE(mover);
        const char* summaries[] = {"First moving item", "Second moving item", "Third moving item"};
        // Two items of one type and one of the other keep the counts apart, so a mix-up of the two
        // types would show.
        const int64_t types[] = {first_type, first_type, second_type};
        for (int i = 0; i < 3; ++i) {
            CClientDataItem item;
            item.Summary = CBrixString(summaries[i]);
            item.ProductID = product;
            item.ItemTypeID = types[i];
            ASSERT_EQ(mover->AddItem(item), 0) << summaries[i];
            items.push_back(item.ID);
        }
    }
    using Counts = std::map<int64_t, int64_t>;
    const Counts used{{first_type, 2}, {second_type, 1}};
    // The entries are there with a count of 0, which is not the same as an empty map, where they
    // would be missing.
    const Counts unused{{first_type, 0}, {second_type, 0}};
    ASSERT_EQ(EntryCounts(old_schema), used);
    ASSERT_EQ(EntryCounts(new_schema), unused);
    // The product's name is sent unchanged, so that the schema is the only thing the call alters.
    const auto move_to = [&](int64_t schema) {
        return Admin().UpdateProduct(product, CBrixString("Moved Product"), CBrixString(), schema);
    };

    // A move stores the product's schema and modification time, each item's
    // schema, and the count of each entry that changes, from and to: nothing
    // else, and nothing at all for a product sent back on its own schema.
    using CountChanges = std::map<int64_t, std::pair<int64_t, int64_t>>;
    // Checks a move twice over: which places in the database changed, and from which count to
    // which. The first move touches nine places: two of the product, one for each of three items
    // and four entry counts. The counts are passed apart from `moves`, because a move can change
    // the items and still leave every count as it was.
    const auto expect_move = [&](int64_t schema, bool moves, const CountChanges& counts) {
        bool sent = false;
        const std::vector<DumpDifference> changes =
            StoredBy([&] { return move_to(schema); }, &sent);
        EXPECT_TRUE(sent);
        DumpPlaces places;
        if (moves) {
            const std::string row = "KorvaneProduct[" + std::to_string(product) + "].";
            places = {row + "WorkflowSchemaID", row + "RecordLastModTimestamp"};
            for (int64_t item : items) {
                places.insert("KorvaneItem[" + std::to_string(item) + "].WorkflowSchemaID");
            }
        }
        for (const auto& [entry, count] : counts) {
            // The places are spelled as the dump names a changed value: table, row id in brackets,
            // then column.
            places.insert("KorvaneWorkflowSchemaDef[" + std::to_string(entry) +
                          "].NumberItemReferences");
        }
        EXPECT_EQ(DifferencePlaces(changes), places) << DescribeDifferences(changes);
        CountChanges stored;
        for (const DumpDifference& change : changes) {
            if (change.column == "NumberItemReferences") {
                // The dump gives the row id and both values as text, so they are turned into
                // numbers to compare with the expected pairs.
                stored[std::stoll(change.row)] = {std::stoll(change.before),
                                                  std::stoll(change.after)};
            }
        }
        EXPECT_EQ(stored, counts);
    };
    // A used entry is kept, and the refusal stores nothing.
    const auto expect_kept = [&](int64_t type) {
        bool removed = true;
        bool refused = false;
        const std::vector<DumpDifference> changes = StoredBy(
            [&] {
                return Admin().RemoveItemTypeFromSchema(new_schema, EntryIds(new_schema)[type],
                                                        &refused);
            },
            &removed);
        EXPECT_FALSE(removed) << type;
        EXPECT_TRUE(refused) << type;
        EXPECT_EQ(DescribeDifferences(changes), "(no difference)") << type;
    };
    // The entry ids are read once, before any move. They stay good for the whole test because a
    // move changes the counts and keeps the entries.
    std::map<int64_t, int64_t> old_entries = EntryIds(old_schema);
    std::map<int64_t, int64_t> new_entries = EntryIds(new_schema);
    // Each pair is the count before and after. The two items of the first type take their entries
    // from 2 to 0 in the old schema and from 0 to 2 in the new one.
    const CountChanges counts_to_new = {{old_entries[first_type], {2, 0}},
                                        {old_entries[second_type], {1, 0}},
                                        {new_entries[first_type], {0, 2}},
                                        {new_entries[second_type], {0, 1}}};

    expect_move(new_schema, true, counts_to_new);
    EXPECT_EQ(EntryCounts(old_schema), unused);
    EXPECT_EQ(EntryCounts(new_schema), used);
    expect_move(new_schema, false, {});
    expect_kept(first_type);
    EXPECT_EQ(EntryCounts(new_schema), used) << "the entry the items use is still there";

    // The counts an older program left after the same move: the entries the
    // items use read 0, those they left stay "in use".
    const std::pair<int64_t, Counts> older[] = {{old_schema, used}, {new_schema, unused}};
    // The wrong counts are written straight into the database, past the administrator, since its
    // own moves would keep them right.
    ASSERT_TRUE(SeedDatabase(*fixture_, [&](CKorvaneDatabaseInterface& db) {
        for (const auto& [schema, counts] : older) {
            for (const auto& [type, count] : counts) {
                // Schema and item type together pick one entry, so the two loops make four
                // updates. The first call that fails ends the seeding with false.
                if (!db.BeginQuery() || !db.SetTable("KorvaneWorkflowSchemaDef") ||
                    !db.AddInt64Condition("WorkflowSchemaID", kNoSQLEqual, schema) ||
                    !db.AddLogicalOperator(kNoSQLAnd) ||
                    !db.AddInt64Condition("ItemTypeID", kNoSQLEqual, type) ||
                    !db.SetInt64ColumnValue("NumberItemReferences", count) || !db.Update()) {
                    return false;
                }
            }
        }
        return true;
    })) << fixture_->Failure();
    // Makes sure the wrong counts are in place, as the refusals below prove something only if the
    // entries read 0.
    ASSERT_EQ(EntryCounts(new_schema), unused);
    for (int64_t type : {first_type, second_type}) {
        expect_kept(type);
    }
    EXPECT_EQ(EntryCounts(new_schema).size(), 2u);

    // Moves read the counts from the items, whatever the entries held: back
    // to the old schema, whose entries happen to read right, only the
    // product and its items change.
    expect_move(old_schema, true, {});
    EXPECT_EQ(EntryCounts(old_schema), used);
    EXPECT_EQ(EntryCounts(new_schema), unused);
    // With the counts right again, the same move as the first one gives the same changes, 2 to 0
    // and so on.
    expect_move(new_schema, true, counts_to_new);
    EXPECT_EQ(EntryCounts(old_schema), unused);
    EXPECT_EQ(EntryCounts(new_schema), used);
    // Entries no item uses go, and nothing else with them.
    bool removed = false;
    // The items sit in the new schema by now, so this entry of the old one is free to go.
    const std::vector<DumpDifference> changes = StoredBy(
        [&] { return Admin().RemoveItemTypeFromSchema(old_schema, old_entries[first_type]); },
        &removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(DifferencePlaces(changes), DumpPlaces{"-KorvaneWorkflowSchemaDef"})
        << DescribeDifferences(changes);
    // The other entry is unused too, yet it stays: a removal takes only the entry it names.
    EXPECT_EQ(EntryCounts(old_schema), (Counts{{second_type, 0}}));
}

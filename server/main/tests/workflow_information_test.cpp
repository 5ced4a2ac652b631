/*
 * Starts one real server for a whole gtest suite, fills it through the administrator interface
 * with products, groups and users, and checks what each user gets back about workflow steps,
 * transitions and histories. The setup looks up or creates the catalogue ids, keeps them in static
 * fields and logs on one client per user; the tests then reach a client by user name and compare
 * its replies with those ids. Server and data are shared, so items added by one test stay visible
 * to later ones, and tests that search widely look for their own item ids instead of totals. Two
 * tests change the shared state for good: one makes a product inactive, and the last restarts the
 * server and logs everybody on again.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"
#include "server/main/tests/client_records_util.h"
#include "testing/server_session_fixture.h"
#include "server/main/tests/shared_server_suites.h"

namespace workflow_information_test {

// Access level of a group for one product, passed to AddGroup as a plain number. The scale runs
// downwards: 0 grants the most and 3 nothing.
constexpr int32_t kFull = 0;
constexpr int32_t kReadOnly = 1;
constexpr int32_t kCommentOnly = 2;
constexpr int32_t kNone = 3;

// The setup finds the schema and the workflow by these exact names in the server's own catalogue,
// and gives up if either is absent.
constexpr char kBasicSchema[] = "Basic Workflow Schema";
constexpr char kBasicWorkflow[] = "Basic Workflow";
const std::set<std::string> kBasicSteps{"Opened", "Assigned", "Resolved",   "Deferred",
                                        "Closed", "Reopened", "In Testing", "In Progress"};

// Record lists the administrator library fills, deleted with them.
template <class Record>
class AdminList {
public:
    // The list holds plain pointers, so a record returned by Find is valid only while this object
    // lives. Copy what is needed before the scope ends.
    ~AdminList() { DeleteOwnedRecords<Record>(list_); }
    CBrixList& list() { return list_; }
    // Returns the first record the predicate accepts, or null. The list keeps ownership of it.
    template <class Match>
    Record* Find(Match match) {
        for (CBrixListElement* e = list_.GetHead(); e != nullptr; e = e->next) {
            auto* record = static_cast<Record*>(e->value);
            if (match(*record)) {
                return record;
            }
        }
        return nullptr;
    }

private:
    CBrixList list_;
};

// One server for the suite: "Tracked" and "Hidden" follow the basic schema,
// "Bare" has none. "worker" controls Tracked and Bare and may not see
// Hidden; "reader" and "commenter" have Tracked read only and comment only;
// "outsider" sees Bare alone; "owner" controls everything.
// Names of the transitions of a map.
std::set<std::string> TransitionNames(OwnedClientMap<CClientDataWorkflowTransition>& map) {
    // The walk moves a cursor kept inside the map, so walks over one map cannot be nested, and the
    // cursor is put back before returning.
    std::set<std::string> names;
    for (void* v = map.map().GetFirst(); v != nullptr; v = map.map().GetNext()) {
        names.insert(static_cast<CClientDataWorkflowTransition*>(v)->Name.GetAnsi());
    }
    map.map().ResetCursor();
    return names;
}

// The id of the transition with the name in a map of every transition.
int64_t TransitionID(OwnedClientMap<CClientDataWorkflowTransition>& map, const char* name) {
    // Stays -1 when no transition has the name. The loop does not stop at a match, so with equal
    // names the last one would win.
    int64_t id = -1;
    for (void* v = map.map().GetFirst(); v != nullptr; v = map.map().GetNext()) {
        auto* transition = static_cast<CClientDataWorkflowTransition*>(v);
        if (std::string(transition->Name.GetAnsi()) == name) {
            id = transition->ID;
        }
    }
    map.map().ResetCursor();
    return id;
}

// Everything is static because gtest makes a new fixture object for each test, while the server,
// the ids and the logged on clients have to last for the whole suite.
class WorkflowInformationTest : public StartedServerSuite<WorkflowInformationTest> {
protected:
    // A step that fails leaves by an early return with the reason in setup_failure_. LogOnAll
    // comes last because it walks ids_, which the user loop fills.
    static void SetUpTestSuite() {
        if (!StartServer()) {
            return;
        }
        CAdminInterface& admin = fixture_->Admin();
        tracked_ = fixture_->AddProduct("Tracked");
        hidden_ = fixture_->AddProduct("Hidden");
        bare_ = fixture_->AddProduct("Bare");
        retired_ = fixture_->AddProduct("Retired");
        {
            // The inner scope frees the administrator lists as soon as the ids are copied out; the
            // pointers returned by Find must not be used after it.
            AdminList<CKorvaneDataWorkflowSchemaDefinition> schemas;
            admin.GetWorkflowSchemas(schemas.list(), -1);
            auto* basic = schemas.Find([](CKorvaneDataWorkflowSchemaDefinition& s) {
                return std::string(s.Name.GetAnsi()) == kBasicSchema;
            });
            // A missing record becomes -1, which the check further down turns into a setup
            // failure.
            schema_ = basic != nullptr ? basic->ID : -1;
            AdminList<CKorvaneDataWorkflowDefinition> workflows;
            admin.GetWorkflowDefinitions(workflows.list(), false);
            auto* workflow = workflows.Find([](CKorvaneDataWorkflowDefinition& w) {
                return std::string(w.Name.GetAnsi()) == kBasicWorkflow;
            });
            workflow_ = workflow != nullptr ? workflow->ID : -1;
            AdminList<CKorvaneDataItemType> types;
            admin.GetItemTypes(types.list());
            auto* defect = types.Find(
                [](CKorvaneDataItemType& t) { return std::string(t.Name.GetAnsi()) == "Defect"; });
            defect_ = defect != nullptr ? defect->ID : -1;
        }
        // An item type that the schema has no workflow for, needed for the replies that name a
        // schema but no workflow or step.
        CKorvaneDataItemType chore;
        chore.Name = Text("Chore");
        chore.Description = Text("Not routed by any schema");
        // The result is not looked at here: chore_ starts at -1, and the check below rejects a
        // negative id.
        admin.AddItemType(chore, &chore_);
        // The order matters: || stops at the first true operand, so no product is updated while
        // one of the ids tested before it is negative. Bare gets no update and so stays without a
        // schema.
        if (tracked_ < 0 || hidden_ < 0 || bare_ < 0 || schema_ < 0 || workflow_ < 0 ||
            defect_ < 0 || chore_ < 0 ||
            !admin.UpdateProduct(tracked_, Text("Tracked"), Text(""), schema_) ||
            !admin.UpdateProduct(hidden_, Text("Hidden"), Text(""), schema_) ||
            !admin.UpdateProduct(retired_, Text("Retired"), Text(""), schema_)) {
            setup_failure_ = "the catalogue could not be set up: " + fixture_->Server().Output();
            return;
        }
        // One group per user. No access comes in two forms: worker has an explicit kNone for
        // Hidden, while outsider simply has no entry for Tracked. retiree sees Retired alone, so
        // its steps can come from no other product.
        const std::map<std::string, std::map<int64_t, int32_t>> groups{
            {"worker", {{tracked_, kFull}, {hidden_, kNone}, {bare_, kFull}}},
            {"reader", {{tracked_, kReadOnly}}},
            {"commenter", {{tracked_, kCommentOnly}}},
            {"outsider", {{bare_, kFull}}},
            {"retiree", {{retired_, kReadOnly}}},
            {"owner", {{tracked_, kFull}, {hidden_, kFull}, {bare_, kFull}, {retired_, kFull}}},
        };
        for (const auto& [name, rights] : groups) {
            const int64_t group = fixture_->AddGroup(name + "s", rights);
            // The password is derived from the name, and LogOnAll builds it the same way: worker
            // joins the group "workers" and logs on with "worker-secret". Change both places
            // together.
            ids_[name] = fixture_->AddUser(name, name + "-secret", group);
            if (group < 0 || ids_[name] < 0) {
                setup_failure_ = "the users could not be set up";
                return;
            }
        }
        LogOnAll();
    }

    // Needs ids_ to be filled. It is called again after a restart, since the ids outlive the
    // connections. A failed logon does not stop the loop, so setup_failure_ ends up naming the
    // last user that failed.
    static void LogOnAll() {
        for (const auto& [name, id] : ids_) {
            clients_[name] = fixture_->LogOn(name, name + "-secret");
            if (!clients_[name]) {
                setup_failure_ = name + " could not log on: " + fixture_->Server().Output();
            }
        }
    }

    static void TearDownTestSuite() {
        // The clients go first, so that none outlives the server it is connected to.
        clients_.clear();
        StopServer();
    }

    // The name must belong to a user who is logged on: for another name operator[] adds a null
    // entry, which must not be dereferenced.
    static CClientInterface& As(const std::string& name) { return *clients_[name]; }

    // The step of the basic workflow with the name, as the worker sees it.
    static int64_t StepID(const char* name) {
        OwnedClientMap<CClientDataWorkflowStep> steps;
        // EXPECT and not ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns one. After a failure the search runs over what was
        // received and normally ends in -1.
        EXPECT_TRUE(As("worker").GetClientWorkflowSteps(steps.map()));
        for (void* v = steps.map().GetFirst(); v != nullptr; v = steps.map().GetNext()) {
            auto* step = static_cast<CClientDataWorkflowStep*>(v);
            if (std::string(step->Name.GetAnsi()) == name) {
                steps.map().ResetCursor();
                return step->ID;
            }
        }
        steps.map().ResetCursor();
        return -1;
    }

    // A new item of the user's in the product, with a release of its own;
    // the item's id, or -1.
    static int64_t AddItem(const std::string& user, int64_t product, const char* summary) {
        int64_t release = -1;
        // The owner adds the release whoever the item is for, so the item's user needs no right to
        // do so. A separate release per item also lets a test tie a release to exactly one item.
        if (As("owner").AddProductRelease(product, Text(summary), Text(""), &release) != 0) {
            return -1;
        }
        OwnedClientMap<CClientDataItemPriority> priorities;
        As(user).GetItemPriorities(priorities.map());
        // Whichever priority comes first will do; the tests do not depend on it. Without one the
        // item is sent with -1.
        auto* priority = static_cast<CClientDataItemPriority*>(priorities.map().GetFirst());
        priorities.map().ResetCursor();
        CClientDataItem item;
        item.ProductID = product;
        item.ProductReleaseID = release;
        item.ItemTypeID = defect_;
        item.ItemPriorityID = priority != nullptr ? priority->ID : -1;
        item.Summary = Text(summary);
        // AddItem writes the new id into the record, so item.ID is read only after the call has
        // returned 0.
        return As(user).AddItem(item) == 0 ? item.ID : -1;
    }

    static inline int64_t tracked_ = -1;
    static inline int64_t hidden_ = -1;
    static inline int64_t bare_ = -1;
    static inline int64_t retired_ = -1;
    static inline int64_t schema_ = -1;
    static inline int64_t workflow_ = -1;
    static inline int64_t defect_ = -1;
    static inline int64_t chore_ = -1;
    static inline std::map<std::string, int64_t> ids_;
    static inline std::map<std::string, std::unique_ptr<CClientInterface>> clients_;
};

TEST_F(WorkflowInformationTest, StepsAreThoseOfTheSchemasOfVisibleActiveProducts) {
    OwnedClientMap<CClientDataWorkflowStep> steps;
    ASSERT_TRUE(As("worker").GetClientWorkflowSteps(steps.map()));
    std::set<std::string> names;
    for (void* v = steps.map().GetFirst(); v != nullptr; v = steps.map().GetNext()) {
        names.insert(static_cast<CClientDataWorkflowStep*>(v)->Name.GetAnsi());
    }
    steps.map().ResetCursor();
    // Each step once, though two products share the schema.
    EXPECT_EQ(steps.Count(), static_cast<int32_t>(kBasicSteps.size()));
    EXPECT_EQ(names, kBasicSteps);

    // A product without a schema brings no steps.
    OwnedClientMap<CClientDataWorkflowStep> none;
    // No steps is still a success: the call returns true and leaves the map empty.
    ASSERT_TRUE(As("outsider").GetClientWorkflowSteps(none.map()));
    EXPECT_EQ(none.Count(), 0);
}

// Sends the requests as raw bytes to pin down the reply layout as well as the answer. The five
// request types differ only in which step of the workflow they report.
TEST_F(WorkflowInformationTest, EachItemTypeWorkflowRequestAnswersItsSpecialStep) {
    struct Row {
        int32_t type;
        const char* step;
    };
    const Row rows[] = {
        {COMM_TRANSACTION_199_GET_PRODUCT_ITEM_TYPE_WORKFLOW, "Opened"},
        {201, "Closed"},
        {203, "In Progress"},
        {205, "Resolved"},
        {360, "Deferred"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const RawReply reply = SendRawBytes(As("reader"), row.type, IdsBody({tracked_, defect_}));
        // A reply carries the type of its request plus one, so 201 is answered by 202. Type and
        // length are asserted first because the reads below rely on them.
        ASSERT_EQ(reply.type, row.type + 1);
        ASSERT_EQ(reply.body.size(), 26u);
        // Byte 0 tells whether a workflow was found. The schema, workflow and step ids follow at
        // offsets 2, 10 and 18, eight bytes each, which ends at 26.
        EXPECT_EQ(reply.body[0], 1);
        EXPECT_EQ(reply.I64(2), schema_);
        EXPECT_EQ(reply.I64(10), workflow_);
        EXPECT_EQ(reply.I64(18), StepID(row.step));

        // An item type the schema does not route: the schema alone.
        const RawReply unrouted = SendRawBytes(As("reader"), row.type, IdsBody({tracked_, chore_}));
        EXPECT_EQ(unrouted.body[0], 0);
        EXPECT_EQ(unrouted.I64(2), schema_);
        EXPECT_EQ(unrouted.I64(10), -1);
        EXPECT_EQ(unrouted.I64(18), -1);

        // A product the user may not see: nothing at all.
        const RawReply hidden = SendRawBytes(As("worker"), row.type, IdsBody({hidden_, defect_}));
        EXPECT_EQ(hidden.body[0], 0);
        EXPECT_EQ(hidden.I64(2), -1);
        EXPECT_EQ(hidden.I64(10), -1);
        EXPECT_EQ(hidden.I64(18), -1);
    }

    // Starting from 0 instead of -1 makes sure that the -1 expected at the end was written by the
    // call.
    int64_t schema = 0;
    int64_t workflow = 0;
    int64_t entry = 0;
    EXPECT_TRUE(
        As("worker").GetProductItemTypeWorkflow(tracked_, defect_, &schema, &workflow, &entry));
    EXPECT_EQ(entry, StepID("Opened"));
    // worker has full control of Bare, so this failure comes from the missing schema and not from
    // a lack of rights.
    EXPECT_FALSE(
        As("worker").GetProductItemTypeWorkflow(bare_, defect_, &schema, &workflow, &entry));
    EXPECT_EQ(schema, -1);
}

TEST_F(WorkflowInformationTest, HistoryQueriesRefuseWhatTheUserMayNotSee) {
    CBrixOptimizedMap none;
    OwnedClientList<CClientDataWorkflowHistory> history;
    const int64_t now = GetCurrentFileTime();
    // The result tells the cases apart: 3 for a product id of -1, 2 for a product the user may not
    // see, 0 for success. An empty map of items or steps sets no limit.
    EXPECT_EQ(As("worker").QueryWorkflowHistory(-1, 0, now, none, none, history.list()), 3);
    EXPECT_EQ(As("worker").QueryWorkflowHistory(hidden_, 0, now, none, none, history.list()), 2);
    EXPECT_EQ(As("worker").QueryWorkflowHistory(tracked_, 0, now, none, none, history.list()), 0);

    CClientDataItemFilter filter;
    filter.AddProductID(hidden_);
    // A filter that names a product the user may not see is refused as a whole, whereas a filter
    // without products silently leaves such products out.
    EXPECT_EQ(As("worker").QueryWorkflowHistoryByRange(filter, history.list()), 2);
    OwnedClientList<CClientDataItemEditHistory> edits;
    EXPECT_EQ(As("worker").QueryItemEditHistory(filter, edits.list()), 2);
    // Without a product every visible product is asked; nothing happened yet.
    CClientDataItemFilter everything;
    EXPECT_EQ(As("worker").QueryWorkflowHistoryByRange(everything, history.list()), 0);
    EXPECT_EQ(As("worker").QueryItemEditHistory(everything, edits.list()), 0);
    // Nothing that does not exist can be read.
    EXPECT_EQ(As("worker").GetItemEditHistory(987654, edits.list()), 2);
    EXPECT_EQ(As("worker").GetItemEditHistory(-1, edits.list()), 3);
    // Unlike the edit history, the workflow history of a missing item is no error: it returns 0
    // and an empty list.
    EXPECT_EQ(As("worker").GetItemWorkflowHistory(987654, history.list()), 0);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(edits.Count(), 0);
}

TEST_F(WorkflowInformationTest, TransitionsOfAMissingItemAreRefused) {
    OwnedClientMap<CClientDataWorkflowTransition> transitions;
    // A missing item gives 1 whichever set of transitions is asked for, distinct from the 3 for an
    // item in a product without access.
    EXPECT_EQ(As("worker").GetItemTransitions(987654, transitions.map(), false), 1);
    EXPECT_EQ(As("worker").GetItemTransitions(987654, transitions.map(), true), 1);
    EXPECT_EQ(transitions.Count(), 0);
}

TEST_F(WorkflowInformationTest, AnItemTakesTheTransitionsOfItsStepAndLeavesItsHistories) {
    // One second of slack before the first change. It serves below both as the earliest time a
    // record may carry and as the end of a range that must turn out empty.
    const int64_t before = GetCurrentFileTime() - kFileTimeSecond;
    const int64_t item_id = AddItem("worker", tracked_, "A defect to follow");
    ASSERT_NE(item_id, -1) << fixture_->Server().Output();
    const int64_t opened = StepID("Opened");
    const int64_t assigned = StepID("Assigned");

    // A new item stands in the entry step, which it leaves by two transitions.
    OwnedClientMap<CClientDataWorkflowTransition> leaving;
    // With false the call returns only the transitions that leave the item's current step; with
    // true it returns all that the server knows, as the comparison with the administrator's list
    // shows.
    ASSERT_EQ(As("worker").GetItemTransitions(item_id, leaving.map(), false), 0);
    EXPECT_EQ(TransitionNames(leaving), (std::set<std::string>{"Defer", "Assign"}));
    OwnedClientMap<CClientDataWorkflowTransition> every;
    ASSERT_EQ(As("reader").GetItemTransitions(item_id, every.map(), true), 0);
    AdminList<CKorvaneDataWorkflowTransition> catalogue;
    ASSERT_TRUE(fixture_->Admin().GetWorkflowTransitions(catalogue.list(), false));
    EXPECT_EQ(every.Count(), catalogue.list().GetCount());
    OwnedClientMap<CClientDataWorkflowTransition> refused;
    EXPECT_EQ(As("outsider").GetItemTransitions(item_id, refused.map(), false), 3);
    EXPECT_EQ(As("outsider").GetItemTransitions(item_id, refused.map(), true), 3);
    EXPECT_EQ(refused.Count(), 0);

    const int64_t assign = TransitionID(every, "Assign");
    int64_t step = -1;
    ASSERT_EQ(As("worker").TransitionItem(item_id, assign, &step), 0);
    EXPECT_EQ(step, assigned);
    // The item is read again after the transition, so the update sends it back in its new step and
    // changes the summary alone.
    CClientDataItem item;
    ASSERT_EQ(As("worker").GetItem(item_id, item), 0);
    item.Summary = Text("A defect to follow, reworded");
    ASSERT_EQ(As("worker").UpdateItem(item, false), 0);

    // One arrival per step: on creation without a transition, then by it.
    OwnedClientList<CClientDataWorkflowHistory> moves;
    ASSERT_EQ(As("reader").GetItemWorkflowHistory(item_id, moves.list()), 0);
    // Three changes were made but only two are arrivals: the creation (-1 to Opened) and Assign
    // (Opened to Assigned). Rewording the summary leaves the step as it was and adds no move.
    ASSERT_EQ(moves.Count(), 2);
    EXPECT_EQ(moves.At(0).TransitionID, -1);
    EXPECT_EQ(moves.At(0).SourceStepID, -1);
    EXPECT_EQ(moves.At(0).TargetStepID, opened);
    EXPECT_EQ(moves.At(1).TransitionID, assign);
    EXPECT_EQ(moves.At(1).SourceStepID, opened);
    EXPECT_EQ(moves.At(1).TargetStepID, assigned);
    for (int32_t i = 0; i < moves.Count(); ++i) {
        EXPECT_EQ(moves.At(i).ItemID, item_id);
        EXPECT_EQ(moves.At(i).UserID, ids_["worker"]);
        EXPECT_EQ(moves.At(i).ProductID, tracked_);
        EXPECT_EQ(moves.At(i).WorkflowSchemaID, schema_);
        EXPECT_EQ(moves.At(i).ItemTypeID, defect_);
        EXPECT_EQ(moves.At(i).WorkflowID, workflow_);
        EXPECT_GE(moves.At(i).RecordCreationTimestamp, before);
    }
    // Someone without access to the product reads an empty history.
    OwnedClientList<CClientDataWorkflowHistory> unseen;
    EXPECT_EQ(As("outsider").GetItemWorkflowHistory(item_id, unseen.list()), 0);
    EXPECT_EQ(unseen.Count(), 0);

    // Added, then updated; comment only may read it, no access may not.
    OwnedClientList<CClientDataItemEditHistory> edits;
    ASSERT_EQ(As("commenter").GetItemEditHistory(item_id, edits.list()), 0);
    // The edit history counts differently: creation is event 0 and the update event 1, while the
    // transition between them leaves no entry.
    ASSERT_EQ(edits.Count(), 2);
    EXPECT_EQ(edits.At(0).EventType, 0);
    EXPECT_EQ(edits.At(1).EventType, 1);
    EXPECT_EQ(edits.At(1).UserID, ids_["worker"]);
    EXPECT_EQ(edits.At(1).ProductID, tracked_);
    EXPECT_EQ(edits.At(1).ItemTypeID, defect_);
    OwnedClientList<CClientDataItemEditHistory> no_edits;
    // The same user gets 0 and an empty list for the workflow history, but 2 for the edit history.
    EXPECT_EQ(As("outsider").GetItemEditHistory(item_id, no_edits.list()), 2);

    // The product's history limited to items and target steps.
    CBrixOptimizedMap none;
    CBrixOptimizedMap items;
    CBrixOptimizedMap steps;
    // The maps are used as sets of ids, with each id as both key and value.
    items.SetAt64(item_id, item_id);
    steps.SetAt64(assigned, assigned);
    // The end lies a minute ahead so that the records just written fall inside the range.
    const int64_t now = GetCurrentFileTime() + kFileTimeMinute;
    OwnedClientList<CClientDataWorkflowHistory> by_step;
    ASSERT_EQ(As("reader").QueryWorkflowHistory(tracked_, before, now, none, steps, by_step.list()),
              0);
    // Of the item's two moves only the one to Assigned passes. A total of 1 holds because no other
    // test moves an item; one that did so in Tracked within this range would break it.
    ASSERT_EQ(by_step.Count(), 1);
    EXPECT_EQ(by_step.At(0).TransitionID, assign);
    OwnedClientList<CClientDataWorkflowHistory> by_item;
    ASSERT_EQ(As("reader").QueryWorkflowHistory(tracked_, before, now, items, none, by_item.list()),
              0);
    EXPECT_EQ(by_item.Count(), 2);
    OwnedClientList<CClientDataWorkflowHistory> too_early;
    ASSERT_EQ(As("reader").QueryWorkflowHistory(tracked_, 0, before, items, none, too_early.list()),
              0);
    EXPECT_EQ(too_early.Count(), 0);
    // These maps are not wrapped in an owner such as OwnedClientMap, so their values are released
    // by hand once the last query is done.
    items.RemoveAllAndFreeValues();
    steps.RemoveAllAndFreeValues();

    // Items of products without a schema have no transitions; a missing item
    // has no history.
    OwnedClientList<CClientDataItemEditHistory> missing;
    EXPECT_EQ(As("worker").GetItemEditHistory(987654, missing.list()), 2);
}

TEST_F(WorkflowInformationTest, HistoriesByRangeLeaveOutProductsTheUserMayNotSee) {
    const int64_t seen = AddItem("owner", tracked_, "Seen by range");
    const int64_t unseen = AddItem("owner", hidden_, "Hidden by range");
    ASSERT_NE(seen, -1);
    ASSERT_NE(unseen, -1);
    // Serves both kinds of history, since their records share ItemID. As the result is a set,
    // count gives 1 or 0 however many records an item has.
    auto items_of = [](auto& list) {
        std::set<int64_t> ids;
        for (int32_t i = 0; i < list.Count(); ++i) {
            ids.insert(list.At(i).ItemID);
        }
        return ids;
    };

    CClientDataItemFilter everything;
    OwnedClientList<CClientDataWorkflowHistory> worker_moves;
    ASSERT_EQ(As("worker").QueryWorkflowHistoryByRange(everything, worker_moves.list()), 0);
    EXPECT_EQ(items_of(worker_moves).count(seen), 1u);
    EXPECT_EQ(items_of(worker_moves).count(unseen), 0u);
    OwnedClientList<CClientDataWorkflowHistory> owner_moves;
    // Shows that the hidden item does have a history, so its absence from worker's list is due to
    // rights and not to a missing record.
    ASSERT_EQ(As("owner").QueryWorkflowHistoryByRange(everything, owner_moves.list()), 0);
    EXPECT_EQ(items_of(owner_moves).count(unseen), 1u);

    OwnedClientList<CClientDataItemEditHistory> worker_edits;
    ASSERT_EQ(As("worker").QueryItemEditHistory(everything, worker_edits.list()), 0);
    EXPECT_EQ(items_of(worker_edits).count(seen), 1u);
    EXPECT_EQ(items_of(worker_edits).count(unseen), 0u);

    // Criteria: the product, negated; the user who made the change; the step.
    CClientDataItemFilter not_tracked;
    not_tracked.AddProductID(tracked_);
    // Turns the product list into an exclusion. The owner sees both products, so only the filter
    // can remove the item in Tracked.
    not_tracked.NegateProduct = 1;
    OwnedClientList<CClientDataWorkflowHistory> elsewhere;
    ASSERT_EQ(As("owner").QueryWorkflowHistoryByRange(not_tracked, elsewhere.list()), 0);
    EXPECT_EQ(items_of(elsewhere).count(seen), 0u);
    EXPECT_EQ(items_of(elsewhere).count(unseen), 1u);
    CClientDataItemFilter by_worker;
    // The item in Tracked was added by owner, so its edit record must drop out although owner may
    // read it.
    by_worker.CreationUserID = ids_["worker"];
    OwnedClientList<CClientDataItemEditHistory> worker_made;
    ASSERT_EQ(As("owner").QueryItemEditHistory(by_worker, worker_made.list()), 0);
    EXPECT_EQ(items_of(worker_made).count(seen), 0u);
    CClientDataItemFilter in_assigned;
    // A step in the filter is matched against the step a move arrives at. The item was never moved
    // on from Opened, so it has no arrival at Assigned.
    in_assigned.AddStepID(StepID("Assigned"));
    OwnedClientList<CClientDataWorkflowHistory> arrivals;
    ASSERT_EQ(As("owner").QueryWorkflowHistoryByRange(in_assigned, arrivals.list()), 0);
    EXPECT_EQ(items_of(arrivals).count(seen), 0u);
}

TEST_F(WorkflowInformationTest, ItemAccessAttachmentListsAndReleasesInUseFollowTheLevel) {
    const int64_t item_id = AddItem("worker", tracked_, "Access to this item");
    ASSERT_NE(item_id, -1);
    CClientDataItem item;
    // Read with full control first, to have the item number and the release id that the checks
    // below compare with.
    ASSERT_EQ(As("worker").GetItem(item_id, item), 0);

    // Comment only may know the item's number; no access may not.
    const RawReply commenter = SendRawBytes(As("commenter"), 362, IdsBody({item_id}));
    ASSERT_EQ(commenter.type, 363);
    // The reply starts with a four-byte result, followed by the item id at offset 4 and the item
    // number at 12. On a refusal the result is 2 and the id 0.
    EXPECT_EQ(commenter.I32(0), 0);
    EXPECT_EQ(commenter.I64(4), item_id);
    EXPECT_EQ(commenter.I64(12), item.ItemNumber);
    EXPECT_GT(item.ItemNumber, 0);
    const RawReply outsider = SendRawBytes(As("outsider"), 362, IdsBody({item_id}));
    EXPECT_EQ(outsider.I32(0), 2);
    EXPECT_EQ(outsider.I64(4), 0);

    // Full control and read only list attachments; comment only does not.
    OwnedClientList<CClientDataItemExternalFileRef> attachments;
    EXPECT_TRUE(As("worker").GetItemAttachments(item_id, -1, attachments.list()));
    EXPECT_TRUE(As("reader").GetItemAttachments(item_id, -1, attachments.list()));
    EXPECT_FALSE(As("commenter").GetItemAttachments(item_id, -1, attachments.list()));
    EXPECT_FALSE(As("outsider").GetItemAttachments(item_id, -1, attachments.list()));

    // The item's release is in use.
    EXPECT_EQ(As("owner").DeleteProductRelease(tracked_, item.ProductReleaseID), 3);
    OwnedClientMap<CClientDataProductRelease> releases;
    ASSERT_TRUE(As("owner").GetProductReleases(releases.map()));
    EXPECT_NE(releases.Find(item.ProductReleaseID), nullptr);
}

TEST_F(WorkflowInformationTest, AnInactiveProductBringsNoSteps) {
    OwnedClientMap<CClientDataWorkflowStep> before;
    // Taken first to show that the steps were there, so that the later count of 0 can only come
    // from the product becoming inactive.
    ASSERT_TRUE(As("retiree").GetClientWorkflowSteps(before.map()));
    EXPECT_EQ(before.Count(), static_cast<int32_t>(kBasicSteps.size()));
    // A product that items name is made inactive instead of deleted.
    ASSERT_NE(AddItem("owner", retired_, "Keeps the product"), -1);
    ASSERT_TRUE(fixture_->Admin().DeleteProduct(retired_));
    OwnedClientMap<CClientDataWorkflowStep> after;
    ASSERT_TRUE(As("retiree").GetClientWorkflowSteps(after.map()));
    EXPECT_EQ(after.Count(), 0);
}

// Last in the suite: it restarts the server.
TEST_F(WorkflowInformationTest, HistoriesOutliveARestart) {
    const int64_t item_id = AddItem("worker", tracked_, "Kept across a restart");
    ASSERT_NE(item_id, -1);
    // The old clients belong to the server run that is about to end, so they are dropped before
    // the restart and replaced by LogOnAll.
    clients_.clear();
    ASSERT_TRUE(fixture_->Restart()) << fixture_->Failure();
    LogOnAll();
    // LogOnAll only records a failure, so it has to be checked here before As dereferences a
    // client.
    ASSERT_TRUE(setup_failure_.empty()) << setup_failure_;

    OwnedClientList<CClientDataWorkflowHistory> moves;
    ASSERT_EQ(As("worker").GetItemWorkflowHistory(item_id, moves.list()), 0);
    // Exactly one record: the arrival in Opened was kept, and loading it again has not added a
    // second.
    ASSERT_EQ(moves.Count(), 1);
    EXPECT_EQ(moves.At(0).TargetStepID, StepID("Opened"));
    OwnedClientList<CClientDataItemEditHistory> edits;
    ASSERT_EQ(As("worker").GetItemEditHistory(item_id, edits.list()), 0);
    ASSERT_EQ(edits.Count(), 1);
    EXPECT_EQ(edits.At(0).EventType, 0);
    OwnedClientMap<CClientDataWorkflowTransition> leaving;
    EXPECT_EQ(As("worker").GetItemTransitions(item_id, leaving.map(), false), 0);
    // Defer and Assign, the two ways out of Opened, so the item's current step came back too.
    EXPECT_EQ(leaving.Count(), 2);
}

}  // namespace workflow_information_test

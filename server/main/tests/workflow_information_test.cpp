#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "admin/protocol/catalogue_records.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_transactions.h"
#include "foundation/file_time.h"
#include "server/main/tests/client_records_util.h"
#include "server/main/tests/server_session_fixture.h"

namespace {

constexpr int32_t kFull = 0;
constexpr int32_t kReadOnly = 1;
constexpr int32_t kCommentOnly = 2;
constexpr int32_t kNone = 3;

constexpr char kBasicSchema[] = "Basic Workflow Schema";
constexpr char kBasicWorkflow[] = "Basic Workflow";
const std::set<std::string> kBasicSteps{"Opened", "Assigned", "Resolved",   "Deferred",
                                        "Closed", "Reopened", "In Testing", "In Progress"};

CBrixString Text(const char* text) {
    return CBrixString(text);
}

// Record lists the administrator library fills, deleted with them.
template <class Record>
class AdminList {
public:
    ~AdminList() {
        while (list_.GetCount() > 0) {
            delete static_cast<Record*>(list_.RemoveHead());
        }
    }
    CBrixList& list() { return list_; }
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
class WorkflowInformationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture_ = new ServerSessionFixture;
        if (!fixture_->Start()) {
            failure_ = fixture_->Failure();
            return;
        }
        CAdminInterface& admin = fixture_->Admin();
        tracked_ = fixture_->AddProduct("Tracked");
        hidden_ = fixture_->AddProduct("Hidden");
        bare_ = fixture_->AddProduct("Bare");
        {
            AdminList<CKorvaneDataWorkflowSchemaDefinition> schemas;
            admin.GetWorkflowSchemas(schemas.list(), -1);
            auto* basic = schemas.Find([](CKorvaneDataWorkflowSchemaDefinition& s) {
                return std::string(s.Name.GetAnsi()) == kBasicSchema;
            });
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
        CKorvaneDataItemType chore;
        chore.Name = Text("Chore");
        chore.Description = Text("Not routed by any schema");
        admin.AddItemType(chore, &chore_);
        if (tracked_ < 0 || hidden_ < 0 || bare_ < 0 || schema_ < 0 || workflow_ < 0 ||
            defect_ < 0 || chore_ < 0 ||
            !admin.UpdateProduct(tracked_, Text("Tracked"), Text(""), schema_) ||
            !admin.UpdateProduct(hidden_, Text("Hidden"), Text(""), schema_)) {
            failure_ = "the catalogue could not be set up: " + fixture_->Server().Output();
            return;
        }
        const std::map<std::string, std::map<int64_t, int32_t>> groups{
            {"worker", {{tracked_, kFull}, {hidden_, kNone}, {bare_, kFull}}},
            {"reader", {{tracked_, kReadOnly}}},
            {"commenter", {{tracked_, kCommentOnly}}},
            {"outsider", {{bare_, kFull}}},
            {"owner", {{tracked_, kFull}, {hidden_, kFull}, {bare_, kFull}}},
        };
        for (const auto& [name, rights] : groups) {
            const int64_t group = fixture_->AddGroup(name + "s", rights);
            ids_[name] = fixture_->AddUser(name, name + "-secret", group);
            if (group < 0 || ids_[name] < 0) {
                failure_ = "the users could not be set up";
                return;
            }
        }
        LogOnAll();
    }

    static void LogOnAll() {
        for (const auto& [name, id] : ids_) {
            clients_[name] = fixture_->LogOn(name, name + "-secret");
            if (!clients_[name]) {
                failure_ = name + " could not log on: " + fixture_->Server().Output();
            }
        }
    }

    static void TearDownTestSuite() {
        clients_.clear();
        delete fixture_;
        fixture_ = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(failure_.empty()) << failure_; }

    static CClientInterface& As(const std::string& name) { return *clients_[name]; }

    // The step of the basic workflow with the name, as the worker sees it.
    static int64_t StepID(const char* name) {
        OwnedClientMap<CClientDataWorkflowStep> steps;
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

    static inline ServerSessionFixture* fixture_ = nullptr;
    static inline std::string failure_;
    static inline int64_t tracked_ = -1;
    static inline int64_t hidden_ = -1;
    static inline int64_t bare_ = -1;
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
    ASSERT_TRUE(As("outsider").GetClientWorkflowSteps(none.map()));
    EXPECT_EQ(none.Count(), 0);
}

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
        const RawClientReply reply =
            SendRawRequest(As("reader"), row.type, IdsBody({tracked_, defect_}));
        ASSERT_EQ(reply.type, row.type + 1);
        ASSERT_EQ(reply.body.size(), 26u);
        EXPECT_EQ(reply.body[0], 1);
        EXPECT_EQ(reply.I64(2), schema_);
        EXPECT_EQ(reply.I64(10), workflow_);
        EXPECT_EQ(reply.I64(18), StepID(row.step));

        // An item type the schema does not route: the schema alone.
        const RawClientReply unrouted =
            SendRawRequest(As("reader"), row.type, IdsBody({tracked_, chore_}));
        EXPECT_EQ(unrouted.body[0], 0);
        EXPECT_EQ(unrouted.I64(2), schema_);
        EXPECT_EQ(unrouted.I64(10), -1);
        EXPECT_EQ(unrouted.I64(18), -1);

        // A product the user may not see: nothing at all.
        const RawClientReply hidden =
            SendRawRequest(As("worker"), row.type, IdsBody({hidden_, defect_}));
        EXPECT_EQ(hidden.body[0], 0);
        EXPECT_EQ(hidden.I64(2), -1);
        EXPECT_EQ(hidden.I64(10), -1);
        EXPECT_EQ(hidden.I64(18), -1);
    }

    int64_t schema = 0;
    int64_t workflow = 0;
    int64_t entry = 0;
    EXPECT_TRUE(
        As("worker").GetProductItemTypeWorkflow(tracked_, defect_, &schema, &workflow, &entry));
    EXPECT_EQ(entry, StepID("Opened"));
    EXPECT_FALSE(
        As("worker").GetProductItemTypeWorkflow(bare_, defect_, &schema, &workflow, &entry));
    EXPECT_EQ(schema, -1);
}

TEST_F(WorkflowInformationTest, HistoryQueriesRefuseWhatTheUserMayNotSee) {
    CBrixOptimizedMap none;
    OwnedClientList<CClientDataWorkflowHistory> history;
    const int64_t now = GetCurrentFileTime();
    EXPECT_EQ(As("worker").QueryWorkflowHistory(-1, 0, now, none, none, history.list()), 3);
    EXPECT_EQ(As("worker").QueryWorkflowHistory(hidden_, 0, now, none, none, history.list()), 2);
    EXPECT_EQ(As("worker").QueryWorkflowHistory(tracked_, 0, now, none, none, history.list()), 0);

    CClientDataItemFilter filter;
    filter.AddProductID(hidden_);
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
    EXPECT_EQ(As("worker").GetItemWorkflowHistory(987654, history.list()), 0);
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(edits.Count(), 0);
}

TEST_F(WorkflowInformationTest, TransitionsOfAMissingItemAreRefused) {
    OwnedClientMap<CClientDataWorkflowTransition> transitions;
    EXPECT_EQ(As("worker").GetItemTransitions(987654, transitions.map(), false), 1);
    EXPECT_EQ(As("worker").GetItemTransitions(987654, transitions.map(), true), 1);
    EXPECT_EQ(transitions.Count(), 0);
}

}  // namespace

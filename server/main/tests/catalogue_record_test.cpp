// The catalogue as the administrator keeps it and the clients read it:
// products, item types, priorities and categories through the real
// administrator and client libraries against the real server.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_transactions.h"
#include "admin/shell/admin_request.h"
#include "client_protocol/client_catalogue_records.h"
#include "server/main/tests/record_lists.h"
#include "testing/server_session_fixture.h"
#include "server/main/tests/shared_server_suites.h"
#include "transport/transaction_header.h"

namespace {

// The match is exact, letter case included, so a search for "Gadget type" does not accept "GADGET
// TYPE". The rename checks below depend on that.
bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The suite's server and its reader account are set up once, while each test gets a client
// connection of its own from SetUp.
class CatalogueRecordTest : public StartedServerSuite<CatalogueRecordTest> {
protected:
    // A failure to add the reader is kept as text in setup_failure_ instead of being asserted
    // here. When the server does not start, the function returns before it touches fixture_.
    static void SetUpTestSuite() {
        if (!StartServer()) {
            return;
        }
        // The group is created with an empty list of product rights. The reader is still expected
        // to see item types, priorities and categories, so those lists do not hang on access to a
        // product.
        const int64_t group = fixture_->AddGroup("catalogue readers", {});
        if (fixture_->AddUser("reader", "reader-secret", group) < 0) {
            setup_failure_ = "the reader could not be added";
        }
    }
    void SetUp() override {
        StartedServerSuite::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this check is
        // what stops the log-on from going ahead without a usable server.
        if (HasFatalFailure()) {
            return;
        }
        client_ = fixture_->LogOn("reader", "reader-secret");
        ASSERT_NE(client_, nullptr);
    }

    std::unique_ptr<CClientInterface> client_;
};

// One kind of item value, as both libraries reach it.
struct ValueKind {
    const char* name;
    // Returns 0 when the value was added and 1 when the name is taken. The id is written in both
    // cases, and is -1 after a refusal.
    std::function<int32_t(CAdminInterface&, const char*, int64_t*)> add;
    // False when another row has the name or when no row has the id.
    std::function<bool(CAdminInterface&, int64_t, const char*)> rename;
    // Returns 0 when the row was deleted and 2 when there was no such row.
    std::function<int32_t(CAdminInterface&, int64_t)> remove;
    std::function<std::vector<std::string>(CAdminInterface&)> admin_names;
    std::function<std::vector<std::string>(CClientInterface&)> client_names;
};

// Binds the member functions of one kind into plain callables. Record is the administrator's type;
// the client's record type stays hidden behind client_names, so three kinds with unrelated records
// fit into one array of ValueKind.
template <class Record>
ValueKind MakeKind(const char* name, int32_t (CAdminInterface::*add)(const Record&, int64_t*),
                   bool (CAdminInterface::*update)(const Record&),
                   int32_t (CAdminInterface::*remove)(int64_t),
                   bool (CAdminInterface::*list)(CBrixList&),
                   bool (CClientInterface::*client_list)(CBrixOptimizedMap&),
                   std::vector<std::string> (*client_names)(CBrixOptimizedMap&)) {
    return ValueKind{
        name,
        [add](CAdminInterface& admin, const char* text, int64_t* id) {
            Record record;
            record.Name = CBrixString(text);
            record.Description = CBrixString("kept as sent");
            return (admin.*add)(record, id);
        },
        [update](CAdminInterface& admin, int64_t id, const char* text) {
            // The update goes out in a fresh record with just the id and the name set. The
            // description that add sent is not repeated here.
            Record record;
            record.ID = id;
            record.Name = CBrixString(text);
            return (admin.*update)(record);
        },
        [remove](CAdminInterface& admin, int64_t id) { return (admin.*remove)(id); },
        [list](CAdminInterface& admin) {
            CBrixList records;
            // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns
            // void and this lambda returns the names.
            EXPECT_TRUE((admin.*list)(records));
            return TakeRecords<Record>(records, [](Record& r) { return Ansi(r.Name); });
        },
        [client_list, client_names](CClientInterface& client) {
            CBrixOptimizedMap records;
            EXPECT_TRUE((client.*client_list)(records));
            return client_names(records);
        },
    };
}

}  // namespace

// Runs the same steps for each kind: add two values, try a taken name, rename, delete. Changes are
// made through the administrator and mostly checked through the reader's client, which shows that
// they reach other connections.
TEST_F(CatalogueRecordTest, ItemValuesAreAddedRenamedAndDeletedAsClientsSeeThem) {
    const ValueKind kinds[] = {
        MakeKind<CKorvaneDataItemType>(
            "type", &CAdminInterface::AddItemType, &CAdminInterface::UpdateItemType,
            &CAdminInterface::DeleteItemType, &CAdminInterface::GetItemTypes,
            &CClientInterface::GetItemTypes, &TakeClientNames<CClientDataItemType>),
        MakeKind<CKorvaneDataItemPriority>(
            "priority", &CAdminInterface::AddItemPriority, &CAdminInterface::UpdateItemPriority,
            &CAdminInterface::DeleteItemPriority, &CAdminInterface::GetItemPriorities,
            &CClientInterface::GetItemPriorities, &TakeClientNames<CClientDataItemPriority>),
        MakeKind<CKorvaneDataItemCategory>(
            "category", &CAdminInterface::AddItemCategory, &CAdminInterface::UpdateItemCategory,
            &CAdminInterface::DeleteItemCategory, &CAdminInterface::GetItemCategories,
            &CClientInterface::GetItemCategories, &TakeClientNames<CClientDataItemCategory>),
    };
    for (const ValueKind& kind : kinds) {
        // Adds the kind's name to any failure message in this round, since the assertions are the
        // same lines for all three kinds.
        SCOPED_TRACE(kind.name);
        const std::string first = std::string("Gadget ") + kind.name;
        const std::string second = std::string("Widget ") + kind.name;
        const std::string renamed = std::string("Renamed ") + kind.name;
        // Both ids start at -1, so the check for at least 0 shows that the call really wrote an
        // id.
        int64_t first_id = -1;
        int64_t second_id = -1;
        ASSERT_EQ(kind.add(Admin(), first.c_str(), &first_id), 0);
        ASSERT_GE(first_id, 0);
        ASSERT_EQ(kind.add(Admin(), second.c_str(), &second_id), 0);
        EXPECT_NE(first_id, second_id);

        // A name that differs only in letter case is taken.
        std::string shouting = first;
        // Turns "Gadget type" into "GADGET TYPE", a name that differs from the stored one in case
        // alone.
        std::transform(shouting.begin(), shouting.end(), shouting.begin(), ::toupper);
        // Starts at 0 so that the -1 expected below must have been written by the refused call.
        int64_t refused_id = 0;
        EXPECT_EQ(kind.add(Admin(), shouting.c_str(), &refused_id), 1);
        EXPECT_EQ(refused_id, -1);
        EXPECT_TRUE(Lists(kind.client_names(*client_), first));

        // Renaming: not onto another row's name, but to one's own in another case.
        EXPECT_FALSE(kind.rename(Admin(), second_id, first.c_str()));
        // This is the same text that was refused as a new value above. It is accepted here because
        // the only row it collides with is the one being renamed.
        EXPECT_TRUE(kind.rename(Admin(), first_id, shouting.c_str()));
        EXPECT_TRUE(kind.rename(Admin(), first_id, renamed.c_str()));
        EXPECT_FALSE(kind.rename(Admin(), 987654321, "Nobody's"));
        // Read once after all the renames. Both the original and the upper-case spelling must be
        // gone, as the row went from "Gadget type" to "GADGET TYPE" to "Renamed type".
        std::vector<std::string> seen = kind.client_names(*client_);
        EXPECT_TRUE(Lists(seen, renamed));
        EXPECT_FALSE(Lists(seen, first));
        EXPECT_FALSE(Lists(seen, shouting));

        // Deleted values are gone for everyone; deleting again finds nothing.
        EXPECT_EQ(kind.remove(Admin(), first_id), 0);
        EXPECT_EQ(kind.remove(Admin(), first_id), 2);
        EXPECT_FALSE(Lists(kind.client_names(*client_), renamed));
        EXPECT_FALSE(Lists(kind.admin_names(Admin()), renamed));
        // The second value is still there, so the delete took one row and not the whole kind.
        EXPECT_TRUE(Lists(kind.admin_names(Admin()), second));
    }
}

// Follows one product through adding, renaming, linking to a schema and deletion, with a second
// product beside it that must stay untouched.
TEST_F(CatalogueRecordTest, ProductsTakeNamesSchemasAndAreDeletedWhenNothingNamesThem) {
    int64_t product_id = -1;
    int64_t other_id = -1;
    ASSERT_EQ(Admin().AddProduct(CBrixString("Harbour"), CBrixString("boats"), &product_id), 0);
    ASSERT_EQ(Admin().AddProduct(CBrixString("Lighthouse"), CBrixString(), &other_id), 0);
    int64_t refused_id = 0;
    EXPECT_EQ(Admin().AddProduct(CBrixString("HARBOUR"), CBrixString(), &refused_id), 1);
    EXPECT_EQ(refused_id, -1);

    int64_t schema_id = -1;
    // The schema gets -1 in the place where SetUpTestCatalogue passes a workflow id. Here it only
    // has to be a row that a product can refer to.
    ASSERT_EQ(
        Admin().AddWorkflowSchema(CBrixString("Harbour Schema"), CBrixString(), -1, &schema_id), 0);
    EXPECT_TRUE(Admin().UpdateProduct(product_id, CBrixString("Harbour Two"),
                                      CBrixString("more boats"), schema_id));
    // Refused because the first product became "Harbour Two" one step earlier, and names are
    // compared without regard to case.
    EXPECT_FALSE(Admin().UpdateProduct(other_id, CBrixString("harbour two"), CBrixString(), -1));

    // A copy of the fields under test, which stays valid after the list and its records inside the
    // products lambda are gone.
    struct Product {
        int64_t id;
        std::string name;
        std::string description;
        int64_t schema;
        bool active;
        bool may_change;
    };
    auto products = [&] {
        CBrixList list;
        EXPECT_TRUE(Admin().GetProducts(list, false));
        return TakeRecords<CKorvaneDataProduct>(list, [](CKorvaneDataProduct& p) {
            return Product{p.ID,
                           Ansi(p.Name),
                           Ansi(p.Description),
                           p.WorkflowSchemaID,
                           p.ProductActive,
                           p.WorkflowSchemaMayChange};
        });
    };
    // Returns a pointer into the list it was given, so the pointer is good only as long as that
    // list lives.
    auto find = [](const std::vector<Product>& list, int64_t id) -> const Product* {
        for (const Product& p : list) {
            if (p.id == id) {
                return &p;
            }
        }
        return nullptr;
    };
    // Kept in a variable because harbour points into it. The later calls pass a temporary list to
    // find, which works since they only compare the result with null.
    std::vector<Product> listed = products();
    const Product* harbour = find(listed, product_id);
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->name, "Harbour Two");
    EXPECT_EQ(harbour->description, "more boats");
    EXPECT_EQ(harbour->schema, schema_id);
    EXPECT_TRUE(harbour->active);
    EXPECT_TRUE(harbour->may_change);  // it has no items yet

    // A schema that a product uses stays; the product itself goes.
    EXPECT_EQ(Admin().DeleteWorkflowSchema(schema_id), 1);
    EXPECT_TRUE(Admin().DeleteProduct(product_id));
    EXPECT_EQ(find(products(), product_id), nullptr);
    EXPECT_NE(find(products(), other_id), nullptr);
    // The call that returned 1 above now returns 0, because the product that used the schema has
    // been deleted.
    EXPECT_EQ(Admin().DeleteWorkflowSchema(schema_id), 0);
}

// Sends a request built in the administrator's format through an ordinary client session, then
// checks both the reply and the stored item types.
TEST_F(CatalogueRecordTest, AnAdministratorRequestOverAClientConnectionIsRefused) {
    CBrixString name("Smuggled type");
    CBrixString description;
    uint8_t* request =
        BuildAdminRequest(client_->GetContextManager(), COMM_TRANSACTION_151_ADD_ITEM_TYPE, 0,
                          kAdminTexts, name, description);
    ASSERT_NE(request, nullptr);
    // The header carries the session's own user id, so the refusal cannot be put down to a wrong
    // or absent id.
    TransactionHeader(request)->logged_in_user_id = client_->GetLoggedInUserID();
    CCommTransactionContext* context = nullptr;
    const uint8_t* reply = client_->SendAndWait(request, &context);
    ASSERT_NE(reply, nullptr);
    // The add's own reply, without a body its reader would take for an add.
    EXPECT_EQ(TransactionHeader(reply)->type, COMM_TRANSACTION_152_ADD_ITEM_TYPE_RESULT);
    EXPECT_EQ(TransactionHeader(reply)->body_length, 0);
    // The reply is handed back here, after the last look at its header.
    client_->ReleaseReply(context);

    CBrixList types;
    // The administrator's own list is the proof that nothing was stored, whatever the reply said.
    ASSERT_TRUE(Admin().GetItemTypes(types));
    const auto names = TakeRecords<CKorvaneDataItemType>(
        types, [](CKorvaneDataItemType& t) { return Ansi(t.Name); });
    EXPECT_FALSE(Lists(names, "Smuggled type"));
}

/*
 * Drives the products panel through its commands and compares three things: the row shown, the
 * record the server holds and the messages the frame collected. Tests open the panel with
 * OpenProducts, act on a selected row, and read the result back with ServerProduct, so a row that
 * is right only on screen still fails. Calls made straight through reader_ change the server
 * behind the panel's back and play the part of another administrator. Answers to questions go into
 * frame_->answers before the command that asks them.
 */
#include <gtest/gtest.h>

#include <string>

#include "admin/catalogue/manage_products_panel.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin/catalogue/workflow_schema_chooser.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace {

class ProductsPanelTest : public CatalogueTest {
protected:
    // The chooser is shared by the whole program and the tests' lambdas capture their locals by
    // reference, so it is cleared before anything else goes; left set, a later call would reach
    // variables that no longer exist.
    void TearDown() override {
        SetWorkflowSchemaChooser(nullptr);
        CatalogueTest::TearDown();
    }
    // Gives null when the opened panel is of another type, so each test asserts the result before
    // using it.
    CManageProductsPanel* OpenProducts() {
        return dynamic_cast<CManageProductsPanel*>(Open(ID_MANAGE_PRODUCTS_COMMAND));
    }
    // The server's record of a product; false when it lists none of that name.
    bool ServerProduct(const std::string& name, CKorvaneDataProduct* out) {
        COwnedRecords<CKorvaneDataProduct> products;
        // Asked with false, the server also lists inactive products; the delete test relies on
        // this to find its product again after it was made inactive.
        reader_->GetProducts(products.list(), false);
        bool found = false;
        products.ForEach([&](CKorvaneDataProduct& p) {
            CBrixString text = p.Name;
            if (name == text.GetAnsi()) {
                found = true;
                // Only these three fields are copied, so the name in out is not filled in. Without
                // a match out keeps what it held, and if two products shared the name the last one
                // would win.
                out->ID = p.ID;
                out->WorkflowSchemaID = p.WorkflowSchemaID;
                out->ProductActive = p.ProductActive;
            }
        });
        return found;
    }
    int64_t AddSecondSchema() {
        // Stays -1 when the add fails; the EXPECT below does not stop the test, so callers assert
        // on the returned id.
        int64_t id = -1;
        EXPECT_EQ(reader_->AddWorkflowSchema("Second Schema", "", BasicWorkflowId(), &id), 0);
        return id;
    }
    static constexpr int32_t ID_MANAGE_PRODUCTS_COMMAND = 4032;
};

TEST_F(ProductsPanelTest, ANewProductTakesTheOnlySchemaAtOnce) {
    CManageProductsPanel* panel = OpenProducts();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    FillNamedDialog([&] { panel->OnCommand(ID_ADD_PRODUCT, 0); }, "Widget", "first\nline");
    const int32_t row = FindRow(list, "Widget");
    ASSERT_GE(row, 0);
    // The description was entered on two lines and the cell joins them with a space, while the
    // line break is only a matter of the stored text.
    EXPECT_EQ(RowTexts(list, row)[1], "first line");
    // With a single schema on the server there is nothing to choose, so the new product gets it
    // without a question.
    EXPECT_EQ(RowTexts(list, row)[2], "Basic Workflow Schema");
    // Column 3 counts the product's items: 0 for a new one, 1 in the test that makes an item.
    EXPECT_EQ(RowTexts(list, row)[3], "0");
    EXPECT_EQ(list.GetSelectedCount(), 0);
    CKorvaneDataProduct stored;
    ASSERT_TRUE(ServerProduct("Widget", &stored));
    EXPECT_EQ(stored.WorkflowSchemaID, BasicSchemaId());
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(ProductsPanelTest, WithTwoSchemasANewProductHasNone) {
    // A second schema must exist before the product is added, since that is what takes away the
    // automatic choice.
    ASSERT_NE(AddSecondSchema(), -1);
    CManageProductsPanel* panel = OpenProducts();
    ASSERT_NE(panel, nullptr);
    FillNamedDialog([&] { panel->OnCommand(ID_ADD_PRODUCT, 0); }, "Gadget", "");
    const int32_t row = FindRow(panel->GetListDisplay(), "Gadget");
    ASSERT_GE(row, 0);
    // A schema id of -1 on the server is shown as this text.
    EXPECT_EQ(RowTexts(panel->GetListDisplay(), row)[2], "<< Not Specified >>");
    CKorvaneDataProduct stored;
    ASSERT_TRUE(ServerProduct("Gadget", &stored));
    EXPECT_EQ(stored.WorkflowSchemaID, -1);
}

TEST_F(ProductsPanelTest, AProductWithItemsCannotBeDeletedAndAnInactiveOneGoesAtF5) {
    // Makes an item under the product 'Item Maker Product', which is why its row counts 1 and its
    // delete button is greyed.
    ASSERT_NE(MakeItem(-1, -1, -1), -1);
    CManageProductsPanel* panel = OpenProducts();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    const int32_t row = FindRow(list, "Item Maker Product");
    ASSERT_GE(row, 0);
    EXPECT_EQ(RowTexts(list, row)[3], "1");
    list.SelectRow(row);
    EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(ID_DELETE_PRODUCT));
    EXPECT_TRUE(panel->GetToolBar()->IsButtonEnabled(ID_EDIT_PRODUCT));
    // The command is sent although its button is greyed: the panel has to turn it down by itself,
    // without even asking, so no message may appear.
    panel->OnCommand(ID_DELETE_PRODUCT, 0);
    EXPECT_TRUE(frame_->messages.empty());

    // The library deletes it: with items it is only made inactive, and an
    // inactive product is not listed.
    CKorvaneDataProduct stored;
    ASSERT_TRUE(ServerProduct("Item Maker Product", &stored));
    ASSERT_TRUE(reader_->DeleteProduct(stored.ID));
    // Fetched again because stored is a copy and does not follow the server.
    ASSERT_TRUE(ServerProduct("Item Maker Product", &stored));
    EXPECT_FALSE(stored.ProductActive);
    // The window must be active before the list takes the focus, or the key press might not reach
    // it.
    ASSERT_TRUE(WaitForActive(frame_.get()));
    list.SetFocus();
    Key(Qt::Key_F5, Qt::NoModifier, &list);
    // The panel still held the old row until F5 loaded the products again.
    EXPECT_EQ(FindRow(list, "Item Maker Product"), -1);
}

TEST_F(ProductsPanelTest, AnEditKeepsTheSchemaAndAnUnusedProductIsDeleted) {
    CManageProductsPanel* panel = OpenProducts();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    FillNamedDialog([&] { panel->OnCommand(ID_ADD_PRODUCT, 0); }, "Widget", "");
    list.SelectRow(FindRow(list, "Widget"));
    FillNamedDialog([&] { panel->OnCommand(ID_EDIT_PRODUCT, 0); }, "Widget Pro", "");
    CKorvaneDataProduct stored;
    ASSERT_TRUE(ServerProduct("Widget Pro", &stored));
    // The edit dialog deals only with name and description, yet the whole product is sent, so the
    // schema has to be carried along.
    EXPECT_EQ(stored.WorkflowSchemaID, BasicSchemaId());
    EXPECT_EQ(RowTexts(list, FindRow(list, "Widget Pro"))[2], "Basic Workflow Schema");

    // Clears whatever the edit left selected, so that the delete works on this one row.
    list.DeselectAll();
    list.SelectRow(FindRow(list, "Widget Pro"));
    // Queued before the command, because the question is asked and answered while OnCommand runs.
    frame_->answers.push_back(ui::IDYES);
    panel->OnCommand(ID_DELETE_PRODUCT, 0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete product 'Widget Pro'?");
    EXPECT_EQ(frame_->messages[0].flags, 276u);
    EXPECT_EQ(FindRow(list, "Widget Pro"), -1);
    EXPECT_FALSE(ServerProduct("Widget Pro", &stored));
}

TEST_F(ProductsPanelTest, TheChosenSchemaIsShownOnlyWhenTheServerTookIt) {
    const int64_t second = AddSecondSchema();
    ASSERT_NE(second, -1);
    // The program's own chooser (the schema picker) is set at start.
    SetWorkflowSchemaChooser(nullptr);
    CManageProductsPanel* panel = OpenProducts();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    // Two schemas exist by now, so this product starts with none and any later schema must come
    // from the chooser.
    FillNamedDialog([&] { panel->OnCommand(ID_ADD_PRODUCT, 0); }, "Chooser", "");
    list.SelectRow(FindRow(list, "Chooser"));
    EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(ID_SELECT_WORKFLOW_SCHEMA))
        << "no chooser yet";

    int64_t answer = ui::IDOK;
    int64_t asked_for = -1;
    // Captures answer by reference, so changing that variable later changes what the same chooser
    // returns. It fills in the schema id on every call, even when it reports that it was closed.
    SetWorkflowSchemaChooser([&](CMainFrame*, int64_t product_id, int64_t* schema_id) {
        asked_for = product_id;
        *schema_id = second;
        return answer;
    });
    // The button's state depends on whether a chooser is set, so it is worked out again after
    // setting one.
    panel->UpdateToolBarState();
    EXPECT_TRUE(panel->GetToolBar()->IsButtonEnabled(ID_SELECT_WORKFLOW_SCHEMA));

    // Closed by its close box: nothing changes.
    answer = -1;
    panel->OnCommand(ID_SELECT_WORKFLOW_SCHEMA, 0);
    // The chooser did write the second schema's id, but returned -1; the panel must go by the
    // returned value and not by the id.
    EXPECT_EQ(RowTexts(list, FindRow(list, "Chooser"))[2], "<< Not Specified >>");
    CKorvaneDataProduct stored;
    ASSERT_TRUE(ServerProduct("Chooser", &stored));
    EXPECT_EQ(stored.WorkflowSchemaID, -1);
    EXPECT_EQ(asked_for, stored.ID);

    answer = ui::IDOK;
    panel->OnCommand(ID_SELECT_WORKFLOW_SCHEMA, 0);
    EXPECT_EQ(RowTexts(list, FindRow(list, "Chooser"))[2], "Second Schema");
    ASSERT_TRUE(ServerProduct("Chooser", &stored));
    EXPECT_EQ(stored.WorkflowSchemaID, second);
    EXPECT_TRUE(frame_->messages.empty());
}

// A product is sent whole: renaming it keeps the schema another
// administrator chose meanwhile, choosing a schema keeps the name another
// administrator gave it, and a schema chosen over another administrator's
// choice is told and sends nothing.
TEST_F(ProductsPanelTest, TwoAdministratorsKeepEachOthersChangesOfAProduct) {
    const int64_t second = AddSecondSchema();
    ASSERT_NE(second, -1);
    int64_t third = -1;
    ASSERT_EQ(reader_->AddWorkflowSchema("Third Schema", "", BasicWorkflowId(), &third), 0);
    int64_t widget = -1;
    // Added before the panel opens, so its row is loaded with the rest. The updates sent through
    // reader_ from here on are the other administrator's.
    ASSERT_EQ(reader_->AddProduct("Widget", "", &widget), 0);
    CManageProductsPanel* panel = OpenProducts();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    CKorvaneDataProduct stored;

    // Renamed here after the other chose Second Schema.
    ASSERT_TRUE(reader_->UpdateProduct(widget, "Widget", "", second));
    list.SelectRow(FindRow(list, "Widget"));
    FillNamedDialog([&] { panel->OnCommand(ID_EDIT_PRODUCT, 0); }, "Widget Pro", "");
    ASSERT_TRUE(ServerProduct("Widget Pro", &stored));
    // The row was loaded before the other's choice, so sending the schema it remembered would have
    // undone that choice.
    EXPECT_EQ(stored.WorkflowSchemaID, second);
    EXPECT_EQ(RowTexts(list, FindRow(list, "Widget Pro"))[2], "Second Schema");

    // A schema chosen here after the other renamed it.
    ASSERT_TRUE(reader_->UpdateProduct(widget, "Widget Max", "", second));
    SetWorkflowSchemaChooser([&](CMainFrame*, int64_t, int64_t* schema_id) {
        *schema_id = third;
        return static_cast<int64_t>(ui::IDOK);
    });
    list.DeselectAll();
    // The row still carries the old name here; only the server knows 'Widget Max' so far.
    list.SelectRow(FindRow(list, "Widget Pro"));
    panel->OnCommand(ID_SELECT_WORKFLOW_SCHEMA, 0);
    ASSERT_TRUE(ServerProduct("Widget Max", &stored));
    // Found under the other's name and with the schema chosen here, so both changes survived.
    EXPECT_EQ(stored.WorkflowSchemaID, third);
    EXPECT_TRUE(frame_->messages.empty());

    // Both chose a schema: told, nothing sent.
    ASSERT_TRUE(reader_->UpdateProduct(widget, "Widget Max", "", BasicSchemaId()));
    // Three schemas now differ: the panel last saw the third, the server holds the basic one and
    // this chooser picks the second.
    SetWorkflowSchemaChooser([&](CMainFrame*, int64_t, int64_t* schema_id) {
        *schema_id = second;
        return static_cast<int64_t>(ui::IDOK);
    });
    // Answers No to the message about the other's change.
    frame_->answers = {ui::IDNO};
    list.DeselectAll();
    // Found under the new name, which shows that the previous choice also brought the row up to
    // date.
    list.SelectRow(FindRow(list, "Widget Max"));
    panel->OnCommand(ID_SELECT_WORKFLOW_SCHEMA, 0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_NE(frame_->messages[0].text.find("Another administrator changed 'Widget Max'"),
              std::string::npos);
    ASSERT_TRUE(ServerProduct("Widget Max", &stored));
    // Neither the third schema nor the second: the other administrator's choice stands.
    EXPECT_EQ(stored.WorkflowSchemaID, BasicSchemaId());
}

}  // namespace

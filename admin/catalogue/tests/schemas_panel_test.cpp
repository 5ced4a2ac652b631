/*
 * Drives the workflow schemas panel and its dialogs, and the schema picker of the products panel,
 * against the test server. Dialogs here are modal, so a test first registers with WhenOpen what to
 * do inside one and then sends the command that opens it; the lines after that command run once
 * the dialog has closed. Results are read from the list rows, the pane beside them, the frame's
 * messages and the server's own records. Each test adds its own workflow first, because a schema's
 * entry pairs an item type with a workflow.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "admin/catalogue/copy_record_dialog.h"
#include "admin/catalogue/manage_products_panel.h"
#include "admin/catalogue/manage_workflow_schema_panel.h"
#include "admin/catalogue/schema_entry_dialogs.h"
#include "admin/catalogue/select_item_type_dialog.h"
#include "admin/catalogue/tests/workflow_fixture.h"
#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace schemas_panel_test {

constexpr uint32_t kErrorFlags = 16;

class SchemasPanelTest : public WorkflowTest {
protected:
    // Gives null when the opened panel is of another type, so the tests assert it before use.
    CManageWorkflowSchemaPanel* OpenPanel() {
        return dynamic_cast<CManageWorkflowSchemaPanel*>(Open(ID_MANAGE_WORKFLOW_SCHEMAS));
    }
    // Reads the id from the pane and not from the selected row, since the two can differ: after an
    // edit no row is selected but the schema stays shown. The pane must be a
    // CWorkflowSchemaStandIn, as the cast is not checked.
    static int64_t ShownSchema(CManageWorkflowSchemaPanel& panel) {
        return dynamic_cast<CWorkflowSchemaStandIn*>(panel.GetSchemaPane())->GetSchemaId();
    }
    // The server's schema of the name with its entries; false when none.
    bool ServerSchema(const std::string& name, int64_t* id, int32_t* entries) {
        COwnedRecords<CKorvaneDataWorkflowSchemaDefinition> schemas;
        // Here -1 is passed where the picker test passes a product's id, so the list is not asked
        // for on behalf of one product.
        reader_->GetWorkflowSchemas(schemas.list(), -1);
        bool found = false;
        schemas.ForEach([&](CKorvaneDataWorkflowSchemaDefinition& s) {
            CBrixString text = s.Name;
            if (name == text.GetAnsi()) {
                found = true;
                *id = s.ID;
                *entries = s.Entries.GetCount();
            }
        });
        // Without a match id and entries keep the values the caller gave them.
        return found;
    }
    // One pixel of exactly pure red is enough. Blended pixels at the edges of letters do not
    // count, so other colours do not give a false match.
    static bool HasRed(const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (PixelAt(image, x, y) == ui::RGB(255, 0, 0)) return true;
            }
        }
        return false;
    }
    static bool OkEnabled(ui::Dialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
};

TEST_F(SchemasPanelTest, AddingASchemaNeedsANameAnItemTypeAndAWorkflow) {
    const int64_t workflow = AddWorkflow("Schema Flow");
    ASSERT_NE(workflow, -1);
    // Taken from the server before the dialog opens, so that the steps inside it need no lookup.
    const int64_t type = FirstItemTypeId();
    CManageWorkflowSchemaPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();

    // The dialog asks the server while it opens: acted on once it shows.
    auto watch = WhenOpen<CAddWorkflowSchemaDialog>([&](CAddWorkflowSchemaDialog& dialog) {
            // Waits until the dialog is really active, because the texts are grabbed as pictures
            // just below.
            EXPECT_TRUE(WaitForActive(&dialog));
            for (CChoiceText* text : {&dialog.GetItemTypeText(), &dialog.GetWorkflowText()}) {
                EXPECT_FALSE(text->IsChosen());
                const QImage image = Grab(text);
                KeepImage(image, "placeholder");
                EXPECT_TRUE(HasRed(image)) << "the placeholder is drawn in red";
            }
            CBrixString placeholder = dialog.GetItemTypeText().GetWindowText();
            EXPECT_STREQ(placeholder.GetAnsi(), "<<< Select Item Type >>>");
            placeholder = dialog.GetWorkflowText().GetWindowText();
            EXPECT_STREQ(placeholder.GetAnsi(), "<<< Select Workflow >>>");

            dialog.SetDlgItemText(IDC_WORKFLOW_SCHEMA_NAME, CBrixString("New Schema"));
            // OK stays greyed until all three parts are there: the name alone is not enough, nor
            // is the name with an item type.
            EXPECT_FALSE(OkEnabled(dialog));
            dialog.ChooseItemType(type);
            EXPECT_FALSE(OkEnabled(dialog));
            // The workflow through its picker.
            auto pick = WhenOpen<CSelectWorkflowDialog>([&](CSelectWorkflowDialog& picker) {
                // Runs inside the picker, which opens on top of the dialog that is still open.
                CAdminListDisplay& workflows = picker.GetList();
                workflows.SelectRow(FindRow(workflows, "Schema Flow"));
                picker.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
            // Blocks until the picker closes, so its steps had to be registered before this line
            // and the chosen id can be read right after it.
            dialog.OnCommand(IDC_CHOOSE_WORKFLOW, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetWorkflowId(), workflow);
            EXPECT_TRUE(dialog.GetWorkflowText().IsChosen());
            // A chosen value is no longer drawn in the placeholder's red.
            EXPECT_FALSE(HasRed(Grab(&dialog.GetWorkflowText())));
            EXPECT_TRUE(OkEnabled(dialog));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    // Returns only after the steps above have closed the dialog.
    panel->OnCommand(ID_ADD_WORKFLOW_SCHEMA, 0);
    ProcessEvents();
    EXPECT_TRUE(frame_->messages.empty());
    int64_t id = -1;
    int32_t entries = 0;
    ASSERT_TRUE(ServerSchema("New Schema", &id, &entries));
    // The item type and workflow chosen in the dialog became the schema's first entry.
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"New Schema"});
    // The new row is selected and the pane follows it to the same id.
    EXPECT_EQ(ShownSchema(*panel), id);
}

// The add-schema dialog with the server's answer to the entry replaced.
class EntryRefusingDialog : public CAddWorkflowSchemaDialog {
public:
    using CAddWorkflowSchemaDialog::CAddWorkflowSchemaDialog;
    // Stays -1 until an entry is sent, then holds the id of the schema it was meant for, which
    // tells the test that the schema itself had been added by then.
    int64_t sent_for = -1;

protected:
    // Nothing reaches the server and the entry's id is left unwritten. Any result other than 0
    // would do as a refusal here only if the dialog treats it as a general failure; 2 gets the
    // message the test expects.
    int32_t SendEntry(int64_t schema_id, int64_t*) override {
        sent_for = schema_id;
        return 2;
    }
};

// The schema is added but its entry is refused: the schema is deleted
// again, so that no schema stands without entries and a retry finds the
// name free.
TEST_F(SchemasPanelTest, ASchemaWhoseEntryFailsIsNotKept) {
    const int64_t workflow = AddWorkflow("Schema Flow");
    CManageWorkflowSchemaPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // Built by hand, because the panel's own add command would not create this derived class.
    EntryRefusingDialog dialog(frame_.get(), panel);
    // Watches for the base class, which also matches the derived dialog.
    auto watch = WhenOpen<CAddWorkflowSchemaDialog>([&](CAddWorkflowSchemaDialog& d) {
        d.SetDlgItemText(IDC_WORKFLOW_SCHEMA_NAME, CBrixString("Half Schema"));
        d.ChooseItemType(FirstItemTypeId());
        d.ChooseWorkflow(workflow);
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        // The result is still -1 while no button has ended the dialog.
        EXPECT_EQ(d.GetResult(), -1) << "the dialog stays";
        // The failed OK left the dialog open, so without this DoModal would not return.
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
    dialog.DoModal();
    // An id arrived here, so the schema was added before its entry was refused; its absence below
    // therefore means it was deleted and not that it was never made.
    EXPECT_NE(dialog.sent_for, -1);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred adding the item type to the workflow schema.");
    EXPECT_EQ(frame_->messages[0].flags, kErrorFlags);
    int64_t id = -1;
    int32_t entries = 0;
    EXPECT_FALSE(ServerSchema("Half Schema", &id, &entries));
}

TEST_F(SchemasPanelTest, CopyEditAndDeleteFollowTheRules) {
    const int64_t workflow = AddWorkflow("Schema Flow");
    ASSERT_NE(AddSchema("Free", workflow), -1);
    CManageWorkflowSchemaPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    // Clears the selection first, so that a command works on the named row alone and not on one
    // left selected by an earlier step.
    auto pick = [&](const char* name) {
        list.DeselectAll();
        list.SelectRow(FindRow(list, name));
    };

    pick("Free");
    // The copy dialog gets only a new name; the rest comes from the selected schema.
    WhileOpen<CCopyRecordDialog>([&] { panel->OnCommand(ID_COPY_WORKFLOW_SCHEMA, 0); },
                                 [&](CCopyRecordDialog& dialog) {
                                     dialog.SetDlgItemText(IDC_NEW_WORKFLOW_SCHEMA_NAME,
                                                           CBrixString("Free Copy"));
                                     dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                 });
    ProcessEvents();
    EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"Free Copy"});
    int64_t copy = -1;
    int32_t entries = 0;
    ASSERT_TRUE(ServerSchema("Free Copy", &copy, &entries));
    // The pane moves from the original to the copy, whose id differs.
    EXPECT_EQ(ShownSchema(*panel), copy);

    FillNamedDialog([&] { panel->OnCommand(ID_EDIT_WORKFLOW_SCHEMA, 0); }, "Renamed", "",
                    [&](CNameDescriptionDialog&) { ADD_FAILURE() << "the rename failed"; });
    EXPECT_GE(FindRow(list, "Renamed"), 0);
    EXPECT_TRUE(SelectedNames(list).empty()) << "no row is selected after an edit";
    EXPECT_EQ(ShownSchema(*panel), copy) << "the edited schema stays shown";

    // Used by a product: greyed, and the key gets the server's refusal.
    int64_t product = -1;
    ASSERT_EQ(reader_->AddProduct("Schema User", "", &product), 0);
    // Gives the copy a user through the server alone, so the panel does not know of it yet.
    ASSERT_TRUE(reader_->UpdateProduct(product, "Schema User", "", copy));
    ASSERT_TRUE(WaitForActive(frame_.get()));
    list.SetFocus();
    // Loads the list again; only then can the delete button reflect the product added above.
    Key(Qt::Key_F5, Qt::NoModifier, &list);
    pick("Renamed");
    EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(ID_DELETE_WORKFLOW_SCHEMA));
    // Answers the question whether to delete, which comes before the server is asked.
    frame_->answers.push_back(ui::IDYES);
    // The key is not held back by the greyed button, unlike the command in the products panel.
    Key(Qt::Key_Delete, Qt::NoModifier, &list);
    ProcessEvents();
    // The first message is the question and the second the server's refusal.
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text,
              "The workflow schema 'Renamed' cannot be deleted.\n\nThere are products that are "
              "using it.");
    EXPECT_GE(FindRow(list, "Renamed"), 0);
}

TEST_F(SchemasPanelTest, AnItemTypeIsAddedToASchemaOnlyOnce) {
    const int64_t workflow = AddWorkflow("Schema Flow");
    // The schema's one entry holds the first item type, the same one that held names below.
    const int64_t schema_id = AddSchema("Held", workflow);
    ASSERT_NE(schema_id, -1);
    const int64_t held = FirstItemTypeId();
    CManageWorkflowSchemaPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    // The list is cast to its typed display to reach the record behind the row. The dialog works
    // on this very record, so its entry count at the end shows whether anything was added.
    auto* schema = dynamic_cast<CCatalogueDisplay<WorkflowSchemaCatalogue>&>(list).FindRecord(
        schema_id);
    ASSERT_NE(schema, nullptr);

    CAddItemTypeToSchemaDialog dialog(frame_.get(), schema, panel);
    auto watch = WhenOpen<CAddItemTypeToSchemaDialog>([&](CAddItemTypeToSchemaDialog& d) {
            // The picker never offers the held type.
            auto check = WhenOpen<CSelectItemTypeDialog>([&](CSelectItemTypeDialog& picker) {
                // Makes sure that types are offered at all; in an empty list the next check would
                // pass without proving anything.
                EXPECT_GT(picker.GetList().GetDisplayCount(), 0);
                EXPECT_EQ(FindRow(picker.GetList(), ItemTypeName(held)), -1);
                picker.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
            });
            d.OnCommand(IDC_CHOOSE_ITEM_TYPE, ui::BN_CLICKED);
            // Cancelling the picker leaves the item type unset.
            EXPECT_EQ(d.GetItemTypeId(), -1);
            // Taken anyway, the server refuses it.
            d.ChooseItemType(held);
            d.ChooseWorkflow(workflow);
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
            // The refusal keeps the dialog open for another choice, so the test has to cancel it.
            EXPECT_EQ(d.GetResult(), -1) << "the dialog stays";
            d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    dialog.DoModal();
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The item type '" + ItemTypeName(held) +
                                            "' already exists in the workflow schema 'Held'.");
    // Still the one entry it began with: the refused one was not put into the record either.
    EXPECT_EQ(schema->Entries.GetCount(), 1);
}

TEST_F(SchemasPanelTest, ProductsChooseTheirSchemaFromThePicker) {
    const int64_t workflow = AddWorkflow("Schema Flow");
    ASSERT_NE(AddSchema("Second", workflow), -1);
    int64_t product = -1;
    ASSERT_EQ(reader_->AddProduct("Picky", "", &product), 0);
    COwnedRecords<CKorvaneDataWorkflowSchemaDefinition> offered;
    // Asks for the schemas on behalf of this product, to compare their number with what the picker
    // shows later.
    reader_->GetWorkflowSchemas(offered.list(), product);
    auto* panel = dynamic_cast<CManageProductsPanel*>(Open(ID_MANAGE_PRODUCTS));
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    list.SelectRow(FindRow(list, "Picky"));
    auto stored = [&] {
        COwnedRecords<CKorvaneDataProduct> products;
        reader_->GetProducts(products.list(), false);
        // Starts at -2, so that a product missing from the list is not mistaken for one without a
        // schema, which reads -1.
        int64_t schema = -2;
        products.ForEach([&](CKorvaneDataProduct& p) {
            if (p.ID == product) schema = p.WorkflowSchemaID;
        });
        return schema;
    };

    // The close box changes nothing.
    auto close = WhenOpen<CSelectWorkflowSchemaDialog>(
        [&](CSelectWorkflowSchemaDialog& picker) { picker.OnClose(); });
    // The test sets no chooser of its own, so the command has to lead to the picker dialog itself.
    panel->OnCommand(ID_SELECT_WORKFLOW_SCHEMA, 0);
    EXPECT_EQ(stored(), -1);

    auto choose = WhenOpen<CSelectWorkflowSchemaDialog>([&](CSelectWorkflowSchemaDialog& picker) {
        // The picker must show as many schemas as the server offers for this product.
        EXPECT_EQ(picker.GetList().GetDisplayCount(), offered.GetCount());
        picker.GetList().SelectRow(FindRow(picker.GetList(), "Second"));
        picker.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    panel->OnCommand(ID_SELECT_WORKFLOW_SCHEMA, 0);
    int64_t second = -1;
    int32_t entries = 0;
    ASSERT_TRUE(ServerSchema("Second", &second, &entries));
    // Read from the server, so the choice was really sent and not just shown in the row.
    EXPECT_EQ(stored(), second);
}

}  // namespace schemas_panel_test

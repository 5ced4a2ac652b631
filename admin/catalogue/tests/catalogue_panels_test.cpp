/*
 * Drives the item type, item priority and item category panels against a live server and compares
 * what each step leaves in the list rows, in the messages the frame records and in the names read
 * back through reader_. A table gives each kind its commands, library calls and wording, so the
 * life-cycle and in-use tests loop over the kinds while the others pick one. Answers to questions
 * are queued in the frame before the command that asks. Recorded messages are cleared between
 * steps, because the checks count them from zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "admin/catalogue/catalogue_traits.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin_protocol/catalogue_records.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/ui/scripted_services.h"

namespace {

// Compared with the flags of recorded messages: 276 is 0x114, seen on the delete question, and 16
// is 0x10, seen on errors. The question about another administrator's change carries 0x124
// instead.
constexpr uint32_t kQuestionFlags = 276;
constexpr uint32_t kErrorFlags = 16;

// One item catalogue as the tests drive it.
struct KindCase {
    const char* label;
    int32_t panel;
    // A reference, so the definition it is bound to has to outlive the static table below.
    const CatalogueKindDefinition& kind;
    // The names the server lists.
    std::function<std::vector<std::string>(CAdminInterface&)> names;
    // Adds an entry through the library; its id.
    std::function<int64_t(CAdminInterface&, const char*)> add;
    const char* noun;  // as the messages name it
    // Which field of an item refers to the entry: 0 type, 1 priority, 2 category.
    int item_field;
};

// Get fills the list with records of the named class. They belong to the local COwnedRecords, so
// the names are copied into strings before it goes away.
template <class Record, class Get>
std::vector<std::string> Names(Get get) {
    COwnedRecords<Record> records;
    get(records.list());
    std::vector<std::string> names;
    records.ForEach([&](Record& r) {
        CBrixString name = r.Name;
        names.push_back(name.GetAnsi());
    });
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const std::vector<KindCase>& Kinds() {
    // Built on first use and shared by the tests. The order matters, as some tests pick by
    // position: front() has to be the item types and [1] the item priorities.
    static const std::vector<KindCase> kinds = {
        {"item types", 4024, GetItemTypeKind(),
         [](CAdminInterface& a) {
             return Names<CKorvaneDataItemType>([&](CBrixList& l) { a.GetItemTypes(l); });
         },
         [](CAdminInterface& a, const char* name) {
             CKorvaneDataItemType record;
             record.Name = name;
             int64_t id = -1;
             // Each add folds a failed request into -1, so callers have one value to test for.
             return a.AddItemType(record, &id) == 0 ? id : -1;
         },
         "item type", 0},
        {"item priorities", 4020, GetItemPriorityKind(),
         [](CAdminInterface& a) {
             return Names<CKorvaneDataItemPriority>([&](CBrixList& l) { a.GetItemPriorities(l); });
         },
         [](CAdminInterface& a, const char* name) {
             CKorvaneDataItemPriority record;
             record.Name = name;
             int64_t id = -1;
             return a.AddItemPriority(record, &id) == 0 ? id : -1;
         },
         "item priority", 1},
        {"item categories", 4016, GetItemCategoryKind(),
         [](CAdminInterface& a) {
             return Names<CKorvaneDataItemCategory>([&](CBrixList& l) { a.GetItemCategories(l); });
         },
         [](CAdminInterface& a, const char* name) {
             CKorvaneDataItemCategory record;
             record.Name = name;
             int64_t id = -1;
             return a.AddItemCategory(record, &id) == 0 ? id : -1;
         },
         "item category", 2},
    };
    return kinds;
}

class CataloguePanelsTest : public CatalogueTest {
protected:
    // An item that refers to the entry of the kind.
    int64_t MakeItemUsing(const KindCase& k, int64_t id) {
        // A type is first entered in the basic schema, which the items' product uses, together
        // with the basic workflow; the other two kinds skip this. EXPECT is used because a fatal
        // assertion cannot stand in a function that returns a value.
        if (k.item_field == 0) {
            int64_t entry = -1;
            EXPECT_EQ(reader_->AddItemTypeToSchema(BasicSchemaId(), BasicWorkflowId(), id, &entry),
                      0);
            return MakeItem(id, -1, -1);
        }
        return k.item_field == 1 ? MakeItem(-1, id, -1) : MakeItem(-1, -1, id);
    }
    static std::string Quoted(const char* before, const std::string& name, const char* after) {
        return std::string(before) + "'" + name + "'" + after;
    }
};

// One entry per kind goes through its whole life: added as Bug, refused a second time, renamed to
// Bug Two and deleted. The entry and the messages are gone at the end of a pass, so the next kind
// starts from the same state.
TEST_F(CataloguePanelsTest, EntriesAreAddedRenamedAndDeletedThroughThePanels) {
    for (const KindCase& k : Kinds()) {
        SCOPED_TRACE(k.label);
        CAdminListPanel* panel = Open(k.panel);
        ASSERT_NE(panel, nullptr);
        CAdminListDisplay& list = panel->GetListDisplay();
        const std::string noun = k.noun;

        // A new entry is shown at once, selected, unused, its description
        // on one line.
        FillNamedDialog([&] { panel->OnCommand(k.kind.add_command, 0); }, "Bug", "a\r\nb");
        int32_t row = FindRow(list, "Bug");
        ASSERT_GE(row, 0);
        // The pair "\r\n" turns into one blank, not two: "a\r\nb" reads "a b".
        EXPECT_EQ(RowTexts(list, row)[1], "a b");
        // Column 2 counts the items that use the entry. A count of 0 goes with image 1; the in-use
        // test below sees a count of 1 with image 2.
        EXPECT_EQ(RowTexts(list, row)[2], "0");
        EXPECT_EQ(list.GetEntryAt(row)->GetImage(), 1);
        EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"Bug"});
        EXPECT_TRUE(panel->GetToolBar()->IsButtonEnabled(k.kind.edit_command));
        EXPECT_TRUE(panel->GetToolBar()->IsButtonEnabled(k.kind.delete_command));
        EXPECT_TRUE(Has(k.names(*reader_), "Bug"));
        EXPECT_TRUE(frame_->messages.empty());

        // The same name again: the dialog says so and stays open with the
        // focus on the name.
        bool checked = false;
        FillNamedDialog([&] { panel->OnCommand(k.kind.add_command, 0); }, "Bug", "",
                        [&](CNameDescriptionDialog& dialog) {
                            checked = true;
                            // A fatal assertion here leaves only the callback, and FillNamedDialog
                            // still cancels the dialog afterwards.
                            ASSERT_EQ(frame_->messages.size(), 1u);
                            EXPECT_EQ(frame_->messages[0].text,
                                      Quoted(("The " + noun + " ").c_str(), "Bug",
                                             " already exists."));
                            EXPECT_EQ(frame_->messages[0].flags, kErrorFlags);
                            EXPECT_EQ(ui::Window::GetFocus(),
                                      dialog.GetDlgItem(k.kind.dialog.name_control));
                        });
        EXPECT_TRUE(checked);
        frame_->messages.clear();

        // A rename reaches the server.
        list.DeselectAll();
        list.SelectRow(FindRow(list, "Bug"));
        FillNamedDialog([&] { panel->OnCommand(k.kind.edit_command, 0); }, "Bug Two", "");
        EXPECT_TRUE(Has(k.names(*reader_), "Bug Two"));
        EXPECT_FALSE(Has(k.names(*reader_), "Bug"));
        // Looked up again, as a row index from before the rename need not point at the same entry.
        row = FindRow(list, "Bug Two");
        ASSERT_GE(row, 0);
        EXPECT_EQ(FindRow(list, "Bug"), -1);

        // Deleting an unused entry asks first.
        list.DeselectAll();
        list.SelectRow(row);
        // Queued first, because the question is asked and answered inside the OnCommand call.
        frame_->answers.push_back(ui::IDYES);
        panel->OnCommand(k.kind.delete_command, 0);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text,
                  Quoted(("Are you sure you want to delete the " + noun + " ").c_str(), "Bug Two",
                         "?"));
        EXPECT_EQ(frame_->messages[0].flags, kQuestionFlags);
        EXPECT_FALSE(Has(k.names(*reader_), "Bug Two"));
        EXPECT_EQ(FindRow(list, "Bug Two"), -1);
        frame_->messages.clear();
    }
}

// Two administrators on one entry: a text the other changed meanwhile is
// kept beside this edit's; both changing the name is told before anything
// is sent (No keeps the dialog's texts, Yes shows the stored ones); an
// entry the other deleted is told too.
TEST_F(CataloguePanelsTest, AnEditKeepsAnotherAdministratorsChangeAndNeverOverwritesIt) {
    // Item types only: the two helpers below are written for that record class.
    const KindCase& k = Kinds().front();
    const int64_t id = k.add(*reader_, "Gizmo");
    ASSERT_NE(id, -1);
    // Plays the other administrator. Both texts are written each time, so the one that is to stay
    // must be passed again.
    const auto other_sets = [&](const char* name, const char* description) {
        CKorvaneDataItemType record;
        record.ID = id;
        record.Name = name;
        record.Description = description;
        ASSERT_TRUE(reader_->UpdateItemType(record));
    };
    // Finds the entry by id, so a rename does not lose it. A deleted entry gives two empty
    // strings, which the last check of this test relies on.
    const auto stored = [&] {
        COwnedRecords<CKorvaneDataItemType> types;
        reader_->GetItemTypes(types.list());
        std::pair<std::string, std::string> texts;
        types.ForEach([&](CKorvaneDataItemType& t) {
            if (t.ID == id) texts = {CBrixString(t.Name).GetAnsi(), CBrixString(t.Description).GetAnsi()};
        });
        return texts;
    };
    CAdminListPanel* panel = Open(k.panel);
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();

    // First round: the panel was loaded while the description was empty, and the other
    // administrator fills it now. The edit types a new name and leaves the description empty as
    // loaded, so only the name counts as changed here and the result is Widget with "Something
    // broken".
    other_sets("Gizmo", "Something broken");
    list.DeselectAll();
    list.SelectRow(FindRow(list, "Gizmo"));
    FillNamedDialog([&] { panel->OnCommand(k.kind.edit_command, 0); }, "Widget", "");
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"Widget", "Something broken"}));
    EXPECT_EQ(RowTexts(list, FindRow(list, "Widget"))[1], "Something broken");

    other_sets("Gadget", "Something broken");
    list.DeselectAll();
    // The server already has Gadget, but the list still shows the name it last loaded, so the row
    // has to be looked up as Widget.
    list.SelectRow(FindRow(list, "Widget"));
    bool checked = false;
    // Second round: the name was loaded as Widget, is stored as Gadget and is typed as Doohickey,
    // so it cannot be merged. No answers the OK that FillNamedDialog presses; the callback queues
    // Yes for its own.
    frame_->answers = {ui::IDNO};
    FillNamedDialog([&] { panel->OnCommand(k.kind.edit_command, 0); }, "Doohickey", "Something broken",
                    [&](CNameDescriptionDialog& dialog) {
                        checked = true;
                        ASSERT_EQ(frame_->messages.size(), 1u);
                        EXPECT_EQ(frame_->messages[0].text,
                                  "Another administrator changed 'Gadget' after you began editing it, "
                                  "and your changes would overwrite theirs. Nothing was saved.\n\nDo "
                                  "you want to load the stored version? Your changes to it will be "
                                  "lost.");
                        EXPECT_EQ(frame_->messages[0].flags, 0x124u) << "No is the default";
                        const int32_t name = k.kind.dialog.name_control;
                        EXPECT_EQ(std::string(dialog.GetDlgItemText(name).GetAnsi()), "Doohickey");
                        frame_->answers = {ui::IDYES};
                        // The refused save left the conflict in place, so the same OK asks again.
                        // Yes loads the stored texts and saves nothing; FillNamedDialog then
                        // cancels the dialog that is still open.
                        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                        EXPECT_EQ(std::string(dialog.GetDlgItemText(name).GetAnsi()), "Gadget");
                    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"Gadget", "Something broken"}));

    ASSERT_EQ(reader_->DeleteItemType(id), 0);
    frame_->messages.clear();
    list.DeselectAll();
    // Cancelling did not reload the list, so the row is still called Widget although the server
    // last had Gadget.
    list.SelectRow(FindRow(list, "Widget"));
    FillNamedDialog([&] { panel->OnCommand(k.kind.edit_command, 0); }, "Doohickey", "");
    ASSERT_EQ(frame_->messages.size(), 1u);
    // The conflict message named the stored entry, Gadget. With the entry deleted, the message
    // uses the name the panel last knew.
    EXPECT_EQ(frame_->messages[0].text,
              "Another administrator deleted 'Widget' after you began editing it. Nothing was saved.");
    EXPECT_TRUE(stored().first.empty());
}

TEST_F(CataloguePanelsTest, EntriesThatItemsUseCannotBeDeleted) {
    for (const KindCase& k : Kinds()) {
        SCOPED_TRACE(k.label);
        const std::string used = std::string("Used ") + k.noun;
        const std::string late = std::string("Late ") + k.noun;
        const int64_t used_id = k.add(*reader_, used.c_str());
        // Made before the panel opens and not yet used, so the list loads it with no uses.
        const int64_t late_id = k.add(*reader_, late.c_str());
        ASSERT_NE(used_id, -1);
        ASSERT_NE(late_id, -1);
        ASSERT_NE(MakeItemUsing(k, used_id), -1);

        CAdminListPanel* panel = Open(k.panel);
        ASSERT_NE(panel, nullptr);
        CAdminListDisplay& list = panel->GetListDisplay();
        const int32_t row = FindRow(list, used);
        ASSERT_GE(row, 0);
        // The item was made before the list was loaded, so its use is already counted: 1 in column
        // 2, with image 2.
        EXPECT_EQ(list.GetEntryAt(row)->GetImage(), 2);
        EXPECT_EQ(RowTexts(list, row)[2], "1");

        // Greyed on the bar and in the popup; the Delete key does nothing.
        list.SelectRow(row);
        ASSERT_NE(panel->GetToolBar(), nullptr);
        EXPECT_FALSE(panel->GetToolBar()->IsButtonEnabled(k.kind.delete_command));
        EXPECT_TRUE(panel->GetToolBar()->IsButtonEnabled(k.kind.edit_command));
        // The popup is told to pick Delete even though it is greyed. A deletion would ask first,
        // so the empty message list further down shows that neither the popup nor the key got
        // through.
        Scripted().QueueMenuChoice(k.kind.delete_command);
        panel->ShowContextMenu(ui::Point{30, 60});
        ProcessEvents();
        // A key press needs the frame active and the list in focus, so both are settled before it
        // is sent.
        ASSERT_TRUE(WaitForActive(frame_.get()));
        list.SetFocus();
        Key(Qt::Key_Delete, Qt::NoModifier, &list);
        ProcessEvents();
        EXPECT_TRUE(frame_->messages.empty());
        EXPECT_TRUE(Has(k.names(*reader_), used));

        // Used only after the list was loaded: the server refuses, and the
        // message names the entry.
        list.DeselectAll();
        list.SelectRow(FindRow(list, late));
        // Made after the list was loaded and without a reload: the panel still takes the entry for
        // unused and asks, and only the server knows better.
        ASSERT_NE(MakeItemUsing(k, late_id), -1);
        frame_->answers.push_back(ui::IDYES);
        Key(Qt::Key_Delete, Qt::NoModifier, &list);
        ProcessEvents();
        // Two messages: the question, answered with Yes, and then the server's refusal.
        ASSERT_EQ(frame_->messages.size(), 2u);
        EXPECT_EQ(frame_->messages[0].flags, kQuestionFlags);
        EXPECT_EQ(frame_->messages[1].text,
                  Quoted(("The " + std::string(k.noun) + " ").c_str(), late,
                         " cannot be deleted.\n\nThere are items that are using it."));
        EXPECT_EQ(frame_->messages[1].flags, kErrorFlags);
        EXPECT_TRUE(Has(k.names(*reader_), late));
        frame_->messages.clear();
    }
}

TEST_F(CataloguePanelsTest, ANameOfBlanksKeepsOkDisabled) {
    CAdminListPanel* panel = Open(4024);
    ASSERT_NE(panel, nullptr);
    WhileOpen<CNameDescriptionDialog>(
        [&] { panel->OnCommand(ID_ADD_ITEM_TYPE, 0); },
        [&](CNameDescriptionDialog& dialog) {
            ui::Window* ok = dialog.GetDlgItem(ui::IDOK);
            ui::Window* name = dialog.GetDlgItem(IDC_ITEM_TYPE_NAME);
            EXPECT_TRUE(WaitForActive(&dialog));
            EXPECT_FALSE(ok->IsWindowEnabled());
            name->SetFocus();
            // This blank comes from the keyboard, while the texts below are set directly: three
            // blanks leave OK disabled, and " x " enables it, as one other character is enough.
            Type(" ");
            EXPECT_TRUE(name->GetWindowText().IsEmpty()) << "a lone blank is emptied";
            dialog.SetDlgItemText(IDC_ITEM_TYPE_NAME, CBrixString("   "));
            EXPECT_FALSE(ok->IsWindowEnabled());
            dialog.SetDlgItemText(IDC_ITEM_TYPE_NAME, CBrixString(" x "));
            EXPECT_TRUE(ok->IsWindowEnabled());
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(CataloguePanelsTest, EditTakesTheFirstSelectedRowInListOrder) {
    CAdminListPanel* panel = Open(4024);
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    // Nothing is added in this test, so it relies on the database already holding three item
    // types.
    ASSERT_GE(list.GetDisplayCount(), 3);
    // Row 2 is selected before row 0, so an edit that went by the order of selection would open
    // the wrong entry.
    list.SelectRow(2);
    list.SelectRow(0);
    const std::string first = RowTexts(list, 0)[0];
    WhileOpen<CNameDescriptionDialog>([&] { panel->OnCommand(ID_EDIT_ITEM_TYPE, 0); },
                                      [&](CNameDescriptionDialog& dialog) {
                                          CBrixString title = dialog.GetWindowText();
                                          EXPECT_STREQ(title.GetAnsi(), "Edit Item Type");
                                          CBrixString name =
                                              dialog.GetDlgItem(IDC_ITEM_TYPE_NAME)->GetWindowText();
                                          EXPECT_EQ(first, name.GetAnsi());
                                          dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                                      });
}

TEST_F(CataloguePanelsTest, ColumnWidthsComeBackOnReopening) {
    CAdminListPanel* panel = Open(4024);
    ASSERT_NE(panel, nullptr);
    // GetColumnLayout returns false when nothing is stored. 120 is the number this panel stores
    // its layout under, as the drag below shows.
    CBrixString stored;
    EXPECT_FALSE(frame_->GetAdministratorOptions()->GetColumnLayout(120, &stored))
        << "a first opening fits the columns and stores nothing: " << stored.GetAnsi();
    // The user drags the first divider; a width the program sets is not kept.
    CAdminListDisplay& list = panel->GetListDisplay();
    list.SetColumnWidth(1, 90);
    EXPECT_FALSE(frame_->GetAdministratorOptions()->GetColumnLayout(120, &stored));
    // The divider sits at the right edge of column 0, so the drag starts at that column's width.
    // Dropping it at x = 150 makes the column 150 wide, and the stored text then begins with
    // "150,".
    Drag(&list.GetHeader(), ui::Point{list.GetColumnWidth(0), 5}, ui::Point{150, 5});
    ASSERT_TRUE(frame_->GetAdministratorOptions()->GetColumnLayout(120, &stored));
    EXPECT_EQ(std::string(stored.GetAnsi()).substr(0, 4), "150,");
    // The administrator's own section holds it, not the shared one.
    CAdministratorOptions& options = *frame_->GetAdministratorOptions();
    options.SelectSharedSection();
    EXPECT_FALSE(options.GetColumnLayout(120, &stored));
    // The frame uses this same options object, so the administrator's section has to be selected
    // again before the panel is reopened.
    options.SelectUser("admin");

    // The first panel was closed on the way, so its pointer and list must not be used any more.
    panel = Reopen(4024);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetListDisplay().GetColumnWidth(0), 150);
}

TEST_F(CataloguePanelsTest, F5ShowsWhatAnotherConnectionAdded) {
    CAdminListPanel* panel = Open(4020);
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    // Entry 1 of the table is the item priorities, the kind whose panel was opened above.
    ASSERT_NE(Kinds()[1].add(*reader_, "Remote"), -1);
    // The panel does not follow other connections by itself, so the row found at the end can only
    // come from F5.
    EXPECT_EQ(FindRow(list, "Remote"), -1);
    ASSERT_TRUE(WaitForActive(frame_.get()));
    list.SetFocus();
    Key(Qt::Key_F5, Qt::NoModifier, &list);
    EXPECT_GE(FindRow(list, "Remote"), 0);
}

}  // namespace

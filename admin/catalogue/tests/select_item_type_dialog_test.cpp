/*
 * Runs the item type selection dialog against the fixture's server, covering exclusion, an empty
 * list, double-click and the remembered window place. Each test hands Run a callable that acts on
 * the open dialog and has to end it, since Run returns only with the dialog's result. The chosen
 * id and name are read from the dialog object afterwards. Expected values come from the server's
 * own types, read through reader_, so apart from "Defect" no type is assumed by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "admin/catalogue/select_item_type_dialog.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin/shell/administrator_options.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"

namespace {

class SelectItemTypeDialogTest : public CatalogueTest {
protected:
    // The server's item types by name.
    std::map<std::string, int64_t> Types() {
        // Owns the records GetItemTypes puts in its list; only names and ids are copied out, so
        // the map outlives them.
        COwnedRecords<CKorvaneDataItemType> types;
        reader_->GetItemTypes(types.list());
        std::map<std::string, int64_t> ids;
        types.ForEach([&](CKorvaneDataItemType& t) {
            CBrixString name = t.Name;
            // Two types with one name would share an entry, so comparing the map's size with a row
            // count relies on distinct names.
            ids[name.GetAnsi()] = t.ID;
        });
        return ids;
    }
    // Opens the dialog, acts on it once it shows, and returns how it ended.
    int64_t Run(CSelectItemTypeDialog& dialog,
                const std::function<void(CSelectItemTypeDialog&)>& act) {
        return RunShown(dialog, [&] { act(dialog); });
    }
    static bool OkEnabled(CSelectItemTypeDialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
};

TEST_F(SelectItemTypeDialogTest, ExcludedTypesAreNeverListedAndOkTakesTheSelectedOne) {
    const auto types = Types();
    // Guards the at() below, which throws when the name is missing.
    ASSERT_EQ(types.count("Defect"), 1u);
    // "Defect" would sort first.
    CSelectItemTypeDialog dialog(frame_.get(), {types.at("Defect")});
    std::string chosen;
    EXPECT_EQ(Run(dialog,
                  [&](CSelectItemTypeDialog& d) {
                      CAdminListDisplay& list = d.GetList();
                      // One type is excluded, so with five types on the server four rows are
                      // expected.
                      EXPECT_EQ(list.GetDisplayCount(), static_cast<int32_t>(types.size()) - 1);
                      EXPECT_EQ(FindRow(list, "Defect"), -1);
                      // It opens on the first type, the keyboard's row.
                      EXPECT_EQ(SelectedNames(list), std::vector<std::string>{RowTexts(list, 0)[0]});
                      EXPECT_EQ(list.GetCaretRow(), 0);
                      EXPECT_TRUE(OkEnabled(d)) << "the selection enables OK";
                      // Moves off the row the dialog opened on, so the result shows that OK takes
                      // the current selection and not the initial one.
                      list.SelectRow(1);
                      // Copied while the dialog is open, to compare with its result once it has
                      // closed.
                      chosen = RowTexts(list, 1)[0];
                      d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                  }),
              ui::IDOK);
    ASSERT_EQ(types.count(chosen), 1u);
    EXPECT_EQ(dialog.GetItemTypeId(), types.at(chosen));
    CBrixString name = dialog.GetItemTypeName();
    EXPECT_EQ(chosen, name.GetAnsi());
}

TEST_F(SelectItemTypeDialogTest, AnEmptyListKeepsOkDisabled) {
    std::set<int64_t> all;
    // Excluding every id the server has is what empties the list, without deleting any type.
    for (const auto& [name, id] : Types()) all.insert(id);
    CSelectItemTypeDialog dialog(frame_.get(), all);
    EXPECT_EQ(Run(dialog,
                  [&](CSelectItemTypeDialog& d) {
                      EXPECT_EQ(d.GetList().GetDisplayCount(), 0);
                      EXPECT_FALSE(OkEnabled(d));
                      d.OnCommand(ui::IDOK, ui::BN_CLICKED);  // Enter: nothing to take
                      EXPECT_TRUE(d.IsWindow());
                      d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                  }),
              ui::IDCANCEL);
    // With nothing chosen the id stays -1.
    EXPECT_EQ(dialog.GetItemTypeId(), -1);
}

TEST_F(SelectItemTypeDialogTest, ADoubleClickConfirms) {
    CSelectItemTypeDialog dialog(frame_.get());
    std::string clicked;
    EXPECT_EQ(Run(dialog,
                  [&](CSelectItemTypeDialog& d) {
                      CAdminListDisplay& list = d.GetList();
                      // Row 1 is used below, and it differs from row 0, which the dialog selects
                      // by itself.
                      ASSERT_GE(list.GetDisplayCount(), 2);
                      clicked = RowTexts(list, 1)[0];
                      // What the list does on a double-click: the row
                      // selected, then activated.
                      list.SelectRow(1);
                      list.OnEntryActivated();
                      // A result of -1 means the dialog has not ended. Cancelling it then makes
                      // the test fail on the IDOK comparison instead of waiting forever.
                      if (d.GetResult() == -1) d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                  }),
              ui::IDOK);
    CBrixString name = dialog.GetItemTypeName();
    EXPECT_EQ(clicked, name.GetAnsi());
}

TEST_F(SelectItemTypeDialogTest, ThePositionComesBack) {
    {
        // The first dialog is gone before the second is built, so the place can only come back
        // through the stored options.
        CSelectItemTypeDialog dialog(frame_.get());
        Run(dialog, [&](CSelectItemTypeDialog& d) {
            // Wider than the columns need: the dialog never grows it.
            d.MoveWindow(130, 90, 820, 380);
            // Lets the events of the move be handled before the dialog closes and its place is
            // kept.
            ProcessEvents();
            d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    }
    int32_t left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(frame_->GetAdministratorOptions()->GetWindowPosition(
        kAdminOptionSelectItemTypeDialogPosition, &left, &top, &width, &height));
    CSelectItemTypeDialog dialog(frame_.get());
    Run(dialog, [&](CSelectItemTypeDialog& d) {
        const ui::Rect place = d.GetWindowRect();
        // Position and height are compared with what was stored, not with the numbers passed to
        // MoveWindow; only the width is also held to the 820 asked for.
        EXPECT_EQ(place.left, left);
        EXPECT_EQ(place.top, top);
        EXPECT_EQ(place.Width(), width);
        EXPECT_EQ(place.Height(), height);
        EXPECT_EQ(width, 820);
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

}  // namespace

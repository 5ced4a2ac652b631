// The selection dialogs open as wide as their lists' columns need, the last
// column whole, however narrow their templates are.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "admin/catalogue/select_group_dialog.h"
#include "admin/catalogue/select_item_type_dialog.h"
#include "admin/catalogue/select_user_dialog.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin_protocol/catalogue_records.h"
#include "platform/ui/messages.h"

namespace {

// Holds the layout check shared by the three selection dialogs; it is meaningful only while the
// dialog is shown and its columns are laid out.
class SelectionDialogWidthTest : public CatalogueTest {
protected:
    // The last column as wide as its title and texts, and inside the list.
    static void ExpectLastColumnWhole(CAdminListDisplay& list) {
        const int32_t last = list.GetLastColumnIndex();
        // The wider of the two decides: texts of 300 under a title of 80 need 300, while an empty
        // column still needs its title's 80.
        const int32_t needed = std::max(list.GetColumnContentWidth(last), list.GetColumnTitleWidth(last));
        EXPECT_GE(list.GetColumnWidth(last), needed);
        // Width alone is not enough, as a wide column could still run past the right edge of the
        // rows and be cut off there.
        EXPECT_LE(list.GetColumn(last)->GetRect().right, list.GetRowsRect(false).right);
    }
};

TEST_F(SelectionDialogWidthTest, EachOpensWithItsLastColumnWhole) {
    const std::string wide = "Every word of this text takes its room in the list";
    int64_t id = -1;
    // The records are added before any dialog opens, so each list has a long text to make room
    // for. The id is overwritten by each call and not used.
    ASSERT_EQ(reader_->AddUser("wide", wide.c_str(), "Pass-Word-1", &id), 0);
    ASSERT_EQ(reader_->AddGroup("Wide", wide.c_str(), &id), 0);
    CKorvaneDataItemType type;
    type.Name = "Wide";
    type.Description = wide.c_str();
    ASSERT_EQ(reader_->AddItemType(type, &id), 0);

    CSelectUserDialog users(frame_.get(), -1);
    CSelectGroupDialog groups(frame_.get());
    CSelectItemTypeDialog types(frame_.get());
    const struct {
        const char* name;
        ui::Dialog* dialog;
        // The explicit reference return type in the lambdas matters: without it they would return
        // the list by value instead of the dialog's own.
        std::function<CAdminListDisplay&()> list;
    } cases[] = {
        {"Select User", &users, [&]() -> CAdminListDisplay& { return users.GetList(); }},
        {"Select Group", &groups, [&]() -> CAdminListDisplay& { return groups.GetList(); }},
        {"Select Item Type", &types, [&]() -> CAdminListDisplay& { return types.GetList(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunShown(*c.dialog, [&] {
            // The list is fetched here, inside the callback, when the dialog is already open.
            ExpectLastColumnWhole(c.list());
            c.dialog->OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    }
}

}  // namespace

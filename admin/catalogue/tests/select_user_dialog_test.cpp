#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "admin/catalogue/select_user_dialog.h"
#include "admin/catalogue/tests/catalogue_fixture.h"
#include "admin/shell/administrator_options.h"
#include "platform/ui/messages.h"

namespace {

class SelectUserDialogTest : public CatalogueTest {
protected:
    int64_t AddUser(const std::string& name, const std::string& full_name) {
        int64_t id = -1;
        EXPECT_EQ(reader_->AddUser(name.c_str(), full_name.c_str(), "Pass-Word-1", &id), 0);
        return id;
    }
    // Opens the dialog, acts on it once it shows, and returns how it ended.
    int64_t Run(CSelectUserDialog& dialog, const std::function<void(CSelectUserDialog&)>& act) {
        return RunShown(dialog, [&] { act(dialog); });
    }
    static bool OkEnabled(CSelectUserDialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
};

TEST_F(SelectUserDialogTest, OpensOnThePreselectedUserAndOkTakesTheChoice) {
    AddUser("ann", "Ann Archer");
    const int64_t bob = AddUser("bob", "Bob Baker");
    int64_t group = -1;
    ASSERT_EQ(reader_->AddGroup("Testers", "", &group), 0);
    ASSERT_TRUE(reader_->SetUserGroup(bob, group));

    CSelectUserDialog dialog(frame_.get(), bob);
    EXPECT_EQ(Run(dialog,
                  [&](CSelectUserDialog& d) {
                      CAdminListDisplay& list = d.GetList();
                      EXPECT_EQ(list.GetDisplayCount(), 2);
                      EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"bob"});
                      EXPECT_TRUE(OkEnabled(d));
                      // The group column names the user's group; nobody has
                      // logged in.
                      EXPECT_EQ(RowTexts(list, FindRow(list, "bob")),
                                (std::vector<std::string>{"bob", "Bob Baker",
                                                          RowTexts(list, FindRow(list, "bob"))[2],
                                                          "Never Logged In", "0", "No", "Testers"}));
                      EXPECT_EQ(RowTexts(list, FindRow(list, "ann"))[6], "") << "in no group";
                      d.OnCommand(ui::IDOK, ui::BN_CLICKED);
                  }),
              ui::IDOK);
    EXPECT_EQ(dialog.GetUserId(), bob);
    CBrixString name = dialog.GetUserName();
    EXPECT_EQ(std::string(name.GetAnsi()), "bob");
}

TEST_F(SelectUserDialogTest, ADoubleClickConfirmsAndCancelLeavesNoChoice) {
    AddUser("ann", "Ann Archer");
    const int64_t bob = AddUser("bob", "Bob Baker");
    {
        CSelectUserDialog dialog(frame_.get());
        EXPECT_EQ(Run(dialog,
                      [&](CSelectUserDialog& d) {
                          CAdminListDisplay& list = d.GetList();
                          EXPECT_TRUE(SelectedNames(list).empty());
                          EXPECT_FALSE(OkEnabled(d)) << "nothing selected yet";
                          list.SelectRow(FindRow(list, "bob"));
                          list.OnEntryActivated();
                      }),
                  ui::IDOK);
        EXPECT_EQ(dialog.GetUserId(), bob);
    }
    CSelectUserDialog dialog(frame_.get(), bob);
    EXPECT_EQ(Run(dialog,
                  [&](CSelectUserDialog& d) {
                      d.MoveWindow(120, 80, 600, 360);
                      ProcessEvents();
                      d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                  }),
              ui::IDCANCEL);
    EXPECT_EQ(dialog.GetUserId(), -1);
    int32_t left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(frame_->GetAdministratorOptions()->GetWindowPosition(
        kAdminOptionSelectUserDialogPosition, &left, &top, &width, &height));
    EXPECT_EQ(width, 600) << "Cancel keeps the window's place too";
}

// The list is scrolled to the chosen user while it is still small, then
// grows with the dialog: every user stays in reach, the chosen one in view.
TEST_F(SelectUserDialogTest, EveryUserCanBeSeenWithTheChosenOneInView) {
    for (const char* name : {"ann", "bob", "cat", "dan", "eve"}) {
        AddUser(name, std::string(name) + " Lee");
    }
    const int64_t chosen = AddUser("fay", "Fay Lee");
    CSelectUserDialog dialog(frame_.get(), chosen);
    Run(dialog, [&](CSelectUserDialog& d) {
        CAdminListDisplay& list = d.GetList();
        ASSERT_EQ(list.GetDisplayCount(), 6);
        EXPECT_EQ(SelectedNames(list), std::vector<std::string>{"fay"});
        EXPECT_EQ(list.GetTopRow(), 0) << "rows above the chosen one out of reach";
        EXPECT_GE(list.GetVisibleRowCount(), 6) << "every user shown";
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

// A chosen user below the first screenful is selected and scrolled into
// view only as far as it needs, with no empty rows after the last user.
TEST_F(SelectUserDialogTest, AChosenUserFarDownIsScrolledOnlyIntoView) {
    int64_t chosen = -1;
    for (int i = 1; i <= 40; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "u%02d", i);
        const int64_t id = AddUser(name, std::string("User ") + name);
        if (i == 30) chosen = id;
    }
    CSelectUserDialog dialog(frame_.get(), chosen);
    Run(dialog, [&](CSelectUserDialog& d) {
        CAdminListDisplay& list = d.GetList();
        ASSERT_EQ(SelectedNames(list), std::vector<std::string>{"u30"});
        const int32_t row = FindRow(list, "u30");
        const int32_t top = list.GetTopRow();
        ASSERT_GT(top, 0) << "the test needs the chosen user below the first screenful";
        // Wholly in view, scrolled up from the bottom rather than to the top.
        EXPECT_FALSE(list.ScrollIntoView(row));
        EXPECT_LT(top, row);
        // No empty rows after the last user: showing the last one at the
        // bottom scrolls no less far.
        list.ScrollIntoView(list.GetDisplayCount() - 1);
        EXPECT_LE(top, list.GetTopRow());
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

TEST_F(SelectUserDialogTest, WithoutUsersOkStaysDisabled) {
    CSelectUserDialog dialog(frame_.get(), 12345);
    EXPECT_EQ(Run(dialog,
                  [&](CSelectUserDialog& d) {
                      EXPECT_EQ(d.GetList().GetDisplayCount(), 0);
                      EXPECT_FALSE(OkEnabled(d));
                      d.OnCommand(ui::IDOK, ui::BN_CLICKED);  // Enter: nothing to take
                      EXPECT_TRUE(d.IsWindow());
                      d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                  }),
              ui::IDCANCEL);
}

}  // namespace

/*
 * Checks how an administrator list stores and restores its column widths per user, and how it
 * searches and sorts. The fixture puts a three-column list into a parent window with the user
 * "first" selected, so layouts land in that user's section. Widths change through forced values,
 * header drags or auto-sizing, and the tests read the stored text back from the frame's options.
 * The find tests read the messages the frame collects.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "admin/resources/admin_resources.h"
#include "admin/testing/admin_frame_fixture.h"
#include "admin/shell/ui/admin_column_view_control.h"
#include "desktop/ui/find_dialog.h"

namespace {

// A list keeping its layout in the users list's option.
class UsersList : public CAdminColumnViewControl {
public:
    int32_t GetColumnLayoutOptionId() const override { return kAdminOptionUsersColumnLayout; }
    int32_t GetColumnWidth(int32_t index) const override {
        // A forced width replaces the real one, which lets a test report values such as -5;
        // columns without an entry keep the base class's width.
        auto forced = forced_widths.find(index);
        return forced != forced_widths.end() ? forced->second
                                             : CAdminColumnViewControl::GetColumnWidth(index);
    }
    void AddRow(std::vector<const char*> texts) {
        auto* entry = new CColumnViewControlEntry;
        for (size_t i = 0; i < texts.size(); ++i) {
            entry->SetColumnTextA(static_cast<int32_t>(i), texts[i]);
        }
        AddEntry(entry);
    }
    std::map<int32_t, int32_t> forced_widths;
};

class AdminListsTest : public AdminFrameTest {
protected:
    void SetUp() override {
        AdminFrameTest::SetUp();
        CreateFrame(false);
        // Set before a user is selected, so the address goes to the shared section, where a later
        // test expects it.
        options().SetServerAddress("127.0.0.2:8306");
        options().SelectUser("first");
        parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 650, 350});
        list_.SetMainFrame(frame_.get());
        ASSERT_TRUE(list_.CreateDefault(&parent_, ui::Rect{0, 0, 600, 300}));
        for (const char* title : {"Name", "Full Name", "Group"}) {
            list_.AddColumn(CBrixString(title), CColumnViewControlColumnEntry::kText);
        }
    }
    CAdministratorOptions& options() { return *frame_->GetAdministratorOptions(); }
    std::string Stored() {
        CBrixString text;
        // The result is ignored on purpose: with nothing stored for the current user, the text
        // stays empty and "" is returned.
        options().GetColumnLayout(kAdminOptionUsersColumnLayout, &text);
        return text.GetAnsi();
    }
    void Fill() {
        list_.AddRow({"alice", "Alice Liddell", "Staff"});
        list_.AddRow({"bob", "Bob Alison", "Staff"});
        // Shows the rows in the order they were added.
        list_.RebuildDisplayListUnsorted();
    }

    ui::Window parent_;
    // Declared after the parent so that it is destroyed before it.
    UsersList list_;
};

TEST_F(AdminListsTest, StoresWidthsWithANegativeOneAs80) {
    list_.forced_widths = {{0, 120}, {1, -5}, {2, 60}};
    ASSERT_TRUE(list_.SaveColumnLayout());
    EXPECT_EQ(Stored(), "120,80,60");
}

TEST_F(AdminListsTest, AShortStoredLayoutSetsTheFirstColumnsOnly) {
    // 700 marks the third column. The stored text has only two widths, so this one has to come
    // through the restore unchanged.
    list_.SetColumnWidth(2, 700);
    options().SetColumnLayout(kAdminOptionUsersColumnLayout, "120,80");
    ASSERT_TRUE(list_.RestoreColumnLayout());
    EXPECT_EQ(list_.GetColumnWidth(0), 120);
    EXPECT_EQ(list_.GetColumnWidth(1), 80);
    EXPECT_EQ(list_.GetColumnWidth(2), 700);
}

TEST_F(AdminListsTest, AFirstOpeningFitsAndStoresNothingUntilCtrlW) {
    Fill();
    // Fitting the columns changes widths but must not count as the user's own choice, so the
    // option stays empty until the key is pressed.
    list_.AutoSizeColumns();
    ProcessEvents();
    EXPECT_EQ(Stored(), "");
    ASSERT_TRUE(WaitForActive(&parent_));
    list_.SetFocus();
    Key(Qt::Key_W, Qt::ControlModifier, &list_);
    // The fitted widths depend on the font, so the expected text is built from the list's current
    // widths.
    EXPECT_EQ(Stored(), std::to_string(list_.GetColumnWidth(0)) + "," +
                            std::to_string(list_.GetColumnWidth(1)) + "," +
                            std::to_string(list_.GetColumnWidth(2)));
}

TEST_F(AdminListsTest, TwoAdministratorsKeepTheirLayoutsAndShareTheServer) {
    // Grabs the first column's right edge and drops it at x 111. The column starts at 0, so its
    // width becomes 111, and the drag stores the layout without a save call.
    Drag(&list_.GetHeader(), ui::Point{list_.GetColumnWidth(0), 5}, ui::Point{111, 5});
    const std::string first = Stored();
    ASSERT_EQ(first.substr(0, 4), "111,");
    options().SelectUser("second");
    EXPECT_FALSE(list_.RestoreColumnLayout()) << "nothing stored for the second yet";
    // Starts from the width as it is now, since the edge has moved with the first drag.
    Drag(&list_.GetHeader(), ui::Point{list_.GetColumnWidth(0), 5}, ui::Point{99, 5});
    ASSERT_EQ(Stored().substr(0, 3), "99,");
    options().SelectSharedSection();
    ASSERT_TRUE(options().SaveOptions());

    CAdministratorOptions read;
    read.LoadOptions();
    CBrixString text;
    // Read before any user is selected, so this is the shared section's address.
    ASSERT_TRUE(read.GetServerAddress(&text));
    EXPECT_EQ(text, CBrixString("127.0.0.2:8306"));
    // The capital letter must not matter: "First" finds the section written as "first".
    read.SelectUser("First");
    ASSERT_TRUE(read.GetColumnLayout(kAdminOptionUsersColumnLayout, &text));
    EXPECT_EQ(std::string(text.GetAnsi()), first);
    read.SelectUser("second");
    ASSERT_TRUE(read.GetColumnLayout(kAdminOptionUsersColumnLayout, &text));
    EXPECT_EQ(std::string(text.GetAnsi()).substr(0, 3), "99,");
}

TEST_F(AdminListsTest, FindReportsNotFoundAndNoMoreWithTheAdministratorsTexts) {
    auto find = [&](const char* text, int times) {
        CFindDialog dialog(kAdminFindDialog, &list_, &parent_);
        // Queued before DoModal, which blocks; the timer then types the text, searches the given
        // number of times and closes the dialog.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(WaitForActive(&dialog));
            EXPECT_EQ(dialog.GetWindowText(), CBrixString("Find Text"));
            dialog.SetDlgItemText(2101, CBrixString(text));
            for (int i = 0; i < times; ++i) dialog.FindNext();
            dialog.OnCancel();
        });
        dialog.DoModal();
    };
    // The list has no rows yet, so the very first search fails.
    find("ali", 1);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The text 'ali' was not found.");
    EXPECT_EQ(frame_->messages[0].flags, 64u);

    Fill();
    // Drops the message of the first search, so the count below covers the second alone.
    frame_->messages.clear();
    find("ali", 4);  // alice, Alice Liddell, Bob Alison, then past the last
    // One message after four searches shows that the three hits were silent and only the fourth
    // ran past the end. The match ignores case and looks beyond the first column.
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "No more occurrences of 'ali' were found.");
    CBrixString stored;
    ASSERT_TRUE(options().GetFindText(&stored));
    EXPECT_EQ(stored, CBrixString("ali"));
}

TEST_F(AdminListsTest, ResetSortDeselectsAndSortsByTheFirstColumn) {
    // Added ahead of the others, so the unsorted order is zed, alice, bob and both sorts below
    // have something to change.
    list_.AddRow({"zed", "", ""});
    Fill();
    list_.SelectRow(1);
    ASSERT_TRUE(list_.ResetSort());
    EXPECT_EQ(list_.GetSelectedCount(), 0);
    EXPECT_EQ(list_.GetSortColumn(), 0);
    EXPECT_EQ(CBrixString(list_.GetEntryAt(0)->GetColumnText(0)), CBrixString("alice"));
    // With true the order is reversed, which brings zed to the top.
    ASSERT_TRUE(list_.ResetSort(true));
    EXPECT_EQ(CBrixString(list_.GetEntryAt(0)->GetColumnText(0)), CBrixString("zed"));
}

}  // namespace

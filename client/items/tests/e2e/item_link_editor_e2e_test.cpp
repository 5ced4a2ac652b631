// The link editor against the seeded server.

#include <gtest/gtest.h>

#include <set>

#include "client/items/item_link_editor.h"
#include "client/items/linked_item_editor.h"
#include "client/resources/item_detail_resource_ids.h"
#include "foundation/text/brix_optimized_map.h"
#include "item_details_fixture.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/scripted_services.h"

namespace {

// The number in the text is the count of selected rows: three links are made, and the one to the
// deleted item is not shown.
constexpr char kUnlinkQuestion[] =
    "Are you sure you want to remove the links to the 2 selected items?";

// Shows the links of a freshly made item in the editor and compares three views of them: the rows,
// the editor's own maps and what the server holds. LinkThreeAndDeleteOne must run before Open,
// which takes its item from item_.
class ItemLinkEditorTest : public ItemDetailsTest {
protected:
    void TearDown() override {
        // The installed function is shared by the whole process and may capture a test's local
        // variables by reference, so it must not outlast the test.
        SetLinkedItemEditor(nullptr);
        editor_.reset();
        ItemDetailsTest::TearDown();
    }

    // An item linked to three others, the third then deleted by another
    // session; the editor shows the first item's links.
    void LinkThreeAndDeleteOne() {
        const int64_t item_id = NewItem("Linked from");
        for (int i = 0; i < 3; ++i) {
            linked_.push_back(NewItem("Linked to"));
            ASSERT_TRUE(Client().LinkItems(item_id, linked_.back()));
        }
        std::unique_ptr<CClientInterface> other = Server().LogOn(Server().c);
        ASSERT_TRUE(other);
        // The deletion comes from another user's session, so the editor can learn of it only from
        // the server when it loads.
        ASSERT_EQ(other->DeleteItem(linked_[2]), 0);
        item_ = Fetch(item_id);
    }

    void Open(bool in_pane) {
        editor_ = std::make_unique<CItemLinkEditor>();
        editor_->SetMainFrame(frame_.get());
        // The pane sets both switches together, and before Create, so that the window is built
        // without its tool bar.
        editor_->SetReadOnly(in_pane);
        editor_->SetNoToolBar(in_pane);
        editor_->SetItem(item_.get());
        ASSERT_TRUE(editor_->Create(Host(), 22080));
        editor_->MoveWindow(ui::Rect{0, 0, 760, 400});
        editor_->LoadLinks();
        ProcessEvents(10);
    }

    std::set<int64_t> Rows() {
        std::set<int64_t> ids;
        CItemLinkEditorDisplay& list = editor_->GetDisplay();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            ids.insert(list.GetEntryObjectId(*list.GetEntryAt(row)));
        }
        return ids;
    }
    static std::set<int64_t> Keys(const CItemLinkEditor::ItemMap& map) {
        std::set<int64_t> ids;
        for (const auto& [id, record] : map) ids.insert(id);
        return ids;
    }
    // Asks the server directly, past the editor, so a test can tell a removal that is only
    // recorded from one that was sent.
    std::set<int64_t> ServerLinks() {
        CBrixOptimizedMap ids;
        Client().GetItemLinks(item_->ID, ids);
        std::set<int64_t> links;
        for (void* value = ids.GetFirst(); value != nullptr; value = ids.GetNext()) {
            links.insert(*static_cast<const int64_t*>(value));
        }
        ids.ResetCursor();
        // The map's values are separately allocated ids, not records. They are copied into the set
        // first, since this call frees them.
        ids.RemoveAllAndFreeValues();
        return links;
    }

    std::vector<int64_t> linked_;
    std::unique_ptr<CClientDataItem> item_;
    std::unique_ptr<CItemLinkEditor> editor_;
};

TEST_F(ItemLinkEditorTest, UnlinkRecordsTheRemovedLinksAndSendsNothing) {
    LogInAs(UserA());
    LinkThreeAndDeleteOne();
    Open(false);
    const std::set<int64_t> shown = {linked_[0], linked_[1]};
    ASSERT_EQ(Rows(), shown) << "the deleted item is left out";
    ASSERT_NE(editor_->GetToolBar(), nullptr);

    // No, and the Delete key, which asks the same, change nothing.
    editor_->GetDisplay().SelectAll();
    frame_->answers.push_back(ui::IDNO);
    // The command counts as handled even when the user answers No, so the return value says
    // nothing about a removal.
    ASSERT_TRUE(editor_->OnCommand(kCommandUnlinkItems, 0));
    editor_->GetDisplay().OnKeyDown(ui::VK_DELETE, 1, 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kUnlinkQuestion, kUnlinkQuestion}));
    // The second button, No, is the default, so pressing Enter at once removes nothing.
    EXPECT_EQ(frame_->messages[0].style, ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2);
    EXPECT_EQ(Rows(), shown);
    EXPECT_FALSE(editor_->IsModified());

    frame_->answers.push_back(ui::IDYES);
    ASSERT_TRUE(editor_->OnCommand(kCommandUnlinkItems, 0));
    EXPECT_TRUE(Rows().empty());
    // The removed links move from one map to the other, where the dialog that saves can find them;
    // the server still has both.
    EXPECT_EQ(Keys(editor_->GetRemovedLinks()), shown);
    EXPECT_TRUE(editor_->GetLinkedItems().empty());
    EXPECT_TRUE(editor_->IsModified());
    EXPECT_EQ(ServerLinks(), shown) << "the dialog that saves unlinks, not the editor";

    // A load starts afresh.
    EXPECT_TRUE(editor_->LoadLinks());
    EXPECT_EQ(Rows(), shown);
    EXPECT_TRUE(editor_->GetRemovedLinks().empty());
    EXPECT_FALSE(editor_->IsModified());

    // One link is named by its item's number, and only it goes.
    ASSERT_TRUE(editor_->GetDisplay().SelectEntryWithId(linked_[1]));
    // The number is read before the command, while the record is still among the linked items.
    const int64_t number = editor_->FindItemRecord(linked_[1])->ItemNumber;
    // Three questions have been asked by now, and the comparison below expects only the next one.
    frame_->messages.clear();
    frame_->answers.push_back(ui::IDYES);
    ASSERT_TRUE(editor_->OnCommand(kCommandUnlinkItems, 0));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to remove the link "
                                                       "to item " +
                                                       std::to_string(number) + "?"});
    EXPECT_EQ(Rows(), std::set<int64_t>{linked_[0]});
    EXPECT_EQ(Keys(editor_->GetRemovedLinks()), std::set<int64_t>{linked_[1]});
}

// The installed function plays the part of the edit dialog: it changes the item it is given and
// returns true, as for a saved edit. The editor must then carry the change into its own record and
// into the row.
TEST_F(ItemLinkEditorTest, EditItemRewritesTheRowFromTheSavedCopy) {
    LogInAs(UserA());
    LinkThreeAndDeleteOne();
    Open(false);
    CClientDataItem* edited = nullptr;
    SetLinkedItemEditor([&](CMainFrame*, ui::Window*, CClientDataItem* item) {
        edited = item;
        item->Summary = CBrixString("Changed in the dialog");
        return true;
    });
    ASSERT_TRUE(editor_->GetDisplay().SelectEntryWithId(linked_[1]));
    ASSERT_TRUE(editor_->OnCommand(kCommandEditLinkedItem, 0));
    ASSERT_NE(edited, nullptr);
    // Only the address is compared. The copy belongs to the editor and may be gone once the
    // command returns, so it must not be read here.
    EXPECT_NE(edited, editor_->FindItemRecord(linked_[1])) << "the dialog edits a copy";
    EXPECT_EQ(std::string(editor_->FindItemRecord(linked_[1])->Summary.GetAnsi()), "Changed in the dialog");
    // The row's text is checked apart from the record, because a changed record alone would not
    // show that the row was rewritten.
    CManageItemsDisplayEntry* row = editor_->GetDisplay().FindEntryByItemId(linked_[1]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->GetColumnText(CManageItemsDisplay::kSummary).GetAnsi()), "Changed in the dialog");
}

TEST_F(ItemLinkEditorTest, InThePaneThereIsNoToolBarNoMenuAndNoCommand) {
    LogInAs(UserA());
    LinkThreeAndDeleteOne();
    Open(true);
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(editor_->GetToolBar(), nullptr);
    editor_->GetDisplay().SelectAll();
    EXPECT_FALSE(editor_->IsCommandEnabled(kCommandEditLinkedItem));
    EXPECT_FALSE(editor_->IsCommandEnabled(kCommandUnlinkItems));
    // The queued choice would unlink the items if a menu did open, so a menu shown by mistake
    // would be noticed by its effect as well as by the counter.
    Scripted().QueueMenuChoice(kCommandUnlinkItems);
    editor_->ShowContextMenu();
    // In the pane the command is still reported as handled, yet it asks no question and removes
    // nothing.
    ASSERT_TRUE(editor_->OnCommand(kCommandUnlinkItems, 0));
    // Anything the menu or the command had posted gets its turn before the checks, which would
    // otherwise pass too early.
    ProcessEvents(10);
    EXPECT_EQ(Scripted().menus_tracked, 0);
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_EQ(Rows().size(), 2u);
}

}  // namespace

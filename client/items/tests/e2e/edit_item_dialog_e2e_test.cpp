// The Edit Item dialog against the seeded server.

#include <gtest/gtest.h>

#include "client/resources/item_detail_resource_ids.h"
#include "item_dialog_fixture.h"
#include "platform/ui/resources.h"

namespace {

class EditItemDialogTest : public ItemDialogTest {};

TEST_F(EditItemDialogTest, OpensWithTheItemOnItsEightTabs) {
    LogInAs(UserA());
    const int64_t id = Seed().p1_items[0];
    const std::unique_ptr<CClientDataItem> item = Fetch(id);
    RunEdit(id, [&](CEditItemDialog& dialog) {
        CTabControl& tabs = dialog.GetTabs();
        ASSERT_EQ(tabs.GetTabCount(), 8);
        const int32_t titles[] = {kStringTabDescription, kStringTabStepsToReproduce, kStringTabAttachments,
                                  kStringTabComments,    kStringTabQuestions,        kStringTabResolution,
                                  kStringTabLinks,       kStringTabHistory};
        for (int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(Ansi(tabs.GetTabCaption(i)), Ansi(ui::Resources::String(titles[i]))) << i;
        }
        EXPECT_EQ(Ansi(dialog.GetSummaryField().GetText()), Ansi(item->Summary));
        EXPECT_EQ(Ansi(dialog.GetItemNumberText().GetText()), std::to_string(item->ItemNumber));
        EXPECT_EQ(dialog.GetSelectedProduct()->ID, Server().p1);
        EXPECT_EQ(dialog.GetSelectedRelease()->ID, item->ProductReleaseID);
        EXPECT_EQ(Ansi(dialog.GetDescriptionEditor().GetText()), Ansi(item->Description));
        EXPECT_FALSE(dialog.IsModified());
    });
}

}  // namespace

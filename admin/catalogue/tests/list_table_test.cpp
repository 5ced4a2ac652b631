/*
 * Checks the admin list tables, the bitmaps their rows and tool bars draw from, and the text
 * helpers that format row cells. The table test walks the list enumeration and looks up one panel
 * that exists and one that does not. The strip test registers the admin resources first, then
 * loads each bitmap by the ids the tables give and compares its size with the button count. The
 * text test needs no panel or server.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "admin/catalogue/admin_list_table.h"
#include "admin/catalogue/list_row_text.h"
#include "admin/resources/admin_resources.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/resources/workflow_resource_ids.h"
#include "foundation/text/regional_format.h"
#include "platform/ui/resources.h"

namespace {

TEST(AdminListTable, EveryListHasItsRowAndEveryPanelItsList) {
    // A list's place in the enumeration must equal the value stored in its row, so a row inserted
    // or moved out of order fails here.
    for (int32_t i = 0; i <= static_cast<int32_t>(EAdminList::kSelectUser); ++i) {
        const AdminListDefinition& list = GetAdminList(static_cast<EAdminList>(i));
        EXPECT_EQ(static_cast<int32_t>(list.list), i);
        EXPECT_GT(list.column_count, 0);
        EXPECT_NE(list.layout_option, 0);
    }
    const AdminPanelDefinition* types = FindAdminPanel(EAdminList::kItemTypes);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->popup_index, 9);
    EXPECT_EQ(types->tool_bar, 5007);
    EXPECT_EQ(FindAdminPanel(EAdminList::kSelectItemType), nullptr);
}

// A missing or short strip leaves buttons and rows without a picture.
TEST(AdminListTable, EveryRowStripAndCommandBarStripIsDrawn) {
    RegisterAdminResources();
    // The walk ends at kStepMapping, not at kSelectUser as above, so a list placed after it gets
    // no check of its row strip.
    for (int32_t i = 0; i <= static_cast<int32_t>(EAdminList::kStepMapping); ++i) {
        const AdminListDefinition& list = GetAdminList(static_cast<EAdminList>(i));
        const QImage rows = ui::Resources::LoadBitmap(list.image_bitmap);
        EXPECT_FALSE(rows.isNull()) << "rows of list " << i << ": " << list.image_bitmap;
        EXPECT_EQ(rows.height(), kRowImageSize) << list.image_bitmap;
    }
    struct Bar {
        int32_t tool_bar;
        int32_t first_bitmap;  // normal; hot and disabled follow
    };
    // These two bars are entered by hand; the loop below adds one for each list that has a panel.
    std::vector<Bar> bars = {{IDR_TOOLBAR_NOTIFICATIONS, IDB_NOTIFICATIONS_TOOLBAR},
                             {IDR_TOOLBAR_SET_POLICY, IDB_POLICY_TOOLBAR}};
    for (int32_t i = 0; i <= static_cast<int32_t>(EAdminList::kStepMapping); ++i) {
        if (const AdminPanelDefinition* panel = FindAdminPanel(static_cast<EAdminList>(i))) {
            EXPECT_EQ(panel->hot_bitmap, panel->normal_bitmap + 1);
            EXPECT_EQ(panel->disabled_bitmap, panel->normal_bitmap + 2);
            bars.push_back({panel->tool_bar, panel->normal_bitmap});
        }
    }
    for (const Bar& bar : bars) {
        const ui::ToolBarResource* buttons = ui::Resources::FindToolBar(bar.tool_bar);
        // Stops the test, because the command count is read through this pointer below.
        ASSERT_NE(buttons, nullptr) << bar.tool_bar;
        for (int32_t state = 0; state < 3; ++state) {
            const QImage strip = ui::Resources::LoadBitmap(bar.first_bitmap + state);
            // A strip holds one square picture per command side by side, so a bar with 4 commands
            // needs a width of 4 times kCommandBarImageSize.
            EXPECT_EQ(strip.width(), kCommandBarImageSize * static_cast<int>(buttons->command_count))
                << "bitmap " << bar.first_bitmap + state;
            EXPECT_EQ(strip.height(), kCommandBarImageSize) << bar.first_bitmap + state;
        }
    }
}

TEST(ListRowText, DescriptionsGoOnOneLineAndCountsAreGrouped) {
    // Set first, because the grouping of the count below depends on the regional format in force.
    SetRegionalFormat(0);
    // The pair \r\n gives one space, not two, and a lone \n gives one as well.
    EXPECT_STREQ(RowDescriptionText("a\r\nb\nc").GetAnsi(), "a b c");
    EXPECT_STREQ(RowDescriptionText(CBrixString(u"x\r\ny")).GetAnsi(), "x y");
    EXPECT_STREQ(RowCountText(1234567).GetAnsi(), "1,234,567");
    EXPECT_STREQ(RowDateText(0).GetAnsi(), "");
}

}  // namespace

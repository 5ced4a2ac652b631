#include <gtest/gtest.h>

#include "admin/catalogue/admin_list_table.h"
#include "admin/catalogue/list_row_text.h"
#include "foundation/text/regional_format.h"

namespace {

TEST(AdminListTable, EveryListHasItsRowAndEveryPanelItsList) {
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

TEST(ListRowText, DescriptionsGoOnOneLineAndCountsAreGrouped) {
    SetRegionalFormat(0);
    EXPECT_STREQ(RowDescriptionText("a\r\nb\nc").GetAnsi(), "a b c");
    EXPECT_STREQ(RowDescriptionText(CBrixString(u"x\r\ny")).GetAnsi(), "x y");
    EXPECT_STREQ(RowCountText(1234567).GetAnsi(), "1,234,567");
    EXPECT_STREQ(RowDateText(0).GetAnsi(), "");
}

}  // namespace

/*
 * Checks the layout text in both directions: managers are filled by hand or from a text, then
 * examined through FindEntry and the text they write. Most tests use a manager without an owner.
 * The replacing test borrows the one inside a control, because ReplaceFromLayoutText asks the
 * owner which pictures exist.
 */
#include "client/textedit/image_layout_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "client/textedit/tests/text_fixture.h"

namespace {

// Starting from "junk" shows that writing replaces the old content instead of appending to it.
std::string Written(CImageLayoutManager& manager) {
    CBrixString text("junk");
    return std::string(manager.WriteLayoutText(text).GetAnsi());
}

TEST(ImageLayoutManager, EmptyTextsAndSingleItems) {
    CImageLayoutManager manager;
    EXPECT_EQ(Written(manager), "");
    ASSERT_TRUE(manager.AddEntry(9, 1, 1));
    EXPECT_FALSE(manager.ReadLayoutText(CBrixString()));
    EXPECT_NE(manager.FindEntry(9), nullptr);  // kept
    EXPECT_TRUE(manager.ReadLayoutText(CBrixString("7_2_10")));
    EXPECT_EQ(manager.FindEntry(9), nullptr);
    ASSERT_NE(manager.FindEntry(7), nullptr);
    EXPECT_EQ(manager.FindEntry(7)->line_index, 2);
    EXPECT_EQ(manager.FindEntry(7)->horizontal_offset, 10);
    EXPECT_EQ(Written(manager), "7_2_10");
    // Unlike ReadLayoutText above, replacing empties the manager before it looks at the text, so
    // entry 7 is gone although the result is false.
    EXPECT_FALSE(manager.ReplaceFromLayoutText(CBrixString()));
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST(ImageLayoutManager, UnreadableItemsAreSkippedOneByOne) {
    CImageLayoutManager manager;
    // "1_2" lacks a number, "x_3_4" does not start with one, and "-1_0_0" scans but is refused by
    // AddEntry. The two items with trailing characters keep their first three numbers.
    EXPECT_TRUE(manager.ReadLayoutText(CBrixString("#1_2#x_3_4##5_6_7abc#8_9_10_11#-1_0_0#")));
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(Written(manager), "5_6_7#8_9_10");
    // False here does not mean unchanged: the text was not empty, so the earlier entries were
    // removed before its one item was refused.
    EXPECT_FALSE(manager.ReadLayoutText(CBrixString("-1_0_0")));
    EXPECT_TRUE(manager.ReadLayoutText(CBrixString(" 4_ -3_ -8")));
    EXPECT_EQ(manager.FindEntry(4)->line_index, -3);
    EXPECT_EQ(manager.FindEntry(4)->horizontal_offset, -8);
}

TEST(ImageLayoutManager, WritesInLineOrderAndFirstDuplicateWinsOnRead) {
    CImageLayoutManager manager;
    manager.AddEntry(50, 5, 0);
    manager.AddEntry(10, 0, 1);
    manager.AddEntry(30, 3, 2);
    EXPECT_FALSE(manager.AddEntry(30, 9, 9));
    EXPECT_FALSE(manager.AddEntry(-1, 0, 0));
    const std::string text = Written(manager);
    EXPECT_EQ(text, "10_0_1#30_3_2#50_5_0");
    CImageLayoutManager copy;
    ASSERT_TRUE(copy.ReadLayoutText(CBrixString(text.c_str())));
    EXPECT_EQ(Written(copy), text);
    ASSERT_TRUE(copy.ReadLayoutText(CBrixString("6_1_1#6_2_2")));
    EXPECT_EQ(copy.FindEntry(6)->line_index, 1);
    int walked = 0;
    for (auto* e = copy.GetFirstEntry(); e != nullptr; e = copy.GetNextEntry()) ++walked;
    copy.EndIteration();
    EXPECT_EQ(walked, 1);
}

using ImageLayoutReplaceTest = TextEditFixture;

TEST_F(ImageLayoutReplaceTest, ReplacingTakesOnlyPicturesOfTheDocumentLastDuplicateWinning) {
    CImageLayoutManager orphan;
    // Without an owner no key can be confirmed, so nothing is taken.
    EXPECT_FALSE(orphan.ReplaceFromLayoutText(CBrixString("1_0_0")));

    CTextEditDisplayEntryImage* picture = control().CreatePicture();
    picture->layout.image_key = 1;  // a stored picture, attachment 1
    control().LinkEntryAtEnd(picture);
    control().IndexPicture(picture);
    CImageLayoutManager& manager = control().GetPictureLayout();
    EXPECT_FALSE(manager.ReplaceFromLayoutText(CBrixString("2_0_0")));
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_TRUE(manager.ReplaceFromLayoutText(CBrixString("1_3_4#2_0_0#1_5_6")));
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.FindEntry(1)->line_index, 5);
    EXPECT_EQ(manager.FindEntry(1)->horizontal_offset, 6);
    EXPECT_TRUE(control().GetImageLayoutText() == CBrixString("1_5_6"));
}

TEST(ImageLayoutManagerEntry, CopiesEveryValue) {
    CImageLayoutManagerEntry a;
    EXPECT_EQ(a.image_key, -1);
    a.image_key = 4;
    a.line_index = 5;
    a.horizontal_offset = 6;
    a.working_value = 7;
    CImageLayoutManagerEntry b;
    EXPECT_EQ(&b.CopyFrom(a), &b);
    EXPECT_EQ(b.working_value, 7);
    EXPECT_EQ(b.horizontal_offset, 6);
}

}  // namespace

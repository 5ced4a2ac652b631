/*
 * Checks the font table of a document: how entries get their ids, how the ids stored with the
 * characters follow when the table is renumbered, and which entries may be dropped. Characters
 * refer to fonts by id, not by position in the table, so the renumbering tests look at both sides.
 * A new control already holds the default font with id 0, and fonts added next get 1 and 2.
 */
#include "client/textedit/text_font_manager.h"

#include <gtest/gtest.h>

#include "client/textedit/tests/text_fixture.h"

namespace {

class TextFontManagerTest : public TextEditFixture {
protected:
    // Adds a plain calibri font of the given size; returns its id.
    int64_t AddFont(int32_t size) {
        return fonts().FindOrAddFont(Ascii("calibri"), size, false, false, false, false, 0)->id;
    }
};

TEST_F(TextFontManagerTest, NewDocumentStartsInCalibriAtMinus14) {
    ASSERT_EQ(fonts().GetFontCount(), 1);
    const CTextFontDefinitionEntry* font = fonts().GetDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->face_name == "calibri");
    EXPECT_EQ(font->size, -14);
    EXPECT_EQ(font->colour, 0x00530000u);
    EXPECT_TRUE(font->is_default);
    EXPECT_EQ(fonts().GetCurrentFontId(), font->id);
}

TEST_F(TextFontManagerTest, AnyWeightOtherThan400IsBold) {
    // Only 400 counts as regular; 300 and even 0 come out bold. The font just added is read as the
    // last entry.
    for (const auto& [weight, bold] : {std::pair{300, true}, {400, false}, {700, true}, {0, true}}) {
        ui::LogFont log_font;
        log_font.face = "calibri";
        log_font.height = -14;
        log_font.weight = weight;
        ASSERT_TRUE(fonts().AddFont(&log_font, 0, false));
        EXPECT_EQ(fonts().GetFontAt(fonts().GetFontCount() - 1)->bold, bold) << weight;
    }
}

TEST_F(TextFontManagerTest, RenumberingRewritesCharactersAndKeepsNextId) {
    control().SetText(Ascii("abc"));
    AddFont(-20);
    const int64_t two = AddFont(-22);
    ASSERT_EQ(two, 2);
    Line(0)->text.SetAllFontIds(two);
    // Removing 1 leaves ids 0 and 2; renumbering turns 2 into 1 in the table and in the
    // characters, while the next id stays 3.
    ASSERT_TRUE(fonts().RemoveFont(1));
    ASSERT_TRUE(fonts().RenumberFonts());
    EXPECT_EQ(fonts().GetFontAt(1)->id, 1);
    EXPECT_EQ(fonts().GetFontAt(1)->size, -22);
    EXPECT_EQ(Line(0)->text.GetFontId(2), 1);
    EXPECT_EQ(fonts().GetNextId(), 3);
    EXPECT_FALSE(fonts().RenumberFonts());  // already 0, 1
}

TEST_F(TextFontManagerTest, RenumberingFollowsInsertionOrder) {
    control().SetText(Ascii("ab"));
    fonts().Clear();
    ASSERT_TRUE(fonts().AddFontFromFields(1, Ascii("first"), -10, false, false, false, false, 0, false));
    ASSERT_TRUE(fonts().AddFontFromFields(0, Ascii("second"), -12, false, false, false, false, 0, false));
    Line(0)->text.SetFontId(0, 1);
    Line(0)->text.SetFontId(1, 0);
    // The ids trade places: "first" goes from 1 to 0 and "second" from 0 to 1. Characters must be
    // mapped from their old ids in one go, as changing 1 to 0 and then 0 to 1 would leave both at
    // 1.
    ASSERT_TRUE(fonts().RenumberFonts());
    EXPECT_TRUE(fonts().GetFont(0)->face_name == "first");
    EXPECT_TRUE(fonts().GetFont(1)->face_name == "second");
    EXPECT_EQ(Line(0)->text.GetFontId(0), 0);
    EXPECT_EQ(Line(0)->text.GetFontId(1), 1);
}

TEST_F(TextFontManagerTest, UnusedFontsGoUnlessCurrentOrDefault) {
    control().SetText(Ascii("abc"));
    AddFont(-20);
    const int64_t two = AddFont(-22);
    Line(0)->text.SetAllFontIds(two);
    fonts().SetCurrentFontId(1);
    // Font 0 is the default, 1 is current and 2 is used by the text, so nothing may go; once 0 is
    // current, 1 is free.
    EXPECT_FALSE(fonts().RemoveUnusedFonts());
    EXPECT_EQ(fonts().GetFontCount(), 3);
    fonts().SetCurrentFontId(0);
    EXPECT_TRUE(fonts().RemoveUnusedFonts());
    EXPECT_EQ(fonts().GetFontCount(), 2);
    EXPECT_EQ(fonts().GetFont(1), nullptr);
}

TEST_F(TextFontManagerTest, LookUpsAndDefaults) {
    // Faces match without regard to letter case, sizes only exactly.
    EXPECT_NE(fonts().FindFont(Ascii("CALIBRI"), -14, false, false, false, false, 0x530000), nullptr);
    EXPECT_EQ(fonts().FindFont(Ascii("CALIBRI"), -15, false, false, false, false, 0x530000), nullptr);

    fonts().Clear();
    EXPECT_EQ(fonts().GetDefaultFont(), nullptr);
    EXPECT_FALSE(fonts().HasCurrentFont());
    EXPECT_EQ(fonts().GetNextId(), 0);
    ASSERT_TRUE(fonts().AddFontFromFace(Ascii("Arial"), -12, 0));
    ASSERT_TRUE(fonts().AddFontFromFace(Ascii("Tahoma"), -12, 0));
    // The first font added to an empty table becomes the default.
    EXPECT_TRUE(fonts().GetDefaultFont()->face_name == "Arial");
}

TEST_F(TextFontManagerTest, LongFacesAreCutAndSecondDefinitionsSkipped) {
    fonts().Clear();
    const CBrixString long_face("abcdefghijklmnopqrstuvwxyzABCDEFGHIJ");
    ASSERT_TRUE(fonts().AddFontFromFields(0, long_face, -14, false, false, false, false, 0, true));
    // The name has 36 characters and is cut to 31.
    EXPECT_EQ(fonts().GetFont(0)->face_name.GetLength(), 31);
    EXPECT_FALSE(fonts().AddFontFromFields(0, Ascii("other"), -9, false, false, false, false, 0, true));
    EXPECT_EQ(fonts().GetFont(0)->size, -14);
    // A paste of the same long face finds the font it made.
    EXPECT_EQ(fonts().FindOrAddFont(long_face, -14, false, false, false, false, 0)->id, 0);
    // 2147483648, one above the largest signed 32-bit value, is refused as an id, and so is a
    // negative one.
    EXPECT_FALSE(fonts().AddFontFromFields(int64_t{1} << 31, Ascii("x"), -9, false, false, false, false, 0, false));
    EXPECT_FALSE(fonts().AddFontFromFields(-5, Ascii("x"), -9, false, false, false, false, 0, false));
}

}  // namespace

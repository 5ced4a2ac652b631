#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/ui/tests/column_view_fixture.h"
#include "platform/ui/messages.h"

namespace {

class ColumnViewLayoutTest : public ColumnViewTest {};

TEST_F(ColumnViewLayoutTest, LongListScalesTheVerticalRange) {
    // 720 pixels of rows under the 20-pixel header: 40 rows of 18.
    CreateList(400, 740);
    Fill(31000);
    ASSERT_EQ(list.GetVisibleRowCount(), 40);
    int32_t minimum = -1;
    int32_t maximum = -1;
    list.GetVerticalBar().GetScrollRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 15481);
    EXPECT_EQ(list.GetVerticalScale(), 2);

    list.OnVScroll(ui::SB_THUMBPOSITION, 100, &list.GetVerticalBar());
    EXPECT_EQ(list.GetTopRow(), 200);
    EXPECT_EQ(list.GetVerticalBar().GetScrollPos(), 100);
}

// Numbers stand right in their column, so that units, tens and hundreds
// line up; texts stay left.
TEST_F(ColumnViewLayoutTest, NumbersAlignRightTextsLeft) {
    ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{50, 50, 452, 302}));
    list.SetBorder(false);
    ASSERT_TRUE(list.CreateDefault(&parent, ui::Rect{0, 0, 400, 250}));
    list.AddColumn(CBrixString("Name"), CColumnViewControlColumnEntry::kText);
    list.AddColumn(CBrixString("Count"), CColumnViewControlColumnEntry::kNumber);
    list.AddColumn(CBrixString("Note"), CColumnViewControlColumnEntry::kText);
    list.RemoveAllEntries();
    for (const char* count : {"7", "1250"}) list.AddRow({"name", count, "x"});
    list.RebuildDisplayListUnsorted();
    list.SetColumnWidth(0, 100);
    list.SetColumnWidth(1, 150);
    list.RecalcEntryLayouts();
    list.Invalidate();
    ProcessEvents();
    const QImage image = Grab(&list);
    KeepImage(image, "numbers");
    const ui::Rect& count = list.GetColumn(1)->GetRect();
    // The leftmost and rightmost ink of a row's cell.
    const auto ink = [&](int32_t row, int32_t left, int32_t right) {
        const CColumnViewControlEntry* entry = list.GetEntryAt(row);
        const int32_t top = entry->GetRowRect().top + 2;
        int32_t first = -1, last = -1;
        for (int32_t x = left; x < right; ++x) {
            for (int32_t y = top; y < top + 12; ++y) {
                const ui::COLORREF pixel = PixelAt(image, x, y);
                if (ui::GetRValue(pixel) < 128 && ui::GetGValue(pixel) < 128) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
        }
        return std::pair<int32_t, int32_t>{first, last};
    };
    const auto seven = ink(0, count.left + 1, count.right - 1);
    const auto thousands = ink(1, count.left + 1, count.right - 1);
    ASSERT_GE(seven.first, 0);
    ASSERT_GE(thousands.first, 0);
    // Both end near the column's right edge, at the same place.
    EXPECT_GT(seven.second, count.right - 12);
    EXPECT_NEAR(seven.second, thousands.second, 1);
    EXPECT_GT(seven.first, thousands.first);
    // The name starts at the left edge.
    EXPECT_LT(ink(0, 0, 100).first, 12);
}

// The width that shows every column whole: the columns as set and the last
// one at what its title and texts need.
TEST_F(ColumnViewLayoutTest, FittedWidthHoldsTheLastColumnWhole) {
    CreateList(200, 200, 3);
    list.RemoveAllEntries();
    list.AddRow({"a", "b", std::string(40, 'W')});
    list.RebuildDisplayListUnsorted();
    list.SetColumnWidth(0, 60);
    list.SetColumnWidth(1, 70);
    const int32_t last = std::max(list.GetColumnContentWidth(2), list.GetColumnTitleWidth(2));
    ASSERT_GT(last, 200);
    EXPECT_EQ(list.GetFittedWidth(), 60 + 70 + last + CColumnViewControl::kScrollBarThickness);
}

TEST_F(ColumnViewLayoutTest, WheelMovesTenRowsAndStillScrollsWithInputOff) {
    CreateList(400, 300);
    Fill(100);
    list.inputEnabled = false;
    Wheel(&list, ui::Point{100, 100}, -120);
    EXPECT_EQ(list.GetTopRow(), 10);
    Wheel(&list, ui::Point{100, 100}, 120);
    EXPECT_EQ(list.GetTopRow(), 0);
    // The bar's own input is frozen with the rest.
    list.OnVScroll(ui::SB_LINEDOWN, 0, &list.GetVerticalBar());
    EXPECT_EQ(list.GetTopRow(), 0);
}

TEST_F(ColumnViewLayoutTest, CutAndWrappedTexts) {
    CreateList(400, 300, 3);
    const std::string longText(60, 'W');
    list.RemoveAllEntries();
    list.AddRow({"short", longText, "last"});
    list.RebuildDisplayListUnsorted();
    list.SetColumnWidth(0, 100);
    list.SetColumnWidth(1, 120);
    list.RecalcEntryLayouts();
    CColumnViewControlEntry* entry = list.GetEntryAt(0);
    const CColumnViewControlColumnText* lines = entry->GetWrappedLines(1);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->lines.size(), 1u);
    EXPECT_TRUE(lines->lines[0].endsWith(QStringLiteral("...")));
    EXPECT_LT(lines->lines[0].size(), 60 + 3);
    EXPECT_EQ(entry->GetRowHeight(), 18);

    list.SetWrapTexts(true);
    entry->SetColumnTextA(1, longText.c_str());
    list.RecalcEntryLayouts();
    lines = entry->GetWrappedLines(1);
    ASSERT_GT(lines->lines.size(), 1u);
    QString joined;
    for (const QString& line : lines->lines) joined += line;
    EXPECT_EQ(joined, QString::fromStdString(longText));
    EXPECT_EQ(entry->GetRowHeight(), 18 * static_cast<int32_t>(lines->lines.size()));
}

TEST_F(ColumnViewLayoutTest, ScrollingRightMovesHeaderAndTexts) {
    // The last column fits its content; the two before it overflow.
    CreateList(300, 200, 3);
    list.RemoveAllEntries();
    list.AddRow({"first", "second", "third"});
    list.RebuildDisplayListUnsorted();
    list.SetColumnWidth(0, 250);
    list.SetColumnWidth(1, 250);
    list.UpdateScrollBarsAndLayout();
    ASSERT_TRUE(list.GetHorizontalBar().IsWindowEnabled());
    list.RedrawWindow();
    const QImage before = Grab(&list);
    const int32_t headerX = list.GetHeader().GetWindowRect().left;

    list.OnHScroll(ui::SB_LINERIGHT, 0, &list.GetHorizontalBar());
    EXPECT_EQ(list.GetHorizontalScroll(), 50);
    EXPECT_EQ(list.GetHeader().GetWindowRect().left, headerX - 50);
    list.RedrawWindow();
    const QImage after = Grab(&list);
    KeepImage(before, "before");
    KeepImage(after, "after");
    // The rows area moved 50 pixels left: a strip of the texts matches.
    const ui::Rect rows = list.GetRowsRect(false);
    const QImage strip = before.copy(60, rows.top, 150, 18);
    EXPECT_EQ(after.copy(10, rows.top, 150, 18), strip);
    EXPECT_NE(before.copy(10, rows.top, 150, 18), strip);
}

TEST_F(ColumnViewLayoutTest, PaintsDisabledBackgroundSelectionGridAndFindHit) {
    CreateList(400, 300);
    list.RemoveAllEntries();
    for (int i = 0; i < 6; ++i) list.AddRow({"row " + std::to_string(i), "cell", "more"});
    list.RebuildDisplayListUnsorted();
    list.SetColumnWidth(0, 120);
    list.SetColumnWidth(1, 120);
    list.UpdateScrollBarsAndLayout();
    ASSERT_TRUE(WaitForActive(&parent));
    list.SetFocus();
    list.SelectRow(1);
    int32_t row = 3;
    int32_t column = 0;
    ASSERT_TRUE(list.FindTextForward("cell", row, column, false));
    list.SelectRow(1);  // back to row 1 selected; the find hit stays on row 3
    list.RedrawWindow();
    ProcessEvents();
    const QImage image = Grab(&list);
    KeepImage(image, "painted");

    const CColumnViewControlEntry* selected = list.GetEntryAt(1);
    const int32_t middle = (selected->GetRowRect().top + selected->GetRowRect().bottom) / 2;
    EXPECT_EQ(PixelAt(image, list.GetRowsRect(false).left + 22, middle), ui::RGB(132, 172, 221));
    // Inside, the bar runs down the shared blue palette from its first colour.
    EXPECT_EQ(PixelAt(image, list.GetRowsRect(false).left + 40, selected->GetRowRect().top - 1),
              ui::RGB(241, 247, 254));
    // Grid line at the right edge of column 0, beside an unselected row.
    const int32_t row0 = (list.GetEntryAt(0)->GetRowRect().top + list.GetEntryAt(0)->GetRowRect().bottom) / 2;
    EXPECT_EQ(PixelAt(image, 120, row0), ui::RGB(208, 211, 217));
    // The find hit box inside column 1 of row 3, right of its text.
    const ui::Rect hit = list.GetEntryAt(3)->GetRowRect();
    EXPECT_EQ(PixelAt(image, 120 + 100, hit.top + 3), ui::RGB(0, 255, 255));

    list.EnableWindow(false);
    list.RedrawWindow();
    ProcessEvents();
    const QImage disabled = Grab(&list);
    KeepImage(disabled, "disabled");
    EXPECT_EQ(PixelAt(disabled, 390, 280), ui::RGB(238, 238, 244));
}

}  // namespace

namespace {

QImage Square(ui::COLORREF colour) {
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(ui::GetRValue(colour), ui::GetGValue(colour), ui::GetBValue(colour)));
    return picture;
}

TEST_F(ColumnViewLayoutTest, SelectionListModeShowsACheckBoxTickedOnSelectedRowsBeforeTheRowImage) {
    constexpr ui::COLORREF kClear = ui::RGB(255, 0, 0);
    constexpr ui::COLORREF kTicked = ui::RGB(0, 160, 0);
    constexpr ui::COLORREF kRowImage = ui::RGB(0, 0, 255);
    CreateList(300, 200);
    list.SetRowImages({Square(kRowImage)});
    list.SetCheckImages({Square(kClear), Square(kTicked)});
    Fill(2);
    for (int32_t row = 0; row < 2; ++row) list.GetEntryAt(row)->SetImage(1);
    list.SetColumnWidth(0, 120);
    list.UpdateScrollBarsAndLayout();
    ASSERT_TRUE(WaitForActive(&parent));
    // A row's pictures and the first letter of its text.
    const auto shown = [&](int32_t row, int32_t x) {
        list.RedrawWindow();
        ProcessEvents();
        const QImage image = Grab(&list);
        KeepImage(image, "row" + std::to_string(row) + "_" + std::to_string(x));
        return PixelAt(image, x, list.GetEntryAt(row)->GetRowRect().top + 8);
    };
    // Off: the row image where the check box would be.
    EXPECT_EQ(shown(0, 5 + 8), kRowImage);
    EXPECT_EQ(list.GetFirstColumnTextIndent(), 26);

    list.SetCheckBoxesShown(true);
    list.SelectRow(1);
    EXPECT_EQ(shown(0, 5 + 8), kClear);
    EXPECT_EQ(shown(1, 5 + 8), kTicked);
    EXPECT_EQ(shown(1, 23 + 8), kRowImage);
    EXPECT_EQ(list.GetFirstColumnTextIndent(), 44);
    // Without its pictures the mode draws nothing of its own.
    list.SetCheckImages({});
    EXPECT_FALSE(list.AreCheckBoxesShown());
    EXPECT_EQ(shown(1, 5 + 8), kRowImage);
}

}  // namespace

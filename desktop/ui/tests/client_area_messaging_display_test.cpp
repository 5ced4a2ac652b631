#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "desktop/ui/resource_messaging_display.h"
#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"

namespace client_area_messaging_display_test {

constexpr int32_t kHeadingId = 39901;
constexpr int32_t kTextId = 39902;
constexpr int32_t kBitmapId = 39903;
constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 400;
constexpr ui::COLORREF kWhite = ui::RGB(255, 255, 255);
constexpr ui::COLORREF kImageColour = ui::RGB(0, 0, 255);

// Both lines start with the same capital, so their ink tops lie the same
// distance below their text cells.
const StringTableEntry kStrings[] = {
    {kHeadingId, "Nothing is shown here"},
    {kTextId, "Nobody has logged in."},
};

bool IsInk(ui::COLORREF colour) {
    return ui::GetRValue(colour) < 110 && ui::GetGValue(colour) < 110 && ui::GetBValue(colour) < 110;
}

// Bounds of the pixels that satisfy a test, within rows [top, bottom).
struct Bounds {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Found() const { return right >= 0; }
};

class MessagingDisplayTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        RegisterStringTable(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));
        // Two 20-pixel images: white, then solid blue.
        QImage strip(40, 20, QImage::Format_ARGB32);
        strip.fill(Qt::white);
        for (int y = 0; y < 20; ++y) {
            for (int x = 20; x < 40; ++x) strip.setPixel(x, y, qRgb(0, 0, 255));
        }
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(strip.save(folder.filePath(QString::number(kBitmapId) + ".png")));
        ui::Resources::SetBitmapFolder(CBrixString(folder.path().toUtf8().constData()));
        ASSERT_TRUE(parent.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{30, 30, 30 + kWidth, 30 + kHeight}));
    }

    template <typename Test>
    static Bounds FindPixels(const QImage& image, int32_t top, int32_t bottom, Test test) {
        Bounds b;
        for (int32_t y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
            for (int32_t x = 0; x < image.width(); ++x) {
                if (test(PixelAt(image, x, y))) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
            }
        }
        return b;
    }

    QImage Render(CClientAreaMessagingDisplay& display) {
        display.RedrawWindow();
        ProcessEvents();
        QImage image = Grab(&display);
        KeepImage(image, "display");
        return image;
    }

    QTemporaryDir folder;
    ui::Window parent;
};

TEST_F(MessagingDisplayTest, TwoLinesWithAnImageKeepTheBoxLayout) {
    CAreaMessagingResources resources;
    resources.heading_string_id = kHeadingId;
    resources.text_string_id = kTextId;
    resources.bitmap_id = kBitmapId;
    resources.text_image_index = 1;
    CResourceMessagingDisplay display(resources);
    ASSERT_TRUE(display.Create(&parent));
    ASSERT_EQ(display.GetLines().size(), 2u);
    EXPECT_TRUE(display.HasImage(1));
    EXPECT_EQ(display.GetClientRect(), (ui::Rect{0, 0, kWidth, kHeight}));

    const QImage image = Render(display);
    // The box: its outer outline, found along the middle column and a row
    // just inside its top edge, is centred both ways.
    int32_t top = 0;
    while (top < kHeight && PixelAt(image, kWidth / 2, top) == kWhite) ++top;
    int32_t bottom = kHeight - 1;
    while (bottom > 0 && PixelAt(image, kWidth / 2, bottom) == kWhite) --bottom;
    ASSERT_LT(top, bottom);
    EXPECT_LE(std::abs(top - (kHeight - 1 - bottom)), 1);
    const int32_t row = top + 5;
    int32_t left = 0;
    while (left < kWidth && PixelAt(image, left, row) == kWhite) ++left;
    int32_t right = kWidth - 1;
    while (right > 0 && PixelAt(image, right, row) == kWhite) --right;
    EXPECT_LE(std::abs(left - (kWidth - 1 - right)), 1);

    // The outline colours from the outside in, then the fill, on both sides.
    const ui::COLORREF rings[] = {ui::RGB(214, 220, 231), ui::RGB(169, 177, 184), ui::RGB(211, 214, 218),
                                  ui::RGB(244, 245, 247)};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(PixelAt(image, left + i, row), rings[i]) << "ring " << i;
        EXPECT_EQ(PixelAt(image, right - i, row), rings[i]) << "ring " << i;
        EXPECT_EQ(PixelAt(image, kWidth / 2, top + i), rings[i]) << "ring " << i;
    }

    // The image: 10 pixels inside the content, which lies 10 inside the box
    // (whose outline stands 2 pixels outside it).
    const Bounds picture = FindPixels(image, 0, kHeight, [](ui::COLORREF c) { return c == kImageColour; });
    ASSERT_TRUE(picture.Found());
    EXPECT_EQ(picture.left, left + 2 + 10 + 10);
    EXPECT_EQ(picture.right - picture.left + 1, 20);
    EXPECT_EQ(picture.bottom - picture.top + 1, 20);

    // The second line's text starts 25 pixels right of the image's left edge
    // (its first ink a pixel or two inside its cell).
    const Bounds second = FindPixels(image, picture.top, picture.bottom + 1, IsInk);
    ASSERT_TRUE(second.Found());
    EXPECT_GE(second.left, picture.left + 25);
    EXPECT_LE(second.left, picture.left + 27);

    // The heading: centred in the box, one cell and 16 pixels above the
    // second line (8 below every line, 8 more below the heading).
    const Bounds heading = FindPixels(image, top, picture.top, IsInk);
    ASSERT_TRUE(heading.Found());
    EXPECT_LE(std::abs((heading.left + heading.right) - (left + right)), 3);
    const int32_t cell = display.GetMessageFont().GetMetrics().height;
    EXPECT_EQ(cell, 16);
    const Bounds second_ink = FindPixels(image, picture.top, picture.bottom + 1,
                                         [](ui::COLORREF c) { return IsInk(c); });
    EXPECT_EQ(second_ink.top - heading.top, cell + 16);
}

TEST_F(MessagingDisplayTest, RefusesEmptyLinesAndSecondImages) {
    CClientAreaMessagingDisplay display;
    EXPECT_FALSE(display.Create(nullptr));
    ASSERT_TRUE(display.Create(&parent));
    EXPECT_FALSE(display.SetMessage(CBrixString("")));
    EXPECT_FALSE(display.SetMessageById(39999));  // no such text
    EXPECT_TRUE(display.SetMessage(CBrixString("One")));
    EXPECT_TRUE(display.AddImage(0, 0));
    EXPECT_FALSE(display.AddImage(0, 1));
    EXPECT_TRUE(display.Refresh());
    EXPECT_TRUE(display.GetLines().empty());
    EXPECT_FALSE(display.HasImage(0));

    // Without lines only the background shows.
    const QImage image = Render(display);
    const Bounds drawn = FindPixels(image, 0, kHeight, [](ui::COLORREF c) { return c != kWhite; });
    EXPECT_FALSE(drawn.Found());
    EXPECT_TRUE(display.GetFrameRect().IsEmpty());
}

TEST_F(MessagingDisplayTest, PositionRectangleOrTheParentsWholeArea) {
    CClientAreaMessagingDisplay display;
    ASSERT_TRUE(display.Create(&parent));
    display.SetPositionRect(50, 60, 250, 160);
    ASSERT_TRUE(display.FitToParent());
    ui::Rect expected{50, 60, 250, 160};
    parent.ClientToScreen(expected);
    EXPECT_EQ(display.GetWindowRect(), expected);

    display.SetPositionRect(0, 0, 0, 0);
    parent.MoveWindow(30, 30, 300, 200);
    ASSERT_TRUE(display.FitToParent());
    EXPECT_EQ(display.GetClientRect(), (ui::Rect{0, 0, 300, 200}));

    display.SetVisible(false);
    EXPECT_FALSE(display.IsWindowVisible());
    display.SetVisible(true);
    EXPECT_TRUE(display.IsWindowVisible());
}

}  // namespace client_area_messaging_display_test

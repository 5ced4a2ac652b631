/*
 * Tests a control that hosts child windows and an optional tool bar and paints its own background
 * and frame. The fixture registers strings and tool bars, gives the control an owner frame and
 * creates it in a parent window; tests then add children, send keys or grab its picture. Further
 * tests fill the off-screen buffer directly, with gradients and shadows, and read single pixels
 * back. Focus changes and posted commands arrive through the event loop, so those tests wait or
 * process events before checking.
 */
#include "desktop/ui/native_display_control.h"

#include <gtest/gtest.h>

#include "foundation/text/string_table.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"
#include "platform/ui/testing/gui_harness.h"

namespace native_display_control_test {

using ui::Rect;

constexpr int32_t kToolBarId = 31000;
constexpr int32_t kCommandA = 31001;
constexpr int32_t kCommandB = 31002;
constexpr int32_t kTitleId = 31003;
// The count of 3 in the tool bar entry below takes in the zero between the two commands.
constexpr int32_t kButtons[] = {kCommandA, 0, kCommandB};
constexpr ui::ToolBarResource kToolBars[] = {{kToolBarId, 16, 16, kButtons, 3}};
// The part before the line feed is what a button shows as its text.
constexpr StringTableEntry kStrings[] = {
    {kCommandA, "Refresh\nRefresh the list"},
    {kCommandB, "Print"},
    {kTitleId, "Standard"},
};

// Stands in for the frame around the control. It offers no options and notes which tool bar it was
// asked to theme.
class OwnerFrame : public CControlOwnerFrame {
public:
    COptions* GetOptions() override { return nullptr; }
    void ApplyToolBarTheme(ui::ToolBar* bar) override { themed = bar; }
    ui::ToolBar* themed = nullptr;
};

// A control with a background of its own and a count of help commands.
class Control : public CNativeDisplayControl {
public:
    ui::COLORREF GetBackgroundColour() override { return background; }
    bool OnCommand(int32_t id, int32_t code) override {
        // Counts the help command and still lets the base class handle it.
        if (id == ui::ID_HELP) ++help;
        return CNativeDisplayControl::OnCommand(id, code);
    }
    void OnKeyDown(uint32_t key, uint32_t, uint32_t) override { keys.push_back(key); }
    ui::COLORREF background = ui::RGB(1, 2, 3);
    int help = 0;
    std::vector<uint32_t> keys;
};

// A child that notes the keys that reach it.
class Child : public ui::Window {
public:
    // Only records the key and does not call the base class, so the list shows exactly what got
    // through to the child.
    void OnKeyDown(uint32_t key, uint32_t, uint32_t) override { keys.push_back(key); }
    std::vector<uint32_t> keys;
};

class NativeDisplayControlTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        RegisterStringTable(kStrings, std::size(kStrings));
        ui::Resources::RegisterToolBars(kToolBars, std::size(kToolBars));
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, Rect{0, 0, 300, 200}));
        // The owner is set before the window is created, so it is already there for whatever
        // creation does.
        control_.SetOwnerFrame(&owner_);
        ASSERT_TRUE(control_.CreateDefault(&parent_));
    }

    // Three children A, B, C in Tab order.
    void AddChildren() {
        // Ids run from 1 to 3 and the children stand 30 pixels apart, each 50 by 20. The order of
        // the AddChildControl calls is the Tab order.
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(children_[i].CreateEx(&control_, static_cast<int32_t>(i + 1),
                                              ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP,
                                              Rect{10, 10 + 30 * static_cast<int32_t>(i), 60,
                                                   30 + 30 * static_cast<int32_t>(i)}));
            ASSERT_TRUE(control_.AddChildControl(&children_[i]));
        }
    }

    // Destroyed from the bottom up: children first, then the control, then the owner frame it was
    // given, and the parent last.
    ui::Window parent_;
    OwnerFrame owner_;
    Control control_;
    Child children_[3];
};

TEST_F(NativeDisplayControlTest, CreatesAsABorderedChildWithTheDefaultIdAndFont) {
    EXPECT_EQ(control_.GetDlgCtrlID(), 265);
    // Window styles live in the upper half, so the lower half is masked off. 0x5681 and 0x5601
    // differ only by the border bit, 0x00800000.
    EXPECT_EQ(control_.GetStyle() & 0xFFFF0000u, 0x56810000u);
    ASSERT_NE(control_.OnGetFont(), nullptr);
    EXPECT_EQ(control_.OnGetFont()->GetMetrics().height, 14);
    EXPECT_EQ(ui::ToQString(control_.OnGetFont()->GetLogFont().face), "MS Shell Dlg");
    Control plain;
    plain.SetBorder(false);
    ASSERT_TRUE(plain.Create(&parent_, 300));
    EXPECT_EQ(plain.GetStyle() & 0xFFFF0000u, 0x56010000u);
    EXPECT_FALSE(plain.Create(nullptr, 1));
}

TEST_F(NativeDisplayControlTest, TabOrderSkipsDisabledChildrenAndWraps) {
    AddChildren();
    ui::Window* a = &children_[0];
    ui::Window* b = &children_[1];
    ui::Window* c = &children_[2];
    b->EnableWindow(false);
    // The second argument is true for going backwards. With B disabled, A and C are each other's
    // neighbour in both directions, and two of these calls wrap around an end.
    EXPECT_EQ(control_.GetNextTabControl(a, false), c);
    EXPECT_EQ(control_.GetNextTabControl(c, true), a);
    EXPECT_EQ(control_.GetNextTabControl(c, false), a);
    EXPECT_EQ(control_.GetNextTabControl(a, true), c);
    EXPECT_EQ(control_.GetNextTabControl(&parent_, false), nullptr);  // not a child

    // Every other child disabled: Tab from the last gives the first anyway.
    a->EnableWindow(false);
    EXPECT_EQ(control_.GetNextTabControl(c, false), a);
}

TEST_F(NativeDisplayControlTest, DestroyedChildrenLeaveTheTabOrder) {
    AddChildren();
    // Destroying the window is enough to take it off the list, which is why removing it by hand
    // afterwards returns false.
    children_[1].DestroyWindow();
    EXPECT_EQ(control_.GetNextTabControl(&children_[0], false), &children_[2]);
    EXPECT_EQ(control_.GetChildControls().size(), 2u);
    EXPECT_FALSE(control_.RemoveChildControl(&children_[1]));
    EXPECT_TRUE(control_.RemoveChildControl(&children_[0]));
    EXPECT_FALSE(control_.RemoveChildControl(nullptr));
    // Succeeds while a child is left and fails on an empty list.
    EXPECT_TRUE(control_.RemoveAllChildControls());
    EXPECT_FALSE(control_.RemoveAllChildControls());
    // The third child's window still exists, but it is no longer in the Tab order and is treated
    // like a stranger.
    EXPECT_EQ(control_.GetNextTabControl(&children_[2], false), nullptr);
}

TEST_F(NativeDisplayControlTest, TabAndF1AreHandledBeforeTheFocusedChild) {
    AddChildren();
    ASSERT_TRUE(WaitForActive(&parent_));
    children_[0].SetFocus();
    // Focus moves through the event loop, so its arrival is waited for; a key sent too early could
    // go elsewhere.
    ASSERT_TRUE(WaitUntil([&] { return children_[0].HasFocus(); }));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(WaitUntil([&] { return children_[1].HasFocus(); }));
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(WaitUntil([&] { return children_[0].HasFocus(); }));
    // The Tab keys never reached the children (Shift itself may).
    for (const Child& child : children_) {
        EXPECT_EQ(std::count(child.keys.begin(), child.keys.end(), ui::VK_TAB), 0);
    }

    Key(Qt::Key_F1);
    EXPECT_EQ(control_.help, 0);  // posted, not sent
    ProcessEvents();
    EXPECT_EQ(control_.help, 1);
    EXPECT_EQ(std::count(children_[0].keys.begin(), children_[0].keys.end(), ui::VK_F1), 0);
}

TEST_F(NativeDisplayControlTest, GradientRunsFromTheBackgroundTowardsWhite) {
    COffScreenDeviceContext buffer;
    // 55 rows, so the last is row 54 and the gradient below can be read off in steps of one per
    // row.
    ASSERT_TRUE(buffer.CreateForRect(Rect{0, 0, 10, 55}));
    buffer.background_colour = ui::RGB(255, 255, 255);
    ASSERT_TRUE(buffer.FillGradient(true));
    // White cannot get lighter: the channels stop at 255 instead of wrapping round.
    for (int y : {0, 27, 54}) {
        EXPECT_EQ(buffer.GetDC()->GetPixel(5, y), ui::RGB(255, 255, 255)) << y;
    }
    buffer.background_colour = ui::RGB(200, 210, 220);
    ASSERT_TRUE(buffer.FillGradient(true));
    KeepImage(buffer.GetDC()->Image(), "gradient");
    EXPECT_EQ(buffer.GetDC()->GetPixel(0, 0), ui::RGB(200, 210, 220));
    // Each channel gains one per row and stops at 255. Row 40 turns 200, 210, 220 into 240, 250
    // and, from 260, 255. Row 54 gives 254, 255, 255.
    EXPECT_EQ(buffer.GetDC()->GetPixel(9, 40), ui::RGB(240, 250, 255));
    EXPECT_EQ(buffer.GetDC()->GetPixel(3, 54), ui::RGB(254, 255, 255));
    ASSERT_TRUE(buffer.FillGradient(false));
    // Without the gradient even the last row keeps the plain background colour.
    EXPECT_EQ(buffer.GetDC()->GetPixel(9, 54), ui::RGB(200, 210, 220));

    // A buffer that was given no rectangle has nothing to draw on, and its calls report failure.
    COffScreenDeviceContext unbound;
    EXPECT_FALSE(unbound.Create());
    EXPECT_FALSE(unbound.FillGradient(true));
    EXPECT_FALSE(unbound.Release());
}

TEST_F(NativeDisplayControlTest, BackgroundStartsBelowAShownToolBar) {
    control_.FitToParent();
    QImage bare = Grab(&control_);
    KeepImage(bare, "no_tool_bar");
    EXPECT_EQ(PixelAt(bare, 5, 1), ui::RGB(1, 2, 3));  // inside the 1-pixel border

    // Uses the button list and strings registered in SetUp. The owner frame is handed the new bar
    // to theme.
    ASSERT_TRUE(control_.CreateToolBar(kTitleId, kToolBarId, 0, 0, 0, 0, 16));
    EXPECT_EQ(owner_.themed, control_.GetToolBar());
    ASSERT_TRUE(control_.SetToolBarButtonText(kCommandA));
    EXPECT_EQ(ui::ToQString(control_.GetToolBar()->GetButtonText(kCommandA)), "Refresh");
    // No button or string has this id.
    EXPECT_FALSE(control_.SetToolBarButtonText(4242));
    const int32_t bar = control_.GetToolBar()->GetHeight();
    ASSERT_GT(bar, 0);
    // The content starts below the bar only while the bar is shown; hiding it gives the space back
    // at once.
    EXPECT_EQ(control_.GetContentRect().top, bar);
    control_.GetToolBar()->ShowWindow(ui::SW_HIDE);
    EXPECT_EQ(control_.GetContentRect().top, 0);
    control_.GetToolBar()->ShowWindow(ui::SW_SHOW);

    // Paint the background alone: the tool bar widget is hidden from the
    // picture, so only what the control painted shows.
    control_.GetToolBar()->GetWidget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    const QImage image = Grab(&control_);
    KeepImage(image, "tool_bar");
    // The picture includes the 1-pixel border, so the content's first row is 1 + bar. The row
    // above it, at bar, still belongs to the tool bar and must not have the background colour.
    EXPECT_EQ(PixelAt(image, 5, 1 + bar), ui::RGB(1, 2, 3));
    EXPECT_NE(PixelAt(image, 5, bar), ui::RGB(1, 2, 3));
    EXPECT_EQ(PixelAt(image, 5, image.height() - 2), ui::RGB(1, 2, 3));
}

TEST_F(NativeDisplayControlTest, FramesFollowTheBorderAndStyleFlags) {
    control_.FitToParent();
    QImage image = Grab(&control_);
    EXPECT_EQ(PixelAt(image, 0, 0), CNativeDisplayControl::kFrameColour);
    EXPECT_EQ(PixelAt(image, image.width() - 1, image.height() - 1),
              CNativeDisplayControl::kFrameColour);
    // This style keeps the frame colour along the bottom; the top and left edges turn white.
    control_.SetBottomLineStyle(true);
    control_.Redraw();
    image = Grab(&control_);
    KeepImage(image, "bottom_line");
    EXPECT_EQ(PixelAt(image, 5, 0), ui::RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 0, 5), ui::RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 5, image.height() - 1), CNativeDisplayControl::kFrameColour);
}

TEST_F(NativeDisplayControlTest, ResizedParentResizesTheControlAfterItsFirstPaintWithoutAPaint) {
    control_.FitToParent();
    Grab(&control_);  // shown once: from now on it follows its parent
    parent_.MoveWindow(Rect{0, 0, 260, 150});
    EXPECT_TRUE(WaitUntil([&] { return control_.GetWindowRect().Width() == 260; }));
    EXPECT_EQ(control_.GetWindowRect().Height(), 150);
    // The control already has its parent's size, so laying it out again reports that nothing
    // changed.
    EXPECT_FALSE(control_.LayoutInParent());
}

TEST_F(NativeDisplayControlTest, InnerRectChangesOnlyTheHorizontalEdges) {
    control_.FitToParent();
    // The numbers are chosen to be told apart: 7 and 9 must come back untouched, while 1 and 2 are
    // replaced by the content's edges moved in by 12.
    Rect rect{1, 7, 2, 9};
    control_.GetInnerRect(rect);
    const Rect content = control_.GetContentRect();
    EXPECT_EQ(rect, (Rect{content.left + 12, 7, content.right - 12, 9}));
}

TEST_F(NativeDisplayControlTest, TextExtentMeasuresEveryLetter) {
    ui::Size ascii;
    ui::Size umlaut;
    ui::Size wide;
    ASSERT_TRUE(control_.GetTextExtent(CBrixString("Grosse"), &ascii));
    // In UTF-8 the word has five letters in seven bytes. Measuring bytes would give a wider result
    // than the UTF-16 form, so both must agree.
    ASSERT_TRUE(control_.GetTextExtent(CBrixString("Größe"), &umlaut));
    ASSERT_TRUE(control_.GetTextExtent(CBrixString(u"Größe"), &wide));
    EXPECT_EQ(umlaut, wide);
    EXPECT_EQ(umlaut.cy, 14);
    ui::MemoryDC dc(1, 1);
    dc.SelectFont(*control_.OnGetFont());
    EXPECT_EQ(umlaut.cx, dc.GetTextExtent(QStringLiteral("Größe")).cx);
    EXPECT_FALSE(control_.GetOffScreenDC()->HasDC());  // released again
    EXPECT_FALSE(control_.SetFontFace(CBrixString(""), 12));
    // A negative height asks for the height of the characters without the internal leading, which
    // is therefore subtracted before comparing with 20.
    EXPECT_TRUE(control_.SetFontHeight(control_.OnGetFont(), -20));
    EXPECT_EQ(control_.OnGetFont()->GetMetrics().height - control_.OnGetFont()->GetMetrics().internal_leading, 20);
    EXPECT_FALSE(control_.SetFontFrom(nullptr));
}

TEST_F(NativeDisplayControlTest, ShadowBandsBlendAlongTheRightAndBottom) {
    COffScreenDeviceContext buffer;
    ASSERT_TRUE(buffer.CreateForRect(Rect{0, 0, 20, 20}));
    // Three bands on a 20-pixel square take columns 17 to 19 on the right. They fade outwards,
    // from black in the innermost to a grey of 80 in the outermost, and the area inside stays
    // white.
    ASSERT_TRUE(buffer.BlendShadowRect(Rect{0, 0, 20, 20}, ui::RGB(0, 0, 0), 100, 40, 3, true));
    ui::MemoryDC* dc = buffer.GetDC();
    EXPECT_EQ(dc->GetPixel(5, 5), ui::RGB(255, 255, 255));
    EXPECT_EQ(dc->GetPixel(17, 10), ui::RGB(0, 0, 0));     // band 0
    EXPECT_EQ(dc->GetPixel(19, 10), ui::RGB(80, 80, 80));  // band 2
    EXPECT_EQ(dc->GetPixel(19, 19), ui::RGB(255, 255, 255));  // corner kept white
}

}  // namespace native_display_control_test

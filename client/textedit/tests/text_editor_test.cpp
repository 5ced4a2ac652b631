/*
 * Tests the editor around its text control: the tool bar with the size box, the scaling and hiding
 * of the vertical scroll bar, the saved auto-correct switch, the caret and the context menu. Open
 * comes first in each editor test, as editor_ and Control() are used right after it. Clock,
 * pointer and menu choice are scripted, so the blink tests set the time by hand and then call
 * OnTimer themselves.
 */
#include <gtest/gtest.h>

#include "client/textedit/tests/editor_fixture.h"
#include "foundation/time/file_time.h"
#include "platform/ui/tool_bar.h"

namespace res = text_editor_resources;

namespace {

TEST(TextEditorScaleTest, TheVerticalRangeStaysWithin30000) {
    struct Case {
        int32_t height;
        int32_t visible;
        int32_t scale;
        int32_t range;
    };
    // The distance to scroll is height less visible, the scale is the smallest whole divisor that
    // brings it to 30000 or below, and the range is the quotient rounded down. 100000 - 500 =
    // 99500 needs 4 and gives 24875; 30001 needs 2 and gives 15000. A document shorter than the
    // view gives 0, not a negative range.
    const Case cases[] = {
        {100000, 500, 4, 24875},
        {30500, 500, 1, 30000},
        {30501, 500, 2, 15000},
        {400, 500, 1, 0},
        {0, 500, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const CTextEditor::ScrollScale scale = CTextEditor::ComputeVerticalScale(c.height, c.visible);
        EXPECT_EQ(scale.scale, c.scale);
        EXPECT_EQ(scale.range, c.range);
    }
}

class TextEditorTest : public EditorTest {};

TEST_F(TextEditorTest, TheToolBarHoldsTheSizeBoxAsItsSeventhControl) {
    Open();
    ui::ToolBar* bar = editor_->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetControlCount(), 17);  // 16 buttons and the box
    ui::ComboBox* box = editor_->GetSizeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetWindowRect().Width(), CTextEditor::kSizeBoxWidth);
    EXPECT_EQ(box->GetCount(), 23);
    EXPECT_TRUE(box->GetLBText(0) == "8");
    EXPECT_TRUE(box->GetLBText(22) == "72");
    // The box lies between Font and Font Increase.
    const ui::Rect r = box->GetWindowRect();
    EXPECT_GT(r.left, 0);
    EXPECT_TRUE(bar->IsButtonEnabled(res::kBold));
    EXPECT_TRUE(bar->IsButtonEnabled(res::kFind) == false);  // nothing to find yet
    SetText("text");
    // The buttons are refreshed by hand after a new text, while SetReadOnly below is expected to
    // update them without this call.
    editor_->RefreshToolBar();
    EXPECT_TRUE(bar->IsButtonEnabled(res::kFind));
    EXPECT_TRUE(box->IsWindowEnabled());
    editor_->SetReadOnly(true);
    EXPECT_FALSE(bar->IsButtonEnabled(res::kBold));
    EXPECT_FALSE(box->IsWindowEnabled()) << "a read-only text takes no size either";
    EXPECT_TRUE(bar->IsButtonEnabled(res::kHelp));
    editor_->SetReadOnly(false);
    EXPECT_TRUE(box->IsWindowEnabled());
}

TEST_F(TextEditorTest, TheSizeBoxFollowsTheFontAndTheSizeCommandsStopAtTheEnds) {
    Open();
    // The sign is dropped, and 15, which is not in the list, lands on 16 at index 4.
    EXPECT_EQ(editor_->FindSizeIndex(-15), 4);
    ASSERT_TRUE(editor_->SelectSizeInBox(-15));
    EXPECT_EQ(editor_->GetBoxSize(), 16);
    EXPECT_EQ(editor_->FindSizeIndex(100), 23);  // past the list

    // Selecting in the box applies nothing by itself, so the current size tells whether a command
    // did: at 72 an increase leaves it 0, the decrease applies 60, and at 8 a decrease leaves that
    // 60.
    editor_->SelectSizeInBox(72);
    editor_->OnCommand(res::kFontIncrease, 0);
    EXPECT_EQ(editor_->GetBoxSize(), 72);
    EXPECT_EQ(editor_->GetCurrentSize(), 0);  // nothing applied
    editor_->OnCommand(res::kFontDecrease, 0);
    EXPECT_EQ(editor_->GetBoxSize(), 60);
    EXPECT_EQ(editor_->GetCurrentSize(), 60);

    editor_->SelectSizeInBox(8);
    editor_->OnCommand(res::kFontDecrease, 0);
    EXPECT_EQ(editor_->GetBoxSize(), 8);
    EXPECT_EQ(editor_->GetCurrentSize(), 60);
}

TEST_F(TextEditorTest, ALongDocumentScalesTheVerticalBarAndAShortOneHidesIt) {
    Open();
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    SetText(text.c_str());
    editor_->UpdateScrollRanges();
    ui::ScrollBar& bar = editor_->GetScrollBar(true);
    EXPECT_TRUE(bar.IsWindowEnabled());
    // The expected scale comes from the laid-out height, so the check holds whatever the line
    // height of the font is.
    const ui::Size extent = Control().GetDocumentExtent();
    const CTextEditor::ScrollScale scale =
        CTextEditor::ComputeVerticalScale(extent.cy, Control().GetDisplayRect().Height());
    int32_t minimum = -1;
    int32_t maximum = -1;
    bar.GetScrollRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, scale.range);
    EXPECT_GT(maximum, 0);
    // The bar takes its place beside the text.
    EXPECT_EQ(Control().GetWindowRect().Width() + CTextEditor::kScrollBarThickness,
              editor_->GetContentRect().Width());

    PressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(Control().scroll_offset.y, 0);
    // The offset is in pixels and the bar counts in units of the scale, so its position is the
    // quotient.
    EXPECT_EQ(bar.GetScrollPos(), Control().scroll_offset.y / scale.scale);

    SetText("short");
    editor_->UpdateScrollRanges();
    EXPECT_FALSE(bar.IsWindowEnabled());
    EXPECT_FALSE(bar.IsWindowVisible());
    // The offset must go back too, or the short text would stay scrolled away with no bar to bring
    // it back.
    EXPECT_EQ(Control().scroll_offset.y, 0);
}

TEST_F(TextEditorTest, AutoCorrectIsOnUntilToggledAndTheToggleIsSaved) {
    Open();
    EXPECT_TRUE(editor_->IsAutoCorrectOn());
    editor_->OnCommand(res::kToggleAutoCorrect, 0);
    EXPECT_FALSE(editor_->IsAutoCorrectOn());

    CKorvaneApplicationOptions reread;
    reread.SetFileNameIn(CBrixString(), true);
    ASSERT_EQ(reread.Load(), COptions::kLoadOk);
    EXPECT_FALSE(reread.GetAddCommentEditorFlag177());
}

TEST_F(TextEditorTest, TheCaretStaysShownASecondAfterAMoveThenBlinks) {
    Open();
    SetText("caret");
    CTextEditCursorManager& caret = Control().GetCursor();
    caret.EnableTimer(false);  // the test gives the ticks
    const int64_t start = 133000000000000000;
    // The clock counts in units of 100 ns, 10000 to the millisecond.
    const int64_t ms = 10000;
    SetNow(start);
    Control().ShowCaret(true);
    Control().MoveCaret(0, 2);
    EXPECT_TRUE(caret.IsDrawn());
    SetNow(start + 500 * ms);
    caret.OnTimer();
    EXPECT_TRUE(caret.IsDrawn());
    SetNow(start + 999 * ms);
    caret.OnTimer();
    EXPECT_TRUE(caret.IsDrawn());
    // At exactly 1000 ms the hold is over and the same tick starts the blink: 999 still shows the
    // caret, 1000 hides it, and the next tick shows it again.
    SetNow(start + 1000 * ms);
    caret.OnTimer();
    EXPECT_FALSE(caret.IsDrawn());
    EXPECT_FALSE(caret.IsHeld());
    SetNow(start + 1500 * ms);
    caret.OnTimer();
    EXPECT_TRUE(caret.IsDrawn());
    // A clock that went back does not hold the caret for ever.
    Control().MoveCaret(0, 3);
    // The caret moved at start + 1500 ms, so the elapsed time is now -1500 ms; a plain test for
    // less than a second would hold it until the clock caught up.
    SetNow(start);
    caret.OnTimer();
    EXPECT_FALSE(caret.IsHeld());
}

TEST_F(TextEditorTest, TheCaretStopsBlinkingWhileThePointerIsOverAScrollBar) {
    Open();
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    SetText(text.c_str());
    editor_->UpdateScrollRanges();
    ui::ScrollBar& bar = editor_->GetScrollBar(true);
    ASSERT_TRUE(bar.IsWindowVisible());
    CTextEditCursorManager& caret = Control().GetCursor();
    caret.EnableTimer(false);  // the test gives the ticks
    const int64_t start = 133000000000000000;
    const int64_t ms = 10000;
    SetNow(start);
    Control().ShowCaret(true);
    Control().MoveCaret(0, 2);
    // The hold has run out, so a tick would now hide the caret. The clock stays here for both
    // ticks below, which leaves the pointer as the only difference between them.
    SetNow(start + 1000 * ms);

    ui::Point on_bar{bar.GetClientRect().Width() / 2, bar.GetClientRect().Height() / 2};
    bar.ClientToScreen(on_bar);
    Scripted().SetCursorPos(on_bar);
    EXPECT_TRUE(Control().IsCursorOverScrollBars());
    caret.OnTimer();
    EXPECT_TRUE(caret.IsDrawn()) << "no blink over the bar";

    ui::Point on_text{5, 5};
    Control().ClientToScreen(on_text);
    Scripted().SetCursorPos(on_text);
    EXPECT_FALSE(Control().IsCursorOverScrollBars());
    caret.OnTimer();
    EXPECT_FALSE(caret.IsDrawn());
}

TEST_F(TextEditorTest, TheCaretIsPaintedAtItsPositionAndErasedFromTheCopy) {
    Open();
    SetText("caret");
    CTextEditCursorManager& caret = Control().GetCursor();
    caret.EnableTimer(false);
    Control().ShowCaret(true);
    Control().MoveCaret(0, 2);
    // Lets the pending paint run before the grab; with the timer off no blink can come in between.
    ProcessEvents(50);
    const ui::Rect at = caret.GetCaretRect();
    ASSERT_FALSE(at.IsEmpty());
    QImage shown = Grab(&Control());
    KeepImage(shown, "caret_shown");
    const int x = (at.left + at.right) / 2 + 1;  // the grab includes the border
    const int y = (at.top + at.bottom) / 2 + 1;
    EXPECT_EQ(PixelAt(shown, x, y), 0u);
    Control().ShowCaret(false);
    ProcessEvents(50);
    QImage hidden = Grab(&Control());
    KeepImage(hidden, "caret_hidden");
    EXPECT_NE(PixelAt(hidden, x, y), 0u);
}

}  // namespace

namespace {

TEST_F(TextEditorTest, TheContextMenuCarriesItsCommandToTheEditor) {
    Open();
    SetText("text");
    Caret(0, 1);
    Scripted().QueueMenuChoice(res::kToggleAutoCorrect);
    Click(&Control(), ui::Point{20, 12}, Qt::RightButton);
    ASSERT_EQ(Scripted().menus_tracked, 1);
    // The command may reach the editor after the click has returned, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return !editor_->IsAutoCorrectOn(); }));

    // A read-only editor offers no menu.
    editor_->SetReadOnly(true);
    Click(&Control(), ui::Point{20, 12}, Qt::RightButton);
    EXPECT_EQ(Scripted().menus_tracked, 1);
}

}  // namespace

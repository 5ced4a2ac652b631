/*
 * The tests run real modal dialogs on both dialog bases and check which handler a key or message
 * reaches and with what result the dialog ends. Run starts the dialog and carries out a test's
 * steps from inside its message loop, and Probe counts the handler calls on the way to the base
 * class. Tests on both bases cover the keys, help and a lost connection; the others cover what the
 * resizable base adds, its size limits, size grip and stored tool bar layout.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <vector>

#include "desktop/ui/non_resizable_dialog.h"
#include "desktop/ui/resizable_dialog.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/options/options.h"
#include "foundation/text/string_table.h"
#include "platform/ui/edit.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace dialog_bases_test {

constexpr int32_t kFixedDialog = 31001;
constexpr int32_t kSizingDialog = 31002;
constexpr int32_t kNotes = 500;
constexpr int32_t kLines = 501;
constexpr int32_t kName = 502;
constexpr int32_t kSection = 31500;

// The three edits differ in how they treat Enter and Esc: a multi-line one that leaves Enter to
// the dialog, a multi-line one that takes Enter as a line break, and a single-line one.
constexpr DialogItem kItems[] = {
    {kNotes, ControlKind::Edit, "", 7, 7, 100, 30, ES_MULTILINE | WS_TABSTOP},
    {kLines, ControlKind::Edit, "", 7, 40, 100, 30, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP},
    {kName, ControlKind::Edit, "", 7, 75, 100, 12, WS_TABSTOP},
    {IDOK, ControlKind::DefPushButton, "OK", 120, 90, 50, 14, 0},
    {IDCANCEL, ControlKind::PushButton, "Cancel", 175, 90, 50, 14, 0},
};
constexpr DialogTemplate kTemplates[] = {
    {kFixedDialog, "Fixed", 240, 110, 0, kItems, std::size(kItems)},
    {kSizingDialog, "Sizing", 240, 110, 0, kItems, std::size(kItems)},
};
constexpr StringTableEntry kStrings[] = {{kSection, "Notes Toolbar"}};

// Notes the handlers the keys reach; OK and Cancel end the dialog.
template <typename Base>
class Probe : public Base {
public:
    explicit Probe(int32_t id) : Base(id) {}
    // Help is only counted and not passed on to the base class, unlike OK and Cancel, which must
    // reach it to end the dialog.
    void OnHelp() override { ++helps; }
    void OnOK() override {
        ++oks;
        Base::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        Base::OnCancel();
    }
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override {
        // The growth in x and y travels in the two message parameters. A negative width arrives as
        // a huge unsigned number, and the cast to 32 bits brings back, for example, -5. The entry
        // is made before the base class handles the message, so it can be seen before the size has
        // changed.
        if (message == kMsgGrowBy) grows.push_back({static_cast<int32_t>(w), static_cast<int32_t>(l)});
        return Base::OnMessage(message, w, l);
    }
    int helps = 0;
    int oks = 0;
    int cancels = 0;
    std::vector<Size> grows;
};

class DialogBasesTest : public testing::GuiTest {
protected:
    // Runs once for each suite built on this class, which includes one suite per dialog type, so
    // the same tables are registered more than once in a full run.
    static void SetUpTestSuite() {
        Resources::RegisterDialogs(kTemplates, std::size(kTemplates));
        RegisterStringTable(kStrings, std::size(kStrings));
    }

    // DoModal doesn't return until the dialog ends, so the steps are handed to a timer of zero
    // delay that fires in the dialog's own loop. A result of -1 means the dialog is still open
    // after the steps; it is then ended with -2, so a test that expects -2 expects that its keys
    // closed nothing.
    static int64_t Run(Dialog& dialog, std::function<void()> act) {
        QTimer::singleShot(0, [&dialog, act] {
            EXPECT_TRUE(WaitForActive(&dialog));
            act();
            // Whatever the keys left open ends here.
            if (dialog.GetResult() == -1) dialog.EndDialog(-2);
        });
        return dialog.DoModal();
    }

    static void FocusAndKey(Dialog& dialog, int32_t id, int qt_key) {
        Window* item = dialog.GetDlgItem(id);
        item->SetFocus();
        // Events are handled before the key as well, so that the focus change is complete when the
        // key is sent.
        ProcessEvents();
        Key(qt_key, Qt::NoModifier);
        ProcessEvents();
    }
};

using DialogTypes = ::testing::Types<CNonResizableDialog, CResizableDialog>;
// Repeats each typed test for both dialog classes. Inside those tests the fixture depends on the
// template parameter, so its members need this-> or the class name in front.
template <typename T>
class BothBasesTest : public DialogBasesTest {};
TYPED_TEST_SUITE(BothBasesTest, DialogTypes);

TYPED_TEST(BothBasesTest, EscInAMultiLineEditPressesCancelOnlyWhileItIsEnabled) {
    Probe<TypeParam> disabled(kSizingDialog);
    EXPECT_EQ(this->Run(disabled,
                        [&] {
                            // With Cancel disabled, Esc must leave the dialog open.
                            disabled.GetDlgItem(IDCANCEL)->EnableWindow(false);
                            this->FocusAndKey(disabled, kNotes, Qt::Key_Escape);
                        }),
              -2);
    EXPECT_EQ(disabled.cancels, 0);

    Probe<TypeParam> enabled(kSizingDialog);
    EXPECT_EQ(this->Run(enabled, [&] { this->FocusAndKey(enabled, kNotes, Qt::Key_Escape); }), IDCANCEL);
    EXPECT_EQ(enabled.cancels, 1);

    // Outside a multi-line edit Esc is the dialog's Cancel.
    Probe<TypeParam> plain(kSizingDialog);
    EXPECT_EQ(this->Run(plain, [&] { this->FocusAndKey(plain, kName, Qt::Key_Escape); }), IDCANCEL);
}

// Esc aimed at the dialog window itself (no control has the keyboard)
// cancels it as from a control; Enter there is left to the window.
TYPED_TEST(BothBasesTest, EscAimedAtTheDialogWindowItselfCancelsIt) {
    Probe<TypeParam> dialog(kSizingDialog);
    EXPECT_EQ(this->Run(dialog,
                        [&] {
                            dialog.SetFocus();
                            DialogBasesTest::ProcessEvents();
                            // Enter is sent before Esc: if it ran the default button, the dialog
                            // would end with IDOK and the count of OKs would show it.
                            DialogBasesTest::Key(Qt::Key_Return);
                            DialogBasesTest::Key(Qt::Key_Escape);
                            DialogBasesTest::ProcessEvents();
                        }),
              IDCANCEL);
    EXPECT_EQ(dialog.oks, 0);
    EXPECT_EQ(dialog.cancels, 1);
}

TYPED_TEST(BothBasesTest, EnterReachesAWantReturnEditAndElsewhereRunsTheDefaultButton) {
    Probe<TypeParam> lines(kSizingDialog);
    CBrixString typed;
    EXPECT_EQ(this->Run(lines,
                        [&] {
                            this->FocusAndKey(lines, kLines, Qt::Key_Return);
                            // The text is read while the dialog is still open. Enter went into the
                            // edit as a line break, so no button ran.
                            typed = lines.GetDlgItemText(kLines);
                        }),
              -2);
    EXPECT_EQ(lines.oks, 0);
    EXPECT_TRUE(typed.HasLineBreak());

    Probe<TypeParam> name(kSizingDialog);
    EXPECT_EQ(this->Run(name, [&] { this->FocusAndKey(name, kName, Qt::Key_Return); }), IDOK);
    EXPECT_EQ(name.oks, 1);
}

TYPED_TEST(BothBasesTest, F1PostsHelpOnce) {
    Probe<TypeParam> dialog(kSizingDialog);
    this->Run(dialog, [&] {
        this->FocusAndKey(dialog, kName, Qt::Key_F1);
        // Waits a little longer, so that a second help call would still arrive and be counted.
        DialogBasesTest::ProcessEvents(20);
        EXPECT_EQ(dialog.GetDlgItemText(kName), CBrixString(""));
    });
    EXPECT_EQ(dialog.helps, 1);
}

TYPED_TEST(BothBasesTest, ConnectionLostEnablesCancelAndCloses) {
    Probe<TypeParam> dialog(kSizingDialog);
    bool cancel_enabled = false;
    const int64_t result = this->Run(dialog, [&] {
        Window* cancel = dialog.GetDlgItem(IDCANCEL);
        // Cancel starts disabled, so the message has to enable it before it can close the dialog.
        cancel->EnableWindow(false);
        dialog.SendMessage(kMsgConnectionLost);
        cancel_enabled = cancel->IsWindowEnabled();
        // The button's state is read right after the message, but closing may take some turns of
        // the loop. If it takes longer than two seconds, Run ends the dialog with -2 and the
        // result check fails.
        DialogBasesTest::WaitUntil([&] { return dialog.GetResult() != -1; }, 2000);
    });
    EXPECT_TRUE(cancel_enabled);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
}

TEST_F(DialogBasesTest, GrowingStopsAtTheMinimumTrackingSize) {
    Probe<CResizableDialog> dialog(kSizingDialog);
    std::vector<int32_t> widths;
    Run(dialog, [&] {
        const Rect start = dialog.GetWindowRect();
        // The minimum lies 7 pixels below the starting size. The first step of -5 fits; the second
        // would reach -10 and stops at -7. The height stays, as its growth is 0.
        dialog.SetMinTrackSize(start.Width() - 7, start.Height() - 7);
        dialog.SendMessage(kMsgGrowBy, static_cast<uint64_t>(-5), 0);
        ProcessEvents();
        widths.push_back(dialog.GetWindowRect().Width() - start.Width());
        dialog.SendMessage(kMsgGrowBy, static_cast<uint64_t>(-5), 0);
        ProcessEvents();
        widths.push_back(dialog.GetWindowRect().Width() - start.Width());
        EXPECT_EQ(dialog.GetWindowRect().Height(), start.Height());
    });
    EXPECT_EQ(widths, (std::vector<int32_t>{-5, -7}));
}

TEST_F(DialogBasesTest, SizeGripDragGrowsTheDialogAndCountsFromItsCentreAfterwards) {
    Probe<CResizableDialog> dialog(kSizingDialog);
    Size growth;
    Run(dialog, [&] {
        CResizeButton& grip = dialog.GetSizeGrip();
        const Rect client = dialog.GetClientRect();
        Rect at;
        ASSERT_TRUE(dialog.GetChildRect(&grip, &at));
        // The grip is a square of 12 pixels in the bottom right corner, so its centre is (6, 6).
        EXPECT_EQ(at, (Rect{client.right - 12, client.bottom - 12, client.right, client.bottom}));
        const Rect before = dialog.GetWindowRect();

        Press(&grip, Point{3, 3});
        MouseMove(&grip, Point{10, 8});  // (7, 5) from the press
        ASSERT_TRUE(WaitUntil([&] { return dialog.grows.size() == 1; }));
        // Seeing the message noted isn't enough; the dialog must also have resized and moved the
        // grip before the next step uses its coordinates.
        ProcessEvents(20);
        // The grip moves along with the corner, so the press point no longer fits. Counting goes
        // on from the centre, and the move to (8, 9) gives (2, 3). Together with (7, 5) the dialog
        // grows by (9, 8).
        EXPECT_EQ(grip.GetReferencePoint(), (Point{6, 6}));
        MouseMove(&grip, Point{8, 9});  // (2, 3) from the moved grip's centre
        ASSERT_TRUE(WaitUntil([&] { return dialog.grows.size() == 2; }));
        ProcessEvents(20);
        Release(&grip, Point{8, 9});
        const Rect after = dialog.GetWindowRect();
        growth = Size{after.Width() - before.Width(), after.Height() - before.Height()};
        // Moves without the button post nothing.
        MouseMove(&grip, Point{2, 2});
        // Gives a wrongly posted message time to arrive; the count of two below would then fail.
        ProcessEvents(20);
    });
    ASSERT_EQ(dialog.grows.size(), 2u);
    EXPECT_EQ(dialog.grows[0], (Size{7, 5}));
    EXPECT_EQ(dialog.grows[1], (Size{2, 3}));
    EXPECT_EQ(growth, (Size{9, 8}));
}

TEST_F(DialogBasesTest, SizeGripShowsTheDiagonalSizingCursorWhileThePointerIsOverIt) {
    Probe<CResizableDialog> dialog(kSizingDialog);
    // Both start with the opposite of what is expected, so a step that didn't run can't pass.
    CursorShape over = CursorShape::Arrow;
    CursorShape beside = CursorShape::SizeNWSE;
    Run(dialog, [&] {
        CResizeButton& grip = dialog.GetSizeGrip();
        Point inside{6, 6};
        grip.ClientToScreen(inside);
        Scripted().SetCursorPos(inside);
        MouseMove(&grip, Point{6, 6});
        over = grip.GetCursorShape();
        // Both mouse moves carry the same point in the grip; only the cursor's screen position
        // differs, and the shape has to follow that.
        Scripted().SetCursorPos(Point{inside.x - 100, inside.y - 100});
        MouseMove(&grip, Point{6, 6});
        beside = grip.GetCursorShape();
    });
    EXPECT_EQ(over, CursorShape::SizeNWSE);
    EXPECT_EQ(beside, CursorShape::Arrow);
}

TEST_F(DialogBasesTest, ToolBarLayoutRoundTripsThroughTheOptions) {
    COptions options;
    options.SelectUser(CBrixString("ann"));
    Probe<CResizableDialog> dialog(kSizingDialog);
    Window bar;
    dialog.SetOptions(&options);
    Run(dialog, [&] {
        ASSERT_TRUE(bar.CreateEx(&dialog, 600, WS_CHILD | WS_VISIBLE, Rect{0, 0, 30, 100}));
        EXPECT_FALSE(dialog.SaveCommandBarLayout(7, kSection));  // no tool bar yet
        dialog.SetToolBar(&bar, DockSide::Left);
        dialog.SendMessage(kMsgGrowBy, 1, 0);  // re-lays out with the bar
        ProcessEvents();
        // The layout area starts to the right of the docked bar, which is 30 pixels wide.
        EXPECT_EQ(dialog.GetLayoutRect().left, 30);
        bar.ShowWindow(SW_HIDE);
        ASSERT_TRUE(dialog.SaveCommandBarLayout(7, kSection));

        // Side and visibility are both changed after saving, so loading has to bring both back.
        dialog.SetDockSide(DockSide::Top);
        bar.ShowWindow(SW_SHOW);
        ASSERT_TRUE(dialog.LoadCommandBarLayout(7, kSection));
        EXPECT_EQ(dialog.GetDockSide(), DockSide::Left);
        EXPECT_FALSE(bar.IsWindowVisible());
        EXPECT_FALSE(dialog.LoadCommandBarLayout(8, kSection));  // nothing under that key
    });
    CBrixString stored;
    ASSERT_TRUE(options.GetClientMapValue(7, 0, &stored));
    // The stored text holds the section's title from the string table, the side, and 0 for hidden.
    // The title is compared when the text is read, so a layout stored under another title is
    // refused.
    EXPECT_EQ(stored, CBrixString("Notes Toolbar;left;0"));
    DockSide side;
    bool visible;
    EXPECT_FALSE(ParseCommandBarLayout(stored, CBrixString("Other"), &side, &visible));
}

}  // namespace dialog_bases_test
}  // namespace ui

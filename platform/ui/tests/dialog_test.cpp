#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/testing/gui_harness.h"

namespace ui {
namespace {

constexpr int32_t kWaitDialog = 23058;
constexpr int32_t kProgress = 22184;
constexpr int32_t kText = 22185;
constexpr int32_t kNotes = 22186;

constexpr DialogItem kWaitItems[] = {
    {kProgress, ControlKind::ProgressBar, "", 7, 30, 205, 12, 0},
    {kText, ControlKind::Static, "Waiting for the server", 7, 7, 205, 18, 0},
    {kNotes, ControlKind::Edit, "", 7, 45, 60, 10, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "&Cancel", 84, 57, 50, 16, 0},
};
// A field, a drop-down list and the usual buttons, OK the default.
constexpr int32_t kChoiceDialog = 23059;
constexpr int32_t kName = 22187;
constexpr int32_t kChoice = 22188;
constexpr DialogItem kChoiceItems[] = {
    {kName, ControlKind::Edit, "", 7, 7, 120, 12, WS_TABSTOP},
    {kChoice, ControlKind::ComboBox, "", 7, 25, 120, 60, WS_TABSTOP | CBS_DROPDOWNLIST},
    {IDOK, ControlKind::DefPushButton, "OK", 20, 60, 50, 14, 0},
    {IDCANCEL, ControlKind::PushButton, "Cancel", 75, 60, 50, 14, 0},
};

constexpr DialogTemplate kTemplates[] = {
    {kWaitDialog, "Wait for Server Response", 219, 81, 0, kWaitItems, std::size(kWaitItems)},
    {kChoiceDialog, "Choose", 140, 80, 0, kChoiceItems, std::size(kChoiceItems)},
};

// Counts its handlers' calls and lets the test decide whether they end it.
class CountingDialog : public Dialog {
public:
    explicit CountingDialog(int32_t template_id = kWaitDialog) : Dialog(template_id) {}
    void OnOK() override {
        ++oks;
        if (end_on_ok) Dialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        if (end_on_cancel) Dialog::OnCancel();
    }
    bool OnInitDialog() override {
        initialised = GetDlgItem(IDCANCEL) != nullptr;
        return Dialog::OnInitDialog();
    }
    int oks = 0;
    int cancels = 0;
    bool end_on_ok = false;
    bool end_on_cancel = true;
    bool initialised = false;
};

class DialogTest : public testing::GuiTest {
protected:
    static void SetUpTestSuite() { Resources::RegisterDialogs(kTemplates, std::size(kTemplates)); }

    // Runs the dialog with `act` run once it shows.
    static int64_t Run(Dialog& dialog, std::function<void()> act) {
        QTimer::singleShot(0, [&dialog, act] {
            EXPECT_TRUE(WaitForActive(&dialog));
            act();
        });
        return dialog.DoModal();
    }
};

TEST_F(DialogTest, DialogUnitsConvertWithTheFixedBaseUnits) {
    EXPECT_EQ(MulDiv(219, 6, 4), 329);
    EXPECT_EQ(MulDiv(81, 13, 8), 132);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(DialogUnitsToPixels(84, 57, 50, 16), (Rect{126, 93, 201, 119}));
}

TEST_F(DialogTest, TemplateBuildsItsSizeAndItems) {
    CountingDialog dialog;
    Rect client;
    Rect cancel;
    const int64_t result = Run(dialog, [&] {
        client = dialog.GetClientRect();
        Window* button = dialog.GetDlgItem(IDCANCEL);
        cancel = button->GetWindowRect();
        dialog.ScreenToClient(cancel);
        EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), CBrixString("&Cancel"));
        EXPECT_NE(dynamic_cast<ProgressBar*>(dialog.GetDlgItem(kProgress)), nullptr);
        EXPECT_EQ(dialog.GetWindowText(), CBrixString("Wait for Server Response"));
        dialog.EndDialog(42);
    });
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(client, (Rect{0, 0, 329, 132}));
    EXPECT_EQ(cancel, (Rect{126, 93, 201, 119}));
    EXPECT_FALSE(dialog.IsWindow());
}

TEST_F(DialogTest, EnterAndEscapeGoToTheHandlersOnly) {
    CountingDialog dialog;
    dialog.end_on_cancel = false;
    int64_t result = Run(dialog, [&] {
        dialog.SetFocus();
        Key(Qt::Key_Return);  // no default button: OK's handler
        Key(Qt::Key_Escape);
        EXPECT_TRUE(dialog.IsWindow());  // neither handler ended it
        dialog.GetWidget()->close();     // the close box is Cancel
        EXPECT_TRUE(dialog.IsWindow());
        dialog.EndDialog(7);
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(dialog.cancels, 2);
}

TEST_F(DialogTest, CancelButtonAndCloseBoxEndAsCancel) {
    CountingDialog clicked;
    EXPECT_EQ(Run(clicked, [&] { static_cast<Button*>(clicked.GetDlgItem(IDCANCEL))->Click(); }),
              IDCANCEL);
    CountingDialog closed;
    EXPECT_EQ(Run(closed, [&] { closed.GetWidget()->close(); }), IDCANCEL);
    EXPECT_EQ(closed.oks, 0);
}

TEST_F(DialogTest, EnterInAWantReturnEditStaysInTheEdit) {
    CountingDialog dialog;
    Run(dialog, [&] {
        Window* notes = dialog.GetDlgItem(kNotes);
        notes->SetFocus();
        Key(Qt::Key_A);
        Key(Qt::Key_Return);
        Key(Qt::Key_B);
        EXPECT_EQ(dialog.oks, 0);
        EXPECT_EQ(static_cast<Edit*>(notes)->GetLineCount(), 2);
        dialog.EndDialog(IDOK);
    });
}

// While a drop-down list is open its keys are its own: Enter picks the
// entry and Esc closes the list, and neither reaches the dialog's OK or
// Cancel.
TEST_F(DialogTest, KeysInAnOpenListAreTheListsOwn) {
    CountingDialog dialog(kChoiceDialog);
    dialog.end_on_cancel = false;
    int chosen = -1;
    Run(dialog, [&] {
        auto* box = qobject_cast<QComboBox*>(dialog.GetDlgItem(kChoice)->GetWidget());
        ASSERT_NE(box, nullptr);
        box->addItems({"first", "second", "third"});
        box->setCurrentIndex(0);
        box->setFocus();
        for (const int last_key : {Qt::Key_Return, Qt::Key_Escape}) {
            box->showPopup();
            ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* target = popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
            QTest::keyClick(target, Qt::Key_Down);
            QTest::keyClick(target, static_cast<Qt::Key>(last_key));
            EXPECT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
            if (last_key == Qt::Key_Return) chosen = box->currentIndex();
        }
        EXPECT_TRUE(dialog.IsWindow());
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(dialog.oks, 0);
    EXPECT_EQ(dialog.cancels, 0);
}

// Enter with the default button greyed presses nothing: neither the
// button nor, in its place, OK.
TEST_F(DialogTest, EnterWithTheDefaultButtonGreyedDoesNothing) {
    CountingDialog dialog(kChoiceDialog);
    dialog.end_on_ok = true;
    Run(dialog, [&] {
        dialog.GetDlgItem(IDOK)->EnableWindow(false);
        dialog.GetDlgItem(kName)->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return dialog.GetDlgItem(kName)->HasFocus(); }));
        Key(Qt::Key_Return);
        EXPECT_EQ(dialog.oks, 0);
        // Once enabled, Enter presses it.
        dialog.GetDlgItem(IDOK)->EnableWindow(true);
        Key(Qt::Key_Return);
        EXPECT_EQ(dialog.oks, 1);
        if (dialog.IsWindow()) dialog.EndDialog(IDCANCEL);
    });
}

// A dialog opened from another gives the keyboard back as it closes: the
// dialog below is active again with its focus where the user left it, so
// Enter and Esc reach it without a click.
TEST_F(DialogTest, ANestedDialogGivesTheKeyboardBackWhereItWas) {
    CountingDialog below;
    below.end_on_cancel = false;
    Window* notes = nullptr;
    bool active_again = false;
    bool focus_again = false;
    Run(below, [&] {
        notes = below.GetDlgItem(kNotes);
        notes->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return notes->HasFocus(); }));
        for (const bool by_escape : {false, true}) {
            Dialog nested(kWaitDialog, &below);
            Run(nested, [&] {
                if (by_escape) {
                    Key(Qt::Key_Escape);
                } else {
                    nested.EndDialog(IDOK);
                }
            });
            active_again = WaitUntil([&] { return QApplication::activeWindow() == below.GetWidget(); }, 2000);
            focus_again = WaitUntil([&] { return notes->HasFocus(); }, 2000);
            if (!active_again || !focus_again) break;
        }
        // Esc in the multi-line field reaches the dialog's Cancel.
        Key(Qt::Key_Escape);
        below.EndDialog(IDOK);
    });
    EXPECT_TRUE(active_again);
    EXPECT_TRUE(focus_again);
    EXPECT_EQ(below.cancels, 1);
}

// Left with the keyboard on the dialog window itself (a click on a bar
// that takes no focus puts it there), the dialog below gets it back on its
// first control: on the window alone Enter and Esc would reach nothing.
TEST_F(DialogTest, ANestedDialogOverTheDialogWindowItselfGivesTheKeyboardToItsFirstControl) {
    CountingDialog below;
    bool on_first_control = false;
    Run(below, [&] {
        below.SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return below.HasFocus(); }));
        Dialog nested(kWaitDialog, &below);
        Run(nested, [&] { nested.EndDialog(IDOK); });
        on_first_control = WaitUntil([&] { return below.GetDlgItem(kNotes)->HasFocus(); }, 2000);
        below.EndDialog(IDOK);
    });
    EXPECT_TRUE(on_first_control);
}

// What a message arriving inside modal loops defers runs once the loops
// and the code that ran them have returned: a window whose handler runs a
// dialog is never destroyed under it.
TEST_F(DialogTest, WorkAskedForInsideModalLoopsWaitsUntilTheyAndTheirCallersReturn) {
    std::vector<std::string> order;
    RunWhenModalLoopsEnd([&] { order.push_back("at once"); });
    RunAfterHandlers([&] { order.push_back("after the handler"); });
    EXPECT_EQ(order, std::vector<std::string>{"at once"});
    ProcessEvents(10);
    EXPECT_EQ(order, (std::vector<std::string>{"at once", "after the handler"}));

    order.clear();
    CountingDialog outer;
    const auto handler = [&] {
        Run(outer, [&] {
            EXPECT_EQ(GetModalLoopDepth(), 1);
            CountingDialog inner;
            Run(inner, [&] {
                EXPECT_EQ(GetModalLoopDepth(), 2);
                RunWhenModalLoopsEnd([&] { order.push_back("deferred"); });
                inner.EndDialog(IDOK);
            });
            order.push_back("inner returned");
            // Events of the outer loop do not run it either.
            ProcessEvents(10);
            outer.EndDialog(IDOK);
        });
        order.push_back("outer returned");
        // Nor does a wait for a reply that the caller starts before it
        // returns.
        ReplyWaitLoop::Instance().BeginWait();
        ProcessEvents(10);
        ReplyWaitLoop::Instance().EndWait();
        order.push_back("handler returned");
    };
    handler();
    EXPECT_EQ(GetModalLoopDepth(), 0);
    ProcessEvents(10);
    EXPECT_EQ(order, (std::vector<std::string>{"inner returned", "outer returned", "handler returned", "deferred"}));
}

// A message that comes while a reply is awaited may open a dialog; the wait
// cannot end before the dialog does, so the dialog takes the input the wait
// shuts out of the other windows.
TEST_F(DialogTest, ADialogOpenedWhileAReplyIsAwaitedTakesTheUsersInput) {
    ReplyWaitLoop::Instance().BeginWait();
    CountingDialog dialog;
    const int64_t result = Run(dialog, [&] {
        dialog.SetFocus();
        Key(Qt::Key_Escape);
        if (dialog.cancels == 0) dialog.EndDialog(99);
    });
    ReplyWaitLoop::Instance().EndWait();
    EXPECT_EQ(result, IDCANCEL) << "the Escape key did not reach the dialog";
    EXPECT_EQ(dialog.cancels, 1);
}

TEST_F(DialogTest, MissingTemplateFails) {
    Dialog missing(1);
    EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
}  // namespace ui

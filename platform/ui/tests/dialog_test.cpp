#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/ui/button.h"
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
constexpr DialogTemplate kTemplates[] = {
    {kWaitDialog, "Wait for Server Response", 219, 81, 0, kWaitItems, std::size(kWaitItems)},
};

// Counts its handlers' calls and lets the test decide whether they end it.
class CountingDialog : public Dialog {
public:
    CountingDialog() : Dialog(kWaitDialog) {}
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

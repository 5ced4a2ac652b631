/*
 * Checks the dialog that sets a rule's width, first alone and then through the editor's line
 * command. Both ways of opening it block until it closes, so a zero timer is queued beforehand;
 * its callback runs inside the dialog's own event loop, makes the choice and closes it. The
 * results are read once the blocking call has returned.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "client/textedit/tests/editor_fixture.h"
#include "client/textedit/text_edit_line_setup_dialog.h"

namespace {

class LineSetupTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Open();
    }

    // The Line Setup dialog that holds the focus, if one is open.
    static CTextEditLineSetupDialog* OpenDialog() {
        // The focus may be on a control inside the dialog, so the search goes up to the top-level
        // window; the cast gives null for a window of another type.
        ui::Window* focus = ui::Window::GetFocus();
        return focus != nullptr ? dynamic_cast<CTextEditLineSetupDialog*>(focus->GetTopLevel())
                                : nullptr;
    }
};

TEST_F(LineSetupTest, TheListOpensOnTheLineWidthAndOkReadsTheChoice) {
    struct Case {
        int32_t width;
        int32_t selected;  // on opening
        int32_t choose;    // -1: none
        int32_t result;
    };
    // The list holds 1 to 10, so index = width - 1: width 4 opens on index 3, and choosing index 6
    // gives 7. Width 0 matches no entry, and OK without a choice leaves it at 0.
    const Case cases[] = {{4, 3, 6, 7}, {10, 9, -1, 10}, {0, -1, -1, 0}, {0, -1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CTextEditLineSetupDialog dialog;
        dialog.SetMainFrame(&frame_);
        dialog.width = c.width;
        QTimer::singleShot(0, [&] {
            WaitForActive(&dialog);
            ui::ComboBox& list = dialog.GetWidthList();
            EXPECT_EQ(list.GetCount(), 10);
            EXPECT_EQ(std::string(list.GetLBText(0).GetAnsi()), "1");
            EXPECT_EQ(std::string(list.GetLBText(9).GetAnsi()), "10");
            EXPECT_EQ(list.GetCurSel(), c.selected);
            if (c.choose >= 0) {
                list.SetCurSel(c.choose);
            }
            Key(Qt::Key_Return, Qt::NoModifier, &dialog);
        });
        ASSERT_EQ(dialog.DoModal(), ui::IDOK);
        EXPECT_EQ(dialog.width, c.result);
    }
}

TEST_F(LineSetupTest, TheLineCommandOpensOnlyOnABlankLineAndUndoes) {
    SetText("text\r\n   ");
    Caret(1, 1);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        CTextEditLineSetupDialog* dialog = nullptr;
        // The command creates the dialog itself, so the callback has to wait until it holds the
        // focus.
        WaitUntil([&] { return (dialog = OpenDialog()) != nullptr; });
        ASSERT_NE(dialog, nullptr);
        opened = true;
        dialog->GetWidthList().SetCurSel(2);
        dialog->OnOK();
    });
    editor_->OnCommand(text_editor_resources::kLine, 0);
    // A failed assertion inside the callback leaves only the callback, so this flag is what stops
    // the test itself.
    ASSERT_TRUE(opened);
    int32_t width = 0;
    ui::COLORREF colour = 0;
    ASSERT_TRUE(Control().GetLineRule(1, &width, &colour));
    EXPECT_EQ(width, 3);
    EXPECT_TRUE(Control().modified);
    Control().Undo();
    EXPECT_FALSE(Control().GetLineRule(1, &width, &colour));

    // On a line with text nothing opens.
    Caret(0, 2);
    EXPECT_FALSE(editor_->CanInsertLine());
    // The command is sent although CanInsertLine has just said no, so it has to refuse by itself.
    editor_->OnCommand(text_editor_resources::kLine, 0);
    ProcessEvents(20);
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_FALSE(Control().GetLineRule(0, &width, &colour));
}

}  // namespace

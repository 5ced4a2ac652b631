/*
 * Checks which icon, captions, default button and result the administrator's own message box gives
 * for different flags. A table drives one loop: each case opens the real dialog, inspects it while
 * it is open and ends it with a click, after which the returned value is compared. The last lines
 * turn to the fixture's recording frame instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "admin/testing/admin_frame_fixture.h"
#include "desktop/ui/message_box_dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

class AdminMessageBoxTest : public AdminFrameTest {};

// default_button and press are button positions from 0 to 2; result is the dialog id that the
// press must return.
struct BoxCase {
    uint32_t flags;
    int32_t icon;
    const char* captions[3];  // null: hidden
    int32_t default_button;
    int32_t press;
    int32_t result;
};

// The frame's own message box (not the tests' stand-in), answered by a click.
TEST_F(AdminMessageBoxTest, FlagsChooseTheAdministratorsIconsAndButtons) {
    CreateFrame(false);
    // The flags are sums of message box bits. For example 292 is 256 + 32 + 4: second button as
    // default, question icon, Yes and No.
    const BoxCase cases[] = {
        {16, 1056, {"&OK", nullptr, nullptr}, 0, 0, ui::IDOK},
        {64, 1054, {"&OK", nullptr, nullptr}, 0, 0, ui::IDOK},
        {48, 1057, {"&OK", nullptr, nullptr}, 0, 0, ui::IDOK},
        {292, 1055, {"&Yes", "&No", nullptr}, 1, 0, ui::IDYES},
        {292, 1055, {"&Yes", "&No", nullptr}, 1, 1, ui::IDNO},
        // A question asked with the error icon shows the question mark.
        {19, 1055, {"&Yes", "&No", "&Cancel"}, 0, 2, ui::IDCANCEL},
        {1, 1054, {"&OK", "&Cancel", nullptr}, 0, 1, ui::IDCANCEL},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " press " << c.press);
        // Shows that the box really came up; otherwise the expectations in the callback could be
        // skipped unnoticed.
        bool checked = false;
        int32_t result = 0;
        WhileOpen<CMessageBoxDialog>(
            [&] {
                // The qualified name bypasses the fixture frame's override and runs the real
                // implementation.
                result = frame_->CMainFrame::ShowMessageBoxText(
                    frame_.get(), "Something happened.", ui::Resources::String(6243), c.flags);
            },
            [&](CMessageBoxDialog& box) {
                checked = true;
                EXPECT_EQ(box.GetTemplateId(), 3034);
                EXPECT_EQ(box.GetWindowText(), CBrixString("Korvane Administrator"));
                EXPECT_EQ(box.GetIconId(), c.icon);
                EXPECT_EQ(ui::Resources::LoadBitmap(c.icon).width(), 32);
                for (int32_t i = 0; i < 3; ++i) {
                    ui::Button& button = box.GetButton(i);
                    // Hidden buttons exist too and keep their ids, 2145 to 2147, so the id is
                    // checked for all three positions but the caption only for shown ones.
                    EXPECT_EQ(button.GetDlgCtrlID(), 2145 + i);
                    EXPECT_EQ(button.IsWindowVisible(), c.captions[i] != nullptr) << i;
                    if (c.captions[i] != nullptr) {
                        EXPECT_EQ(button.GetWindowText(), CBrixString(c.captions[i])) << i;
                    }
                    EXPECT_EQ(button.IsDefault(), i == c.default_button) << i;
                }
                box.GetButton(c.press).Click();
            });
        EXPECT_TRUE(checked);
        EXPECT_EQ(result, c.result);
    }
    // The frame's messages all carry the program's caption; an empty text
    // shows nothing.
    EXPECT_EQ(frame_->ShowMessageById(6058, 16), ui::IDOK);
    EXPECT_EQ(frame_->captions, std::vector<std::string>{"Korvane Administrator"});
    // Empty text returns 0, which is no button's id, and the single message counted below is still
    // the one from ShowMessageById.
    EXPECT_EQ(frame_->ShowMessageBox(frame_.get(), CBrixString(), 64), 0);
    EXPECT_EQ(frame_->messages.size(), 1u);
}

}  // namespace

/*
 * Checks the client's message box by opening real ones through a frame: which buttons, icon and
 * default a style gives, what each way of closing answers, and how text and icon are laid out. A
 * box blocks its caller until it ends, so the tests act on it from a timer that fires while the
 * box is running. Layout is checked on pixels grabbed from the open box.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "client/resources/client_resources.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/message_box_dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/testing/gui_harness.h"

namespace shell_message_box_test {

// The frame without its automatic log-in.
class QuietFrame : public CMainFrame {
public:
    void OnLogIn() override {}
};

class ShellMessageBoxTest : public ui::testing::GuiTest {
protected:
    static void SetUpTestSuite() { RegisterClientResources(); }

    // The data folder is set before the frame is made, so the frame works in the temporary one.
    // The frame must be active before a test starts, because the tests find the box through the
    // keyboard focus.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        setenv("KORVANE_USER_DATA_DIR", folder_.path().toStdString().c_str(), 1);
        Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
        frame_ = std::make_unique<QuietFrame>();
        ASSERT_TRUE(frame_->Create());
        ASSERT_TRUE(WaitForActive(frame_.get()));
    }

    void TearDown() override {
        // Closes without storing options, then destroys the frame while the data folder variable
        // and the GUI harness are still in place.
        frame_->CloseWithoutSaving();
        frame_.reset();
        unsetenv("KORVANE_USER_DATA_DIR");
        GuiTest::TearDown();
    }

    // Shows the text through the frame and acts on the box while it is
    // open; act must end it. The box's answer.
    int32_t Show(const std::string& text, uint32_t style,
                 const std::function<void(CMessageBoxDialog&)>& act) {
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ui::Window* focus = ui::Window::GetFocus();
            auto* box = focus != nullptr ? dynamic_cast<CMessageBoxDialog*>(focus->GetTopLevel())
                                         : nullptr;
            // Until the box has the focus and its modal loop runs, the tick does nothing and the
            // next one, 5 ms later, tries again. The acted flag keeps act from running twice.
            if (acted || box == nullptr || !box->IsModalRunning()) return;
            acted = true;
            poll.stop();
            act(*box);
        });
        poll.start();
        // Blocks until act has ended the box; the timer above fires from inside this call.
        const int32_t result = frame_->ShowMessageBox(nullptr, CBrixString(text.c_str()), style);
        poll.stop();
        EXPECT_TRUE(acted) << "no box";
        return result;
    }

    QTemporaryDir folder_;
    std::unique_ptr<QuietFrame> frame_;
};

struct StyleCase {
    uint32_t style;
    int32_t icon;
    const char* captions[3];  // null: hidden
    // Index into captions, counted from 0.
    int32_t default_button;
};

TEST_F(ShellMessageBoxTest, TheStyleGivesButtonsIconDefaultAndResults) {
    // The style is read by hex digit. The last picks the buttons, the middle the icon, the first
    // the default. 292 is 0x124: 4 gives Yes and No, 2 the question mark, 1 the second button.
    // 0x233 gives three buttons, the warning icon and the third button as default.
    const StyleCase cases[] = {
        {16, kBitmapErrorIcon, {"&OK", nullptr, nullptr}, 0},
        {32, kBitmapQuestionIcon, {"&OK", nullptr, nullptr}, 0},
        {48, kBitmapWarningIcon, {"&OK", nullptr, nullptr}, 0},
        {64, kBitmapInformationIcon, {"&OK", nullptr, nullptr}, 0},
        {0, kBitmapInformationIcon, {"&OK", nullptr, nullptr}, 0},
        {0x21, kBitmapQuestionIcon, {"&OK", "&Cancel", nullptr}, 0},
        {292, kBitmapQuestionIcon, {"&Yes", "&No", nullptr}, 1},
        // A question asked with the error icon shows the question mark.
        {20, kBitmapQuestionIcon, {"&Yes", "&No", nullptr}, 0},
        {0x233, kBitmapWarningIcon, {"&Yes", "&No", "&Cancel"}, 2},
    };
    // Row n belongs to cases[n]. Entries left out are zero and are not read, because the loop
    // stops at the first null caption.
    const int32_t results[][3] = {{ui::IDOK}, {ui::IDOK}, {ui::IDOK}, {ui::IDOK}, {ui::IDOK},
                                  {ui::IDOK, ui::IDCANCEL}, {ui::IDYES, ui::IDNO},
                                  {ui::IDYES, ui::IDNO}, {ui::IDYES, ui::IDNO, ui::IDCANCEL}};
    for (size_t n = 0; n < std::size(cases); ++n) {
        const StyleCase& c = cases[n];
        // Opens a new box for each visible button, since a press ends the box: 14 boxes over the
        // nine cases.
        for (int32_t pressed = 0; pressed < 3 && c.captions[pressed] != nullptr; ++pressed) {
            SCOPED_TRACE(::testing::Message() << "style " << c.style << " button " << pressed);
            const int32_t result = Show("Something happened.", c.style, [&](CMessageBoxDialog& box) {
                EXPECT_EQ(box.GetTemplateId(), kMessageBoxDialog);
                EXPECT_EQ(box.GetIconId(), c.icon);
                EXPECT_EQ(box.GetWindowText(), CBrixString("Korvane Client"));
                for (int32_t i = 0; i < 3; ++i) {
                    ui::Button& button = box.GetButton(i);
                    EXPECT_EQ(button.GetDlgCtrlID(), kMessageBoxFirstButton + i);
                    EXPECT_EQ(button.IsWindowVisible(), c.captions[i] != nullptr) << i;
                    if (c.captions[i] != nullptr) {
                        EXPECT_EQ(button.GetWindowText(), CBrixString(c.captions[i])) << i;
                    }
                    EXPECT_EQ(button.IsDefault(), i == c.default_button) << i;
                }
                box.GetButton(pressed).Click();
            });
            EXPECT_EQ(result, results[n][pressed]);
        }
    }
}

TEST_F(ShellMessageBoxTest, EscapeAndTheCloseBoxAnswerOkAndAnEmptyTextShowsNothing) {
    // The answer is IDOK although this box offers only Yes and No, so a caller that acts on IDYES
    // alone does nothing after Escape.
    EXPECT_EQ(Show("Continue?", 292, [](CMessageBoxDialog&) { Key(Qt::Key_Escape); }), ui::IDOK);
    EXPECT_EQ(Show("Continue?", 292, [](CMessageBoxDialog& box) { box.SendMessage(ui::WM_CLOSE); }),
              ui::IDOK);

    // Show cannot be used here, as it fails when no box appears. This timer counts any box that
    // does open and ends it, so the test reports a failure instead of hanging in the modal loop.
    int opened = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ui::Window* focus = ui::Window::GetFocus();
        if (auto* box = focus != nullptr ? dynamic_cast<CMessageBoxDialog*>(focus->GetTopLevel())
                                         : nullptr) {
            ++opened;
            box->EndDialog(ui::IDOK);
        }
    });
    poll.start();
    EXPECT_EQ(frame_->ShowMessageBox(nullptr, CBrixString(), 16), 0);
    EXPECT_EQ(frame_->ShowMessageById(1, 16), 0) << "a string id without text";
    // Here the text is present but the third argument is empty, which is also enough to show
    // nothing.
    EXPECT_EQ(frame_->ShowMessageBoxText(nullptr, CBrixString("text"), CBrixString(), 16, false), 0);
    // Gives the timer several ticks to notice a box that opens late.
    ProcessEvents(30);
    poll.stop();
    EXPECT_EQ(opened, 0);
}

TEST_F(ShellMessageBoxTest, TheBoxWrapsItsTextAndDrawsItBesideTheIcon) {
    Show("A\n\nB", 16, [&](CMessageBoxDialog& box) {
        ASSERT_EQ(box.GetLines().size(), 3u);
        // The blank line between the two breaks is kept as an empty line.
        EXPECT_EQ(box.GetLines()[1], QString());
        EXPECT_EQ(box.GetClientRect().Width(), 250) << "at least 250";
        box.EndDialog(ui::IDOK);
    });

    // A run without spaces can only be broken inside the word.
    Show(std::string(200, 'W'), 16, [&](CMessageBoxDialog& box) {
        ASSERT_GE(box.GetLines().size(), 2u);
        // The first line ends with the character that reaches 496 pixels.
        const int32_t w = box.GetTextFont().GetTextWidth(QStringLiteral("W"));
        const int32_t length = static_cast<int32_t>(box.GetLines()[0].size());
        // With a W of 10 pixels, for example, the line holds 50 characters: 500 reaches 496, while
        // 49 would give 490.
        EXPECT_GE(length * w, 496);
        EXPECT_LT((length - 1) * w, 496);
        box.EndDialog(ui::IDOK);
    });

    const std::string text = "The network connection with the Korvane Server closed unexpectedly.";
    Show(text, 16, [&](CMessageBoxDialog& box) {
        const int32_t widest = box.GetTextFont().GetTextWidth(QString::fromStdString(text));
        // Makes sure the text is wide enough to exceed the minimum width, so the next check
        // measures the text. Of the 92 extra pixels, 68 lie left of the text and 24 right of it.
        ASSERT_GT(widest + 92, 250);
        EXPECT_EQ(box.GetClientRect().Width(), widest + 92);
        const QImage image = Grab(&box);
        KeepImage(image, "message_box");
        // A point left of and above both icon and text, which gives the background colour.
        const ui::COLORREF face = PixelAt(image, 5, 5);

        // The icon fills (12, 12)-(44, 44): its drawn pixels lie there only.
        const QImage icon = ui::Resources::LoadBitmap(kBitmapErrorIcon);
        ASSERT_FALSE(icon.isNull());
        int drawn = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Only fully opaque pixels can be compared exactly; others may let the background
                // through.
                if (qAlpha(icon.pixel(x, y)) == 255) {
                    ++drawn;
                    const QRgb want = icon.pixel(x, y);
                    EXPECT_EQ(PixelAt(image, 12 + x, 12 + y),
                              ui::RGB(qRed(want), qGreen(want), qBlue(want)))
                        << x << "," << y;
                }
            }
        }
        // Keeps the loop above from passing on an icon with hardly any opaque pixels.
        EXPECT_GT(drawn, 100);
        for (int y = 0; y < 60; ++y) {
            EXPECT_EQ(PixelAt(image, 11, y), face) << y;
        }

        // The text starts at x = 68, at the top of the icon.
        int first_x = image.width();
        int first_y = image.height();
        const int line_height = box.GetTextFont().GetMetrics().height;
        for (int y = 0; y < 12 + line_height; ++y) {
            // Begins right of the icon, so that its pixels are not taken for text.
            for (int x = 45; x < image.width(); ++x) {
                if (PixelAt(image, x, y) != face) {
                    first_x = std::min(first_x, x);
                    first_y = std::min(first_y, y);
                }
            }
        }
        EXPECT_GE(first_x, 68);
        // Leaves two pixels for the blank space a font may put before its first letter.
        EXPECT_LE(first_x, 70);
        EXPECT_GE(first_y, 12);
        box.EndDialog(ui::IDOK);
    });
}

}  // namespace shell_message_box_test

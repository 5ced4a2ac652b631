/*
 * Opens real modal message boxes and checks how the style number chooses icon, buttons, default
 * button and answer, and how text is wrapped and laid out. DoModal does not return until the box
 * ends, so Run queues the checks and the key or click on a timer that fires inside the box's own
 * event loop. A box left unanswered is ended with -2, so the tests cannot hang and "no answer" has
 * a result of its own.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "desktop/ui/message_box_dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/text.h"

namespace ui {
namespace message_box_dialog_test {

constexpr int32_t kTemplate = 31034;
// Three buttons with empty captions, enough for the largest set; the style fills in, shows or
// hides them.
constexpr DialogItem kItems[] = {
    {31145, ControlKind::DefPushButton, "", 10, 40, 50, 14, WS_TABSTOP},
    {31146, ControlKind::PushButton, "", 65, 40, 50, 14, WS_TABSTOP},
    {31147, ControlKind::PushButton, "", 120, 40, 50, 14, WS_TABSTOP},
};
constexpr DialogTemplate kTemplates[] = {{kTemplate, "Message", 180, 60, 0, kItems, 3}};
// Icons: warning 1, information 2, question 3, error 4; captions built in.
constexpr MessageBoxResources kNumbers = {kTemplate, {31145, 31146, 31147}, 1, 2, 3, 4, 0, 0, 0, 0};

class MessageBoxDialogTest : public testing::GuiTest {
protected:
    // Runs once before the first test of the suite, so the template is known when a box is opened.
    static void SetUpTestSuite() { Resources::RegisterDialogs(kTemplates, 1); }

    static int64_t Run(CMessageBoxDialog& box, std::function<void()> act) {
        // The box is captured by reference, which holds because DoModal keeps the caller waiting;
        // act is copied into the timer's function.
        QTimer::singleShot(0, [&box, act] {
            // EXPECT and not ASSERT: leaving early here would skip the EndDialog below and DoModal
            // would go on waiting. An ASSERT inside act is harmless in this respect, as it returns
            // from act alone.
            EXPECT_TRUE(WaitForActive(&box));
            act();
            // -1 means that nothing has ended the box yet. An answer already given by act is left
            // as it is.
            if (box.GetResult() == -1) box.EndDialog(-2);
        });
        return box.DoModal();
    }
};

// One style and what it must produce. The results stand in button order, and those of hidden
// buttons are not read.
struct StyleCase {
    uint32_t style;
    int32_t icon;
    const char* captions[3];  // null: hidden
    int32_t default_button;
    int32_t results[3];
};

TEST_F(MessageBoxDialogTest, StyleChoosesIconButtonsDefaultAndResults) {
    // The styles add up the usual MB_ flags: 292 is 256 + 32 + 4, second button as default,
    // question icon, Yes and No. With Yes and No present the error icon turns into a question mark
    // (276, 19), while the warning icon stays (0x34). No icon flag gives the information icon.
    const StyleCase cases[] = {
        {16, 4, {"&OK", nullptr, nullptr}, 0, {IDOK}},
        {64, 2, {"&OK", nullptr, nullptr}, 0, {IDOK}},
        {48, 1, {"&OK", nullptr, nullptr}, 0, {IDOK}},
        {0, 2, {"&OK", nullptr, nullptr}, 0, {IDOK}},
        {1, 2, {"&OK", "&Cancel", nullptr}, 0, {IDOK, IDCANCEL}},
        {292, 3, {"&Yes", "&No", nullptr}, 1, {IDYES, IDNO}},
        // A question asked with the error icon shows the question mark.
        {276, 3, {"&Yes", "&No", nullptr}, 1, {IDYES, IDNO}},
        {19, 3, {"&Yes", "&No", "&Cancel"}, 0, {IDYES, IDNO, IDCANCEL}},
        {0x34, 1, {"&Yes", "&No", nullptr}, 0, {IDYES, IDNO}},
        {0x203, 2, {"&Yes", "&No", "&Cancel"}, 2, {IDYES, IDNO, IDCANCEL}},
    };
    for (const StyleCase& c : cases) {
        // A click ends the box, so every shown button is tried on a new one.
        for (int32_t pressed = 0; pressed < 3 && c.captions[pressed] != nullptr; ++pressed) {
            SCOPED_TRACE(::testing::Message() << "style " << c.style << " button " << pressed);
            CMessageBoxDialog box(kNumbers, nullptr);
            box.SetMessage("Something happened.");
            box.SetCaption("Korvane Administrator");
            box.SetStyle(c.style);
            const int64_t result = Run(box, [&] {
                EXPECT_EQ(box.GetIconId(), c.icon);
                EXPECT_EQ(box.GetWindowText(), CBrixString("Korvane Administrator"));
                for (int32_t i = 0; i < 3; ++i) {
                    Button& button = box.GetButton(i);
                    EXPECT_EQ(button.IsWindowVisible(), c.captions[i] != nullptr) << i;
                    // A hidden button must be disabled as well, not merely out of sight.
                    EXPECT_EQ(button.IsWindowEnabled(), c.captions[i] != nullptr) << i;
                    if (c.captions[i] != nullptr) {
                        EXPECT_EQ(button.GetWindowText(), CBrixString(c.captions[i]));
                    }
                    EXPECT_EQ(button.IsDefault(), i == c.default_button) << i;
                }
                // Comes last, since the click ends the box whose state is checked above.
                box.GetButton(pressed).Click();
            });
            EXPECT_EQ(result, c.results[pressed]);
        }
    }
}

TEST_F(MessageBoxDialogTest, AButtonsUnderlinedLetterAnswersWithoutAlt) {
    // The letter is the one after the ampersand in a caption, such as C in "&Cancel". It answers
    // with or without Shift.
    struct LetterCase {
        uint32_t style;
        int qt_key;
        Qt::KeyboardModifiers modifiers;
        int64_t result;
    };
    const LetterCase cases[] = {
        {MB_YESNO, Qt::Key_Y, Qt::NoModifier, IDYES},
        {MB_YESNO, Qt::Key_N, Qt::NoModifier, IDNO},
        {MB_YESNO, Qt::Key_Y, Qt::ShiftModifier, IDYES},
        {MB_YESNOCANCEL, Qt::Key_C, Qt::NoModifier, IDCANCEL},
        {MB_OKCANCEL, Qt::Key_O, Qt::NoModifier, IDOK},
        // No button of the box has the letter, and Ctrl+letter is no answer:
        // the box stays until the test ends it.
        {MB_YESNO, Qt::Key_C, Qt::NoModifier, -2},
        {MB_YESNO, Qt::Key_Y, Qt::ControlModifier, -2},
    };
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " key " << c.qt_key);
        CMessageBoxDialog box(kNumbers, nullptr);
        box.SetMessage("Continue?");
        box.SetStyle(c.style | MB_ICONQUESTION);
        EXPECT_EQ(Run(box, [&] { Key(c.qt_key, c.modifiers); }), c.result);
    }
}

TEST_F(MessageBoxDialogTest, EscapeOnAQuestionAnswersOk) {
    CMessageBoxDialog box(kNumbers, nullptr);
    box.SetMessage("Continue?");
    box.SetStyle(292);
    // The box shows only Yes and No, with No as default, yet Escape gives IDOK. A caller must not
    // expect IDYES and IDNO to be the only answers to a question.
    EXPECT_EQ(Run(box, [] { Key(Qt::Key_Escape); }), IDOK);
}

TEST_F(MessageBoxDialogTest, EnterPressesTheDefaultButton) {
    CMessageBoxDialog box(kNumbers, nullptr);
    box.SetMessage("Continue?");
    box.SetStyle(292);
    // Style 292 makes the second button the default, so Enter answers No.
    EXPECT_EQ(Run(box, [] { Key(Qt::Key_Return); }), IDNO);
}

TEST_F(MessageBoxDialogTest, WrapsAtLineFeedsAndTheUsableWidth) {
    CMessageBoxDialog box(kNumbers, nullptr);
    box.SetMessage("A\n\nB");
    Run(box, [&] {
        // The empty line between the two line feeds counts as a line of its own.
        ASSERT_EQ(box.GetLines().size(), 3u);
        EXPECT_EQ(box.GetLines()[1], QString());
        // The box is as wide as its minimum, with the text beside the icon.
        EXPECT_EQ(box.GetClientRect().Width(), 250);
        const QImage image = Grab(&box);
        EXPECT_NE(PixelAt(image, 5, 5), RGB(0, 0, 0));
    });

    CMessageBoxDialog long_word(kNumbers, nullptr);
    // One word without a space, so the only way to wrap it is between characters.
    long_word.SetMessage(CBrixString(std::string(200, 'W').c_str()));
    Run(long_word, [&] {
        ASSERT_GE(long_word.GetLines().size(), 2u);
        // Measured a character at a time: the first line ends with the
        // character that reaches the usable width.
        const int32_t w = long_word.GetTextFont().GetTextWidth(QStringLiteral("W"));
        const int32_t length = static_cast<int32_t>(long_word.GetLines()[0].size());
        // The line may pass the width by part of its last character. If W were 11 pixels wide, 45
        // of them would make 495, still short of 496, so a 46th would join the line and end it at
        // 506.
        EXPECT_GE(length * w, 496);
        EXPECT_LT((length - 1) * w, 496);
    });

    // Characters beyond the first 65536 are two UTF-16 units each: a line
    // ends after a whole one.
    CMessageBoxDialog faces(kNumbers, nullptr);
    QString emoji;
    for (int i = 0; i < 120; ++i) emoji += QString::fromUcs4(U"\U0001F600");
    faces.SetMessage(ui::FromQString(emoji));
    Run(faces, [&] {
        ASSERT_GE(faces.GetLines().size(), 2u);
        QString joined;
        // A break inside a pair would leave its high half at the end of one line and its low half
        // at the start of the next. Joining the lines again shows that wrapping neither lost nor
        // added anything.
        for (const QString& line : faces.GetLines()) {
            ASSERT_FALSE(line.isEmpty());
            EXPECT_FALSE(line.back().isHighSurrogate());
            EXPECT_FALSE(line.front().isLowSurrogate());
            joined += line;
        }
        EXPECT_EQ(joined, emoji);
    });

    CMessageBoxDialog words(kNumbers, nullptr);
    QString text;
    for (int i = 0; i < 40; ++i) text += QStringLiteral("word%1 ").arg(i);
    words.SetMessage(CBrixString(text.toUtf8().constData()));
    Run(words, [&] {
        ASSERT_GE(words.GetLines().size(), 2u);
        // Broken after a space, never inside a word.
        EXPECT_TRUE(words.GetLines()[0].endsWith(QLatin1Char(' ')));
        EXPECT_TRUE(words.GetLines()[1].startsWith(QStringLiteral("word")));
    });
}

// The Part's sizes count the title bar and frame, which the window manager
// adds here: the buttons stand close under the text, and a box is wide
// enough to show its whole title.
TEST_F(MessageBoxDialogTest, ButtonsStandUnderTheTextAndTheTitleShowsWhole) {
    CMessageBoxDialog box(kNumbers, nullptr);
    box.SetMessage("Saved.");
    box.SetCaption("Korvane Administrator - Restore Database Archive");
    Run(box, [&] {
        // Under the 32-pixel icon at 12, a gap no wider than the margins.
        const Rect ok = box.GetButton(0).GetWindowRect();
        Point top{ok.left, ok.top};
        box.ScreenToClient(top);
        // The icon ends at 12 + 32 = 44, so the button's top has to lie between 56 and 68. Below
        // the button exactly 12 pixels remain.
        EXPECT_GE(top.y - (12 + 32), 12);
        EXPECT_LE(top.y - (12 + 32), 24);
        EXPECT_EQ(box.GetClientRect().bottom - (top.y + ok.Height()), 12);
        // The title is measured in a bold font of the same face and height as the text, which
        // makes it wider than the text font would.
        Font bold;
        bold.Create(box.GetTextFont().GetLogFont().face, box.GetTextFont().GetLogFont().height,
                    FW_BOLD);
        const int32_t caption =
            bold.GetTextWidth(QStringLiteral("Korvane Administrator - Restore Database Archive"));
        EXPECT_GE(box.GetClientRect().Width(), caption + 80) << "room for the title bar's buttons";
    });
}

}  // namespace message_box_dialog_test
}  // namespace ui

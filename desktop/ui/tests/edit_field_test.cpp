/*
 * Sends synthetic keys to an edit field and its numeric variant in a real window, then checks the
 * resulting text, caret, scrolling, selection, change notices and painted pixels. Keys reach a
 * field only once its parent is active and the field has focus, so each test sets up window,
 * field, size and focus in that order before typing. The key table builds a new parent and field
 * per case, which starts text, undo steps and notice count from nothing. The clipboard is shared,
 * and the last case's cut is read back from it after the loop.
 */
#include "desktop/ui/edit_field.h"

#include <gtest/gtest.h>

#include <QString>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/text.h"

namespace ui {
namespace {

constexpr int32_t kFieldId = 7;

// The window a field tells about its edits.
class Owner : public Window {
public:
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override {
        // Counts notices carrying kFieldId alone; the message still goes on to the base window
        // whether or not it was counted.
        if (message == kMsgEditFieldChanged && w == kFieldId) ++notices;
        return Window::OnMessage(message, w, l);
    }
    int notices = 0;
};

class EditFieldTest : public testing::GuiTest {
protected:
    // A template, so that CEditField and CNumberEditControl are opened alike. A failed ASSERT
    // returns from Open only, not from the test that called it.
    template <typename Field>
    void Open(Field& field) {
        owner_.SetFont(GetDialogFont());
        ASSERT_TRUE(owner_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 200, 60}));
        ASSERT_TRUE(field.Create(&owner_, kFieldId));
        field.MoveWindow(10, 10, 80, 20);
        ASSERT_TRUE(WaitForActive(&owner_));
        field.SetFocus();
        ProcessEvents();
    }

    // How many digits fit the field's 70 usable pixels.
    int32_t DigitsThatFit(const CEditField& field) const {
        // Measures one digit more than counted so far and stops at the first string wider than 70,
        // so count ends as the longest run that still fits.
        int32_t count = 0;
        while (field.GetFieldFont().GetTextWidth(QString(count + 1, QChar('0'))) <= 70) ++count;
        return count;
    }

    static void Ctrl(int qt_key) { Key(qt_key, Qt::ControlModifier); }

    Owner owner_;
};

// What a field must show after a case's keys. The caret column counts from the first visible
// character, so caret_column + first_visible is the position in the text: with 11 digits fitting
// and 14 typed, 11 + 3 = 14.
struct Outcome {
    std::u16string text;
    int32_t caret_column;
    int32_t first_visible;
    int32_t selection_start;  // -1: none
    // Index of the last selected character, not one past it. It is compared only when there is a
    // selection; cases without one just write 0.
    int32_t selection_end;
    int notices;
};

void ExpectOutcome(const CEditField& field, int notices, const Outcome& want, const char* name) {
    SCOPED_TRACE(name);
    CBrixString text = field.GetText();
    EXPECT_EQ(std::u16string(text.GetWide()), want.text);
    EXPECT_EQ(field.GetCaretColumn(), want.caret_column);
    EXPECT_EQ(field.GetFirstVisible(), want.first_visible);
    EXPECT_EQ(field.HasSelection() ? field.GetSelectionStart() : -1, want.selection_start);
    if (field.HasSelection()) {
        EXPECT_EQ(field.GetSelectionEnd(), want.selection_end);
    }
    EXPECT_EQ(notices, want.notices);
}

TEST_F(EditFieldTest, KeySequences) {
    CEditField probe;
    Open(probe);
    // The number of digits that fit depends on the font, so it is measured on a live field instead
    // of being written into the table. The probe and its parent are closed before the cases open
    // windows of their own.
    const int32_t fit = DigitsThatFit(probe);
    ASSERT_GT(fit, 5);
    // Three digits more than fit, so typing them all leaves the field scrolled by exactly three.
    const int32_t over = fit + 3;
    std::u16string digits;
    for (int32_t i = 0; i < over; ++i) digits += static_cast<char16_t>(u'0' + i % 10);
    std::u16string backspaced = digits;
    // With three characters scrolled off, the caret at column 0 stands at position 3, so Backspace
    // removes the character at index 2 and the view moves back to 2.
    backspaced.erase(2, 1);
    probe.DestroyWindow();
    owner_.DestroyWindow();

    struct Case {
        const char* name;
        std::function<void()> keys;
        Outcome want;
    };
    const QString typed = QString::fromStdU16String(digits);
    // The last number is the count of change notices: one for each typed character, Backspace,
    // paste or cut, and none for undo, redo or copy. Typing "hello", copying and cutting thus
    // gives 5 + 1 = 6.
    const Case cases[] = {
        {"typing past the edge scrolls one character per character",
         [&] { Type(typed); },
         {digits, fit, 3, -1, 0, over}},
        {"Backspace at column 0 of a scrolled field",
         [&] {
             Type(typed);
             for (int32_t i = 0; i < fit; ++i) Key(Qt::Key_Left);
             Key(Qt::Key_Backspace);
         },
         {backspaced, 0, 2, -1, 0, over + 1}},
        {"Ctrl+A selects from the first visible character",
         [&] {
             Type(typed);
             Ctrl(Qt::Key_A);
         },
         {digits, fit, 3, 3, over - 1, over}},
        {"undo takes three characters back one at a time, typing drops the redo",
         [&] {
             // Three undos empty the field and one redo brings back "a". Typing "x" then gives
             // "ax" and clears the redo steps, so the last Ctrl+Y changes nothing.
             Type("abc");
             Ctrl(Qt::Key_Z);
             Ctrl(Qt::Key_Z);
             Ctrl(Qt::Key_Z);
             Ctrl(Qt::Key_Y);
             Type("x");
             Ctrl(Qt::Key_Y);
         },
         {u"ax", 2, 0, -1, 0, 4}},
        {"undo steps",
         [&] {
             Type("abc");
             Ctrl(Qt::Key_Z);
         },
         {u"ab", 2, 0, -1, 0, 3}},
        {"a paste with CR LF becomes one line and the caret stays",
         [&] {
             Type("xy");
             CopyTextToClipboard(nullptr, CBrixString("ab\r\ncd"));
             Ctrl(Qt::Key_V);
         },
         {u"xyabcd", 2, 0, -1, 0, 3}},
        {"Ctrl+C copies and inserts nothing; Ctrl+X cuts",
         [&] {
             Type("hello");
             Key(Qt::Key_Home);
             // From column 0 one Shift+Right selects two letters, "he", since the selection takes
             // in the character at its end. The cut therefore leaves "llo".
             Key(Qt::Key_Right, Qt::ShiftModifier);
             Ctrl(Qt::Key_C);
             Ctrl(Qt::Key_X);
         },
         {u"llo", 0, 0, -1, 0, 6}},
    };
    for (const Case& c : cases) {
        Owner owner;
        owner.SetFont(GetDialogFont());
        ASSERT_TRUE(owner.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 200, 60}));
        // Declared after its owner, so it is destroyed first.
        CEditField field;
        ASSERT_TRUE(field.Create(&owner, kFieldId));
        field.MoveWindow(10, 10, 80, 20);
        ASSERT_TRUE(WaitForActive(&owner));
        field.SetFocus();
        ProcessEvents();
        c.keys();
        ProcessEvents();
        ExpectOutcome(field, owner.notices, c.want, c.name);
    }
    EXPECT_EQ(GetClipboardText(), CBrixString(u"he"));  // the last case's cut
}

TEST_F(EditFieldTest, PaintsTheTextSelectionAndBorder) {
    CEditField field;
    Open(field);
    Type("mmm");
    Key(Qt::Key_Home);
    // Selects the first two of the three letters, leaving the third on the plain background.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ProcessEvents();
    const QImage image = Grab(&field);
    KeepImage(image, "edit_field");
    // Opposite corners of the 80 by 20 field, both in the border colour. The point (2, 10) below
    // lies inside the border but left of the text.
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(169, 177, 184));
    EXPECT_EQ(PixelAt(image, 79, 19), RGB(169, 177, 184));
    EXPECT_EQ(PixelAt(image, 2, 10), GetSysColor(COLOR_WINDOW));
    // The selected first two letters stand on the selection colour.
    bool selection_shows = false;
    // Letter strokes cover some of these pixels, so one pixel of the exact selection colour is
    // enough.
    for (int x = 5; x < 15; ++x) selection_shows |= PixelAt(image, x, 10) == RGB(49, 106, 197);
    EXPECT_TRUE(selection_shows);
}

TEST_F(EditFieldTest, ADisabledFieldShowsTheFaceColourAndGreyText) {
    CEditField field;
    Open(field);
    Type("mmm");
    field.EnableWindow(false);
    ProcessEvents();
    const QImage image = Grab(&field);
    KeepImage(image, "disabled_field");
    EXPECT_EQ(PixelAt(image, 2, 10), GetSysColor(COLOR_BTNFACE));
    // Right of the three letters, so the face colour is checked on both sides of the text.
    EXPECT_EQ(PixelAt(image, 70, 10), GetSysColor(COLOR_BTNFACE));
    bool grey_text = false;
    // Looks for one pixel of the pure text colour, as the row also crosses gaps between strokes
    // and may meet softened edges.
    for (int x = 3; x < 30; ++x)
        grey_text |= PixelAt(image, x, 10) == GetSysColor(COLOR_GRAYTEXT);
    EXPECT_TRUE(grey_text);
}

TEST_F(EditFieldTest, NumberFieldReplacesItsTextAtTheFirstKeyAndReadsTheCWay) {
    CNumberEditControl field;
    // The text is set before the window exists and must survive creation; the first key then
    // replaces it as a whole instead of adding to it.
    field.SetText(CBrixString("12.50"));
    Open(field);
    Type("7");
    ProcessEvents();
    EXPECT_EQ(field.GetText(), CBrixString(u"7"));
    // The letter is refused, while a point and a minus are accepted even where they make no
    // number. Reading the value has to cope with such text.
    Type("a.-");
    EXPECT_EQ(field.GetText(), CBrixString(u"7.-"));

    // In a locale whose decimal mark is a comma the field still reads and
    // writes points.
    const bool german = testing::GuiTest::UseGermanNumbers();
    // The plain locale runs first, so its checks are made even where no German one is to be had;
    // that lack still fails the test at the end.
    for (bool under_german : {false, true}) {
        if (under_german && !german) break;
        std::setlocale(LC_NUMERIC, under_german ? "de_DE.UTF-8" : "C");
        SCOPED_TRACE(under_german ? "de_DE" : "C");
        const struct {
            const char* text;
            // Reading stops at the first character that cannot continue the number, so "1.2.3"
            // gives 1.2. Text with no number at its start gives 0.
            double value;
        } reads[] = {{"1.2.3", 1.2}, {"-", 0}, {"", 0}, {"-3.5", -3.5}, {"abc", 0}};
        for (const auto& read : reads) {
            field.SetText(CBrixString(read.text));
            EXPECT_DOUBLE_EQ(field.GetValue(), read.value) << read.text;
        }
        // Writing rounds to two decimals and puts no separators between thousands.
        EXPECT_TRUE(field.SetValue(-3.456));
        EXPECT_EQ(field.GetText(), CBrixString(u"-3.46"));
        EXPECT_TRUE(field.SetValue(1234567.891));
        EXPECT_EQ(field.GetText(), CBrixString(u"1234567.89"));
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(german) << "no de_DE locale could be made; the comma case did not run";
}

}  // namespace
}  // namespace ui

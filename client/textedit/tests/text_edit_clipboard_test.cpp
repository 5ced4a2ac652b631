/*
 * Drives copying and pasting in the editor control through ui::Services, for plain text,
 * formatting and pictures. Two editors share one QtServices clipboard, so what one copies the
 * other can paste. Tests typically set a text and a caret, paste, and compare the resulting text,
 * caret and line settings. The last test also switches to the scripted services, which can offer
 * text and an image together.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "client/textedit/tests/editor_fixture.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/scripted_services.h"

namespace {

// Two editors side by side over the desktop's real clipboard.
class ClipboardTest : public EditorTest {
protected:
    // The option is the one GetAutoCorrectOption returns, so auto-correction is off before an
    // editor opens and cannot alter the expected texts. The services are replaced after the base
    // SetUp and before either editor exists.
    void SetUp() override {
        EditorTest::SetUp();
        frame_.options.SetAddCommentEditorFlag177(false);
        ui::Services::SetCurrent(&qt_services_);
        Open();
        OpenEditor(ui::Rect{640, 0, 1260, 440}, &other_parent_, &other_);
        ProcessEvents(10);
    }
    // The second editor goes before its parent window, as in the base class. The scripted services
    // must be current again before the fixture ends, because qt_services_ is a member and dies
    // with it; otherwise later tests would reach a destroyed object.
    void TearDown() override {
        other_.reset();
        other_parent_.reset();
        ui::Services::SetCurrent(&Scripted());
        EditorTest::TearDown();
    }

    CTextEditControl& Other() { return other_->GetEditControl(); }
    std::string OtherText() {
        CBrixString text = Other().GetText();
        return std::string(text.GetAnsi());
    }
    // Each control numbers its own fonts, so ids of two editors cannot be compared; the tests
    // compare the fonts the ids lead to.
    static const CTextFontDefinitionEntry* FontAt(CTextEditControl& control, int32_t line,
                                                  int32_t index) {
        return control.GetFonts().GetFont(control.GetLine(line)->text.GetFontId(index));
    }
    static void PasteText(CTextEditControl& control, const char16_t* text) {
        ui::Services::Current().SetClipboardText(QString::fromUtf16(text));
        control.Paste();
    }

    ui::QtServices qt_services_;
    std::unique_ptr<ui::Window> other_parent_;
    std::unique_ptr<CTextEditor> other_;
};

TEST_F(ClipboardTest, CopyAndPasteBetweenEditorsKeepFontsBulletsAndRules) {
    SetText("alpha\r\nBeta\r\n\r\ngamma");
    // The end index is inclusive: 0 to 4 covers the five letters of "alpha". Pasted behind the "x"
    // they stand at 1 to 5, which is where the bold checks below look.
    Control().GetSelection().SetRange(0, 0, 0, 4);
    Control().ToggleBold();
    Control().SetLineBullet(1, 2, CTextEditBulletInfo::kTypeNumber);
    Control().SetLineRule(2, 3, 0x0000FF);
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    Control().SelectAll();
    PressKey(Qt::Key_C, Qt::ControlModifier);

    Other().SetText(CBrixString("x"));
    Other().PlaceCaret(0, 1);
    ASSERT_TRUE(Other().Paste());
    EXPECT_EQ(OtherText(), "xalpha\r\nBeta\r\n\r\ngamma");
    EXPECT_FALSE(FontAt(Other(), 0, 0)->bold);
    EXPECT_TRUE(FontAt(Other(), 0, 1)->bold);
    EXPECT_TRUE(FontAt(Other(), 0, 5)->bold);
    EXPECT_FALSE(FontAt(Other(), 1, 0)->bold);
    int32_t level = -1;
    int32_t type = -1;
    ASSERT_TRUE(Other().GetLineBullet(1, &level, &type));
    EXPECT_EQ(level, 2);
    EXPECT_EQ(type, CTextEditBulletInfo::kTypeNumber);
    int32_t width = 0;
    ui::COLORREF colour = 0;
    ASSERT_TRUE(Other().GetLineRule(2, &width, &colour));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(colour, 0x0000FFu);
    // The first pasted line joins the line that held "x" and must not pick up a bullet from the
    // line after it.
    EXPECT_FALSE(Other().GetLineBullet(0, &level, &type));

    // A second paste finds every font in the table already.
    const int32_t fonts = Other().GetFonts().GetFontCount();
    Other().PlaceCaret(3, 5);
    ASSERT_TRUE(Other().Paste());
    EXPECT_EQ(Other().GetFonts().GetFontCount(), fonts);
}

TEST_F(ClipboardTest, AWrappedDocumentLineCopiesWithOneLineBreak) {
    std::string longer;
    // Each round adds 15 characters, so the loop stops at 405, long enough to wrap several times
    // in a 600 pixel editor.
    while (longer.size() < 400) {
        longer += "wrapping words ";
    }
    SetText((longer + "\r\nend").c_str());
    const int32_t display_lines = Control().CountDisplayLines();
    ASSERT_GE(display_lines, 4);  // three or more for the first document line
    // The selection counts display lines, not document lines, and ends on the last letter of
    // "end". The copied text must still have a single line break, with none added where the long
    // line wraps.
    Control().GetSelection().SetRange(0, 0, display_lines - 1, 2);
    ASSERT_TRUE(Control().Copy());
    QString copied;
    ASSERT_TRUE(ui::Services::Current().GetClipboardText(&copied));
    EXPECT_EQ(copied, QString::fromStdString(longer + "\r\nend"));

    // Without a selection the caret's display line goes, with a line break.
    Control().ClearSelection();
    Caret(display_lines - 1, 1);
    ASSERT_TRUE(Control().Copy());
    ASSERT_TRUE(ui::Services::Current().GetClipboardText(&copied));
    EXPECT_EQ(copied, QStringLiteral("end\r\n"));
}

TEST_F(ClipboardTest, PastedLineBreaksOfEveryKindSplitTheLine) {
    // Each kind of break counts once, "\r\n" included, and Text() gives it back as "\r\n". The "y"
    // behind the caret moves to the new line, and the caret stops between "b" and "y".
    for (const char16_t* pasted : {u"a\r\nb", u"a\nb", u"a\rb"}) {
        SCOPED_TRACE(QString::fromUtf16(pasted).toStdString());
        SetText("xy");
        Caret(0, 1);
        PasteText(Control(), pasted);
        EXPECT_EQ(Text(), "xa\r\nby");
        EXPECT_EQ(CaretAt(), (TextEditPosition{1, 1}));
    }
}

// Pasted on a horizontal line, the text is kept: it starts lines of its own
// after the line, as typing there does.
TEST_F(ClipboardTest, TextPastedOnAHorizontalLineFollowsIt) {
    SetText("Intro\r\nrule");
    ASSERT_TRUE(Control().SetLineRule(1, 2, 0x123456));
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    Caret(1, 0);
    PasteText(Control(), u"After the line.\r\nSecond try.");
    EXPECT_EQ(Text(), "Intro\r\nrule\r\nAfter the line.\r\nSecond try.");
    EXPECT_EQ(CaretAt(), (TextEditPosition{3, 11}));
    int32_t width = 0;
    ui::COLORREF colour = 0;
    EXPECT_TRUE(Control().GetLineRule(1, &width, &colour));
}

TEST_F(ClipboardTest, ListMarkersOfPastedLinesBecomeBullets) {
    struct Case {
        const char16_t* pasted;
        const char* text;
        bool bullet;
        int32_t level;
        int32_t type;
    };
    // With no tab in front, the numbering style alone sets the level: "1." gives 0, "a." gives 1
    // and "ii." gives 2. Text before a tab is not enough to make a marker: "foo" and "See this."
    // stay in the line, which gets no bullet, though the tabs are dropped.
    const Case cases[] = {
        {u"1.\tFirst", "First", true, 0, CTextEditBulletInfo::kTypeNumber},
        {u"a.\tItem", "Item", true, 1, CTextEditBulletInfo::kTypeNumber},
        {u"ii.\tItem", "Item", true, 2, CTextEditBulletInfo::kTypeNumber},
        {u"O\tItem", "Item", true, 0, CTextEditBulletInfo::kTypeBullet},
        {u"\to\tItem", "Item", true, 2, CTextEditBulletInfo::kTypeBullet},
        {u"\tfoo\tbar", "foobar", false, 0, 0},
        {u"See this.\tNext", "See this.Next", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Pasting from the clipboard and setting styled text must treat markers alike. The
        // document is cleared before each, so a bullet from the previous round cannot pass for a
        // new one.
        for (const bool styled : {false, true}) {
            Control().ClearDocument();
            if (styled) {
                Control().SetStyledText(CTextEditString(c.pasted));
            } else {
                PasteText(Control(), c.pasted);
            }
            EXPECT_EQ(Text(), c.text) << styled;
            int32_t level = -1;
            int32_t type = -1;
            EXPECT_EQ(Control().GetLineBullet(0, &level, &type), c.bullet) << styled;
            if (c.bullet) {
                EXPECT_EQ(level, c.level);
                EXPECT_EQ(type, c.type);
            }
        }
    }
    // A marker pasted into a line's middle is only text.
    SetText("xy");
    Caret(0, 1);
    PasteText(Control(), u"1.\tFirst");
    // Here the tab is kept too, unlike in the cases above, where the text went into an empty
    // document.
    EXPECT_EQ(Text(), "x1.\tFirsty");
}

TEST_F(ClipboardTest, TextOutsideAsciiPastesUnchanged) {
    Control().ClearDocument();
    PasteText(Control(), u"\u201cGr\u00fc\u00dfe\u201d \U0001F600");
    EXPECT_TRUE(Control().GetText() == CBrixString(u"\u201cGr\u00fc\u00dfe\u201d \U0001F600"));
}

TEST_F(ClipboardTest, TheFormattingStringTakesItsBytesAndOneNul) {
    ASSERT_TRUE(Control().PutFormattingOnClipboard(CBrixString("#0,0,0,12")));
    QByteArray data;
    ASSERT_TRUE(ui::Services::Current().GetClipboardData(
        QString::fromLatin1(ui::kFormattingMimeType), &data));
    // Nine characters and the NUL make 10 bytes, and the next string, one longer, makes 11. Two
    // neighbouring lengths show that the size is exact and not rounded up.
    EXPECT_EQ(data.size(), 10);
    ASSERT_TRUE(Control().PutFormattingOnClipboard(CBrixString("#0,0,0,123")));
    ASSERT_TRUE(ui::Services::Current().GetClipboardData(
        QString::fromLatin1(ui::kFormattingMimeType), &data));
    EXPECT_EQ(data.size(), 11);
    EXPECT_EQ(data.at(10), '\0');
    // Reading back drops the NUL, so the string equals the one that was put.
    EXPECT_TRUE(Control().GetFormattingFromClipboard() == CBrixString("#0,0,0,123"));
}

TEST_F(ClipboardTest, AnImageAlonePastesAPictureAndTextWinsOverIt) {
    QImage image(16, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    SetText("text");
    Caret(0, 2);
    ASSERT_TRUE(ui::Services::Current().SetClipboardImage(image));
    ASSERT_TRUE(Control().Paste());
    CTextEditDisplayEntryImage* picture = Control().GetFirstImageEntry();
    // The test wants just the first picture, so it ends the walk itself instead of running it to
    // the end.
    Control().EndImageWalk();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->picture.GetWidth(), 16);
    // The caret stood at index 2, yet the word is not split by the picture.
    EXPECT_EQ(Text(), "text\r\n");  // a line below the picture

    // Both on the clipboard (the scripted one holds both at once): the text.
    ui::Services::SetCurrent(&Scripted());
    SetText("text");
    // The picture of the first half has to go, or the null check at the end could not show that
    // this paste added none.
    Control().RemoveAllPictures();
    Caret(0, 4);
    ASSERT_TRUE(Scripted().SetClipboardImage(image));
    ASSERT_TRUE(Scripted().SetClipboardData(QStringLiteral("text/plain"), QByteArray("more")));
    ASSERT_TRUE(Control().Paste());
    EXPECT_EQ(Text(), "textmore");
    EXPECT_EQ(Control().GetFirstImageEntry(), nullptr);
    Control().EndImageWalk();
}

}  // namespace

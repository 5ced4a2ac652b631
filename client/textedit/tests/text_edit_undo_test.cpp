/*
 * Exercises undo and redo for typing, fonts, bullet levels, cutting, pasting and deleted pictures.
 * Most tests make an edit through keys, step back and sometimes forward, and compare text, formats
 * or pictures with the earlier state. The control keeps an undo list and a redo list: undoing
 * fills the second, a new edit empties it, and loading or copying another document leaves nothing
 * to undo.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "client/textedit/tests/editor_fixture.h"

namespace {

class UndoTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // With correction off no word is replaced, but sentence capitals still come, so typed text
        // is expected with a capital first letter.
        frame_.options.SetAddCommentEditorFlag177(false);
        Open();
    }

    bool IsBold(int32_t line, int32_t index) {
        // Each character holds a font id that is looked up in the control's font table. An id
        // without an entry gives null and counts as not bold.
        const CTextFontDefinitionEntry* font =
            Control().GetFonts().GetFont(Control().GetLine(line)->text.GetFontId(index));
        return font != nullptr && font->bold;
    }
    void Undo() { PressKey(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { PressKey(Qt::Key_Y, Qt::ControlModifier); }
};

TEST_F(UndoTest, OnlyTheLast25EditsUndo) {
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
    TypeText(typed);
    ASSERT_EQ(Text(), "Abcdefghijklmnopqrstuvwxyz1234");
    // Each of the 30 typed characters is an edit of its own. The last 25 can be taken back, which
    // leaves "Abcde", and the five further presses change nothing.
    for (int i = 0; i < 30; ++i) {
        Undo();
    }
    EXPECT_EQ(Text(), "Abcde");
    EXPECT_EQ(Control().GetUndoCount(), 0u);
    EXPECT_EQ(Control().GetRedoCount(), 25u);
    Redo();
    EXPECT_EQ(Text(), "Abcdef");
}

TEST_F(UndoTest, FontChangesUndoAndRedoAndTheSelectionGoes) {
    SetText("bold");
    // The range includes its last index, so 0 to 3 covers all four letters.
    Control().GetSelection().SetRange(0, 0, 0, 3);
    PressKey(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(IsBold(0, 0));
    Undo();
    EXPECT_FALSE(IsBold(0, 0));
    EXPECT_FALSE(IsBold(0, 3));
    EXPECT_FALSE(Control().GetSelection().HasSelection());
    Redo();
    EXPECT_TRUE(IsBold(0, 0));
    EXPECT_TRUE(IsBold(0, 3));
    EXPECT_EQ(Text(), "bold");
}

TEST_F(UndoTest, TypingAfterAnUndoEmptiesTheRedoList) {
    TypeText("ab");
    Undo();
    ASSERT_EQ(Text(), "A");
    TypeText("c");
    EXPECT_EQ(Control().GetRedoCount(), 0u);
    // The undone "b" must not come back after a new edit, so this Redo does nothing.
    Redo();
    EXPECT_EQ(Text(), "Ac");
}

TEST_F(UndoTest, SelectAllDeleteAndOneUndoBringTheWholeTextBack) {
    SetText("First line\r\nSecond line\r\nThird");
    Control().SetLineBullet(1, 2, CTextEditBulletInfo::kTypeNumber);
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    const CBrixString formatting = Control().GetFormattingString();
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_Delete);
    ASSERT_NE(Text(), "First line\r\nSecond line\r\nThird");
    Undo();
    EXPECT_EQ(Text(), "First line\r\nSecond line\r\nThird");
    EXPECT_TRUE(Control().GetFormattingString() == formatting);
    Redo();
    EXPECT_EQ(Control().GetDocumentLineCount(), 1);
    EXPECT_EQ(Text(), "");
}

TEST_F(UndoTest, BulletLevelsPastesAndCutsUndo) {
    SetText("item");
    Control().SetLineBullet(0, 1, CTextEditBulletInfo::kTypeBullet);
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    Caret(0, 0);
    // On a bullet line Tab raises the level, here from 1 to 2, and types no blanks.
    PressKey(Qt::Key_Tab);
    int32_t level = -1;
    int32_t type = -1;
    ASSERT_TRUE(Control().GetLineBullet(0, &level, &type));
    ASSERT_EQ(level, 2);
    Undo();
    ASSERT_TRUE(Control().GetLineBullet(0, &level, &type));
    EXPECT_EQ(level, 1);

    SetText("item");
    Control().GetSelection().SetRange(0, 0, 0, 1);
    PressKey(Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(Text(), "em");
    // "it" was cut from the front and is pasted at the end, giving "emit". The two undo steps run
    // backwards: first the paste goes, then the cut.
    Caret(0, 2);
    PressKey(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Text(), "emit");
    Undo();
    EXPECT_EQ(Text(), "em");
    Undo();
    EXPECT_EQ(Text(), "item");
}

TEST_F(UndoTest, UndoShowsADeletedPictureAgainAtItsPlace) {
    SetText("above\r\nbelow");
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(Path("red.png"))));
    Caret(0, 0);
    ASSERT_TRUE(Control().InsertPictureFile(CBrixString(Path("red.png").c_str())));
    CTextEditDisplayEntryImage* picture = Control().GetFirstImageEntry();
    // Only the first picture is needed, so the walk is closed right after it.
    Control().EndImageWalk();
    ASSERT_NE(picture, nullptr);
    picture->layout.horizontal_offset = 30;
    picture->selected = true;
    PressKey(Qt::Key_Delete);
    ASSERT_FALSE(picture->shown);
    Undo();
    EXPECT_TRUE(picture->shown);
    EXPECT_EQ(picture->layout.horizontal_offset, 30);
    ASSERT_NE(picture->previous, nullptr);
    ASSERT_EQ(picture->previous->kind, CTextEditDisplayEntryBase::kTextKind);
    EXPECT_EQ(static_cast<CTextEditDisplayEntryText*>(picture->previous)->line_number, 0);
    EXPECT_EQ(Text(), "above\r\nbelow");
}

TEST_F(UndoTest, AnotherTextLeavesNothingToUndo) {
    TypeText("old text");
    // The first pass replaces the text while it still has edits to undo; the second types once
    // more and clears the document before loading.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        if (clear) {
            TypeText("x");
            Control().ClearDocument();
            Control().SetText(CBrixString("new text"));
        } else {
            Control().SetText(CBrixString("new text"));
        }
        // Cleared after loading, so that a key which wrongly changes something is noticed by the
        // flag too.
        Control().modified = false;
        Undo();
        // Alt with Backspace must neither undo anything nor delete a character here.
        PressKey(Qt::Key_Backspace, Qt::AltModifier);
        EXPECT_EQ(Text(), "new text");
        EXPECT_FALSE(Control().modified);
    }
}

TEST_F(UndoTest, ACopiedDocumentKeepsFormatsAndPicturesAndHasNothingToUndo) {
    SetText("plain\r\nitem\r\n");
    Control().GetSelection().SetRange(0, 0, 0, 2);
    Control().ToggleBold();
    Control().SetLineBullet(1, 1, CTextEditBulletInfo::kTypeBullet);
    Control().SetLineRule(2, 2, 0x00FF00);
    QImage image(14, 6, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(QString::fromStdString(Path("yellow.png"))));
    Caret(0, 0);
    ASSERT_TRUE(Control().InsertPictureFile(CBrixString(Path("yellow.png").c_str())));

    CTextEditControl copy;
    copy.SetPageRectangle(ui::Rect{0, 0, 500, 300});
    copy.SetText(CBrixString("old"));
    // Gives the copy something to undo, so the count of 0 below shows that CopyDocument() emptied
    // the list.
    copy.PushUndoEntry();
    ASSERT_TRUE(copy.CopyDocument(Control()));
    EXPECT_TRUE(copy.GetText() == Control().GetText());
    EXPECT_TRUE(copy.GetFormattingString() == Control().GetFormattingString());
    // The source stores its picture positions before its layout text is compared. The copy is not
    // asked to, so its own must have come with CopyDocument().
    Control().StoreImagePositions(true);
    EXPECT_TRUE(copy.GetImageLayoutText() == Control().GetImageLayoutText());
    CTextEditDisplayEntryImage* picture = copy.GetFirstImageEntry();
    copy.EndImageWalk();
    ASSERT_NE(picture, nullptr);
    // The width of the saved image, which shows that the picture itself was copied and not just
    // its place.
    EXPECT_EQ(picture->picture.GetWidth(), 14);
    EXPECT_EQ(copy.GetUndoCount(), 0u);
    EXPECT_FALSE(copy.Undo());
}

}  // namespace

/*
 * Exercises pictures that stand between the text lines of the editor: dropping, inserting,
 * deleting, dragging, undoing and storing their positions. Each test fills an open editor, changes
 * it by simulated input or direct calls, and reads the result from the control's chain of entries,
 * either as one string or as a list of picture pointers. Those pointers are used again after later
 * edits, because a deleted picture is only marked as not shown.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "client/textedit/tests/editor_fixture.h"

namespace {

class PicturesTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        frame_.options.SetAddCommentEditorFlag177(false);
        Open();
    }

    // The chain as text: a line's text, or [name] for a shown picture.
    std::string Chain() {
        std::string chain;
        for (auto* entry = Control().GetFirstEntry(); entry != nullptr; entry = entry->next) {
            // The bar goes before each entry but the first, so an empty text line shows as nothing
            // between two bars: "a||b" is a, an empty line and b.
            if (entry != Control().GetFirstEntry()) chain += "|";
            if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
                CBrixString text = static_cast<CTextEditDisplayEntryText*>(entry)->text;
                chain += text.IsEmpty() ? "" : text.GetAnsi();
            } else {
                auto* picture = static_cast<CTextEditDisplayEntryImage*>(entry);
                CBrixString name = picture->name;
                chain += picture->shown ? "[" + std::string(name.GetAnsi()) + "]" : "(hidden)";
            }
        }
        return chain;
    }
    std::vector<CTextEditDisplayEntryImage*> Pictures() {
        std::vector<CTextEditDisplayEntryImage*> pictures;
        // The control itself keeps the place of the walk, since GetNextImageEntry() takes no
        // argument. The pointers are gathered first and the walk is ended, so callers change
        // pictures only when no walk is open.
        for (auto* p = Control().GetFirstImageEntry(); p != nullptr; p = Control().GetNextImageEntry()) {
            pictures.push_back(p);
        }
        Control().EndImageWalk();
        return pictures;
    }
};

TEST_F(PicturesTest, DroppedImageFilesStandBelowTheCaretLineTheLastDroppedNearest) {
    SetText("top\r\nbottom");
    Caret(0, 1);
    const QString text_file = QString::fromStdString(Path("notes.txt"));
    std::ofstream(text_file.toStdString()) << "not a picture";
    ASSERT_TRUE(DropFiles(&Control(), ui::Point{20, 10},
                          {ImageFile("one.png", 20, 10), text_file, ImageFile("two.png", 30, 12)}));
    // Each picture goes directly below "top", so two.png pushes the earlier one.png down, with an
    // empty line between them. The text file leaves no entry and does not stop the files after it.
    EXPECT_EQ(Chain(), "top|[two.png]||[one.png]|bottom");
    EXPECT_TRUE(Control().modified);
    // One undo takes the whole drop back.
    Control().Undo();
    EXPECT_EQ(Text(), "top\r\nbottom");
    // The text says nothing about pictures, so any entry still in the chain is checked for being
    // hidden.
    for (CTextEditDisplayEntryImage* picture : Pictures()) {
        EXPECT_FALSE(picture->shown);
    }

    // On an empty document a picture stands between two empty lines.
    Control().ClearDocument();
    Control().PlaceCaret(0, 0);
    ASSERT_TRUE(DropFiles(&Control(), ui::Point{20, 10}, {ImageFile("three.png", 8, 8)}));
    EXPECT_EQ(Chain(), "|[three.png]|");
}

TEST_F(PicturesTest, DeleteHidesSelectedPicturesOneByOneThenDeletesText) {
    SetText("abc\r\ndef");
    Caret(1, 0);
    ASSERT_TRUE(Control().InsertPictureFile(CBrixString(ImageFile("first.png", 10, 10).toUtf8().constData())));
    Caret(0, 0);
    ASSERT_TRUE(Control().InsertPictureFile(CBrixString(ImageFile("second.png", 10, 10).toUtf8().constData())));
    const std::vector<CTextEditDisplayEntryImage*> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    for (auto* picture : pictures) {
        picture->selected = true;
    }
    Caret(0, 0);
    PressKey(Qt::Key_Delete);
    EXPECT_FALSE(pictures[0]->shown);
    EXPECT_TRUE(pictures[1]->shown);
    // The last "\r\n" was there before the key: first.png went in below the last line, "def", and
    // an empty line was added after it. second.png already had "def" below it and needed none.
    EXPECT_EQ(Text(), "abc\r\ndef\r\n");
    PressKey(Qt::Key_Delete);
    EXPECT_FALSE(pictures[1]->shown);
    EXPECT_EQ(Text(), "abc\r\ndef\r\n");
    // No selected picture is shown any more, so Delete acts on the text again and takes the "a"
    // after the caret.
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(Text(), "bc\r\ndef\r\n");
    // Hidden pictures are not hit by the mouse either.
    EXPECT_EQ(Control().FindPictureAt(ui::Point{20, pictures[0]->rectangle.top + 2}), nullptr);
}

TEST_F(PicturesTest, ASelectedPictureDraggedLeftStopsAtTheMargin) {
    SetText("line");
    Caret(0, 0);
    ASSERT_TRUE(Control().InsertPictureFile(CBrixString(ImageFile("wide.png", 60, 20).toUtf8().constData())));
    CTextEditDisplayEntryImage* picture = Pictures().at(0);
    picture->layout.horizontal_offset = 20;
    // The press point is read from the rectangle, so the new offset has to be laid out first.
    Control().LayoutDocument();
    const ui::Point press{picture->rectangle.left + 30, picture->rectangle.top + 5};
    Press(&Control(), press);
    ASSERT_TRUE(picture->selected);
    // Cleared after the insertion and the press, so that the flag checked below can only come from
    // the drag.
    Control().modified = false;
    MouseMove(&Control(), ui::Point{press.x - 30, press.y});
    Release(&Control(), ui::Point{press.x - 30, press.y});
    // A move of 30 to the left from offset 20 would give -10; the offset ends at 0 instead.
    EXPECT_EQ(picture->layout.horizontal_offset, 0);
    EXPECT_TRUE(Control().modified);
    Control().Undo();
    EXPECT_EQ(picture->layout.horizontal_offset, 20);
}

// Pictures inserted here count from -2 down, so none can take a shown
// attachment's id, and the layout a record may carry leaves them out until
// they are uploaded.
TEST_F(PicturesTest, StoredPositionsLeaveOutHiddenAndUnstoredPictures) {
    SetText("a\r\nb\r\nc");
    for (int32_t line : {0, 1, 2}) {
        Caret(line, 0);
        ASSERT_TRUE(Control().InsertPictureFile(
            CBrixString(ImageFile("p" + std::to_string(line) + ".png", 10, 10).toUtf8().constData())));
    }
    std::vector<CTextEditDisplayEntryImage*> pictures = Pictures();
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i]->layout.image_key, -2 - static_cast<int64_t>(i));
    }
    ASSERT_TRUE(Control().StoreImagePositions(true));
    EXPECT_EQ(Control().GetPictureLayout().GetCount(), 3) << "kept for undo and copies";
    EXPECT_TRUE(Control().GetStoredImageLayoutText().IsEmpty());
    // Three ways out of the layout are set up together: picture 0 gets the key -1, picture 1 is
    // hidden, and picture 2 alone stays, with a positive key. The keys from -2 down were still
    // counted above.
    pictures[2]->layout.image_key = 12;  // uploaded
    pictures[0]->layout.image_key = -1;
    pictures[1]->shown = false;
    pictures[2]->layout.horizontal_offset = 7;
    ASSERT_TRUE(Control().StoreImagePositions(true));
    EXPECT_EQ(Control().GetPictureLayout().GetCount(), 1);
    // The expected text is key, line index and horizontal offset joined by underscores, here
    // 12_<line>_7. The line index is read after storing.
    const CBrixString expected = CBrixString((std::to_string(pictures[2]->layout.image_key) + "_" +
                                              std::to_string(pictures[2]->layout.line_index) + "_7")
                                                 .c_str());
    EXPECT_TRUE(Control().GetImageLayoutText() == expected);
    EXPECT_TRUE(Control().GetStoredImageLayoutText() == expected);
    pictures[2]->shown = false;
    // With no picture left to store the call returns false, and it also empties the list of the
    // call before.
    EXPECT_FALSE(Control().StoreImagePositions(true));
    EXPECT_EQ(Control().GetPictureLayout().GetCount(), 0);
}

}  // namespace

/*
 * Renders editor documents through CPDFInterface and checks the finished file from outside, by
 * reading back its words, images and pixels. A test sets up the text, opens a PDF with StartPdf,
 * renders, takes any FreeType measurements, and then calls FinishPdf, which closes the file and
 * fills the word list that the checks search. The page cursor y counts upwards from the foot of
 * the page in points, while word boxes and raster rows count downwards from the top, so positions
 * are converted through the page height. Rendering also registers the document's fonts with the
 * PDF, which the measurements and the reference word depend on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "client/resources/client_list_resources.h"
#include "client/textedit/tests/editor_fixture.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/testing/pdf_readers.h"

namespace {

// Turns a PDF height into a distance from the top and back: a baseline at 300 lies 842 - 300 = 542
// below the top edge.
constexpr double kPageHeight = 842.0;
constexpr double kPageWidth = 595.0;

// A document of the editor written into an A4 PDF that the test opened, and
// read back with poppler's tools. Baselines are found by writing a reference
// word in the same font and size at a known baseline: poppler's word boxes
// sit at one fixed distance from the baseline for one font and size.
class PdfOutputTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterClientListResources();
        frame_.options.SetAddCommentEditorFlag177(false);
        Open();
    }

    // Replaces the previous PDF, so page_ and content_ always come from the current pdf_. The
    // assertions leave only this method when they fail; the calling test goes on.
    void StartPdf(const std::string& name) {
        pdf_ = std::make_unique<CPDFInterface>();
        path_ = Path(name);
        ASSERT_TRUE(pdf_->OpenPDF(CBrixString(path_.c_str())));
        page_ = pdf_->CreatePage();
        ASSERT_NE(page_, nullptr);
        pdf_->SetPageA4();
        content_ = pdf_->StartPageContent();
        ASSERT_NE(content_, nullptr);
    }

    // The caller's y and page number are updated by the output: afterwards they tell where the
    // next content would go and on which numbered page.
    bool Render(double* y, int32_t* page_number) {
        return editor_->RenderToPdf(*pdf_, page_, content_, *y, *page_number);
    }
    // The document alone in a new PDF, from y 800 on page 1.
    void WriteDocument(const std::string& name) {
        StartPdf(name);
        double y = 800;
        int32_t page_number = 1;
        EXPECT_TRUE(Render(&y, &page_number));
        FinishPdf();
    }

    // Writes the reference word in the document's default font on the
    // current page, then ends the document.
    void FinishPdf() {
        // SelectFont needs the font known to this PDF, which a successful render sees to. Without
        // it no reference word is written and reference_offset_ keeps its former value, so tests
        // that use Baseline should have rendered first.
        const CTextFontDefinitionEntry* font = Control().GetFonts().GetDefaultFont();
        if (page_ != nullptr && font != nullptr && pdf_->SelectFont(font->id)) {
            pdf_->SetFontSize(std::abs(font->size));
            pdf_->WriteText(CBrixString("REFERENCE"), content_, 400, kReferenceBaseline);
        }
        if (page_ != nullptr) {
            pdf_->WritePage(page_);
        }
        ASSERT_TRUE(pdf_->ClosePDF());
        words_ = pdf_readers::ReadWords(path_);
        for (const pdf_readers::Word& word : words_) {
            if (word.text == "REFERENCE") {
                // The offset is the gap between the top of a word box and its baseline, negative
                // when the box starts above it. If poppler reports 533 for the reference word, the
                // offset is 533 - 542 = -9.
                reference_offset_ = word.y_min - (kPageHeight - kReferenceBaseline);
            }
        }
    }

    // Page 0 stands for any page, and the first exact, case-sensitive match wins. The pointer
    // leads into words_, so the next FinishPdf makes it invalid.
    const pdf_readers::Word* FindWord(const std::string& text, int page = 0) const {
        for (const pdf_readers::Word& word : words_) {
            if (word.text == text && (page == 0 || word.page == page)) {
                return &word;
            }
        }
        return nullptr;
    }
    // The baseline of a word in the default font, in PDF coordinates.
    double Baseline(const pdf_readers::Word& word) const {
        // With an offset of -9, a word whose box starts at 53 has its baseline at 842 - (53 + 9) =
        // 780.
        return kPageHeight - (word.y_min - reference_offset_);
    }

    // The height the output gives a line of the default font: the tallest
    // of its characters each set between two Ws, measured by FreeType.
    double LineHeight(const std::string& utf8_characters) {
        const CTextFontDefinitionEntry* font = Control().GetFonts().GetDefaultFont();
        const platform::PdfFontFace* face = pdf_->GetFontManager().FindFont(font->id);
        EXPECT_NE(face, nullptr);
        double height = 0;
        // Goes byte by byte, so the argument has to be ASCII; a multi-byte character would be cut
        // into pieces. An empty string gives 0.
        for (char c : utf8_characters) {
            const std::string text = std::string("W") + c + "W";
            height = std::max(height, pdf_readers::MeasureWithFreeType(face->path(), text,
                                                                       std::abs(font->size))
                                          .height);
        }
        return height;
    }

    // Every display line with its rectangle, as the screen has it.
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>>
    ScreenLines() {
        // Tuples compare member by member, so one equality check between two snapshots covers
        // numbering, character ranges and rectangles.
        std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>>
            lines;
        for (int32_t n = 0; n < Control().CountDisplayLines(); ++n) {
            const CTextEditDisplayLine* line = Control().FindDisplayLine(n);
            lines.emplace_back(line->number, line->first, line->last, line->rectangle.left,
                               line->rectangle.top, line->rectangle.right, line->rectangle.bottom);
        }
        return lines;
    }

    static constexpr double kReferenceBaseline = 300.0;

    std::unique_ptr<CPDFInterface> pdf_;
    std::string path_;
    // Both pointers are handed out by pdf_ and are not deleted here.
    platform::PdfPage* page_ = nullptr;
    platform::PdfContent* content_ = nullptr;
    std::vector<pdf_readers::Word> words_;
    double reference_offset_ = 0;
};

// Starts at page number 3 so that the printed number can be told from the sheet's position: the
// first sheet must read "Page 3". With a line height of 9, the start at 110 gives a baseline of 91
// and leaves y at 85. The start at 40 is too near the foot, so the line moves to a new page, with
// its baseline at 842 - 10 - 9 = 823 and y left at 817.
TEST_F(PdfOutputTest, ALineContinuesOnThePageOrBreaksToANumberedNewOne) {
    struct Case {
        double start_y;
        bool breaks;
    };
    for (const Case& c : {Case{110.0, false}, Case{40.0, true}}) {
        SCOPED_TRACE(c.start_y);
        SetText("Hello");
        StartPdf("line" + std::to_string(static_cast<int>(c.start_y)) + ".pdf");
        double y = c.start_y;
        int32_t page_number = 3;
        ASSERT_TRUE(Render(&y, &page_number));
        // Measured before FinishPdf closes the PDF, because the face is looked up in its font
        // manager.
        const double height = LineHeight("Hello");
        FinishPdf();
        ASSERT_NE(FindWord("REFERENCE"), nullptr);
        const pdf_readers::Word* hello = FindWord("Hello");
        ASSERT_NE(hello, nullptr);
        if (!c.breaks) {
            // 10 below the start, then the line's height; 6 more below it.
            EXPECT_EQ(pdf_readers::ReadInfo(path_).pages, 1);
            EXPECT_NEAR(Baseline(*hello), c.start_y - 10 - height, 0.05);
            EXPECT_NEAR(y, c.start_y - 10 - height - 6, 0.01);
            EXPECT_EQ(page_number, 3);
        } else {
            EXPECT_EQ(pdf_readers::ReadInfo(path_).pages, 2);
            EXPECT_EQ(hello->page, 2);
            EXPECT_NEAR(Baseline(*hello), kPageHeight - 10 - height, 0.05);
            EXPECT_NEAR(y, kPageHeight - 10 - height - 6, 0.01);
            EXPECT_EQ(page_number, 4);
            // The closed page carries its number, centred at the foot.
            const pdf_readers::Word* word = FindWord("Page", 1);
            const pdf_readers::Word* number = FindWord("3", 1);
            ASSERT_TRUE(word != nullptr && number != nullptr);
            EXPECT_NEAR(Baseline(*word), 6.0, 0.05);
            // The middle between the left edge of "Page" and the right edge of "3" should be 595 /
            // 2 = 297.5.
            EXPECT_NEAR((word->x_min + number->x_max) / 2, kPageWidth / 2, 1.0);
            // The number is written when a page is closed by a break. The last page is closed by
            // FinishPdf, which adds none.
            EXPECT_EQ(FindWord("Page", 2), nullptr);
        }
    }
}

// Each level shifts the line by 24 points, from x 10 at level 0 to x 34 at level 1. Numbered text
// starts one and a half W widths after its number; bulleted text starts 16 after the level's x,
// hence 26. If a W is 10 wide, "One" begins at 25 and "Two" at 49.
TEST_F(PdfOutputTest, BulletsAndNumbersStandAtTheirLevelsBeforeTheText) {
    SetText("one\r\ntwo\r\nthree\r\nfour");
    auto& document = static_cast<CTextDocument&>(Control());
    document.SetLineBullet(0, 0, CTextEditBulletInfo::kTypeNumber);
    document.SetLineBullet(1, 1, CTextEditBulletInfo::kTypeNumber);
    document.SetLineBullet(2, 1, CTextEditBulletInfo::kTypeNumber);
    document.SetLineBullet(3, 0, CTextEditBulletInfo::kTypeBullet);
    // The bullets were set on the document directly, so the display entries are rebuilt and then
    // laid out before anything is rendered.
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    StartPdf("lists.pdf");
    double y = 800;
    int32_t page_number = 1;
    ASSERT_TRUE(Render(&y, &page_number));
    const CTextFontDefinitionEntry* font = Control().GetFonts().GetDefaultFont();
    // Subtracting "WW" from "WWW" cancels whatever the ends of the text add to a measured width
    // and leaves the advance of a single W.
    const double w_width = pdf_readers::MeasureWithFreeType(
                               pdf_->GetFontManager().FindFont(font->id)->path(), "WWW",
                               std::abs(font->size))
                               .width -
                           pdf_readers::MeasureWithFreeType(
                               pdf_->GetFontManager().FindFont(font->id)->path(), "WW",
                               std::abs(font->size))
                               .width;
    FinishPdf();
    struct Expected {
        const char* word;
        double x;
    };
    for (const Expected& e : {Expected{"1.", 10}, Expected{"a.", 34}, Expected{"b.", 34},
                              Expected{"One", 10 + 1.5 * w_width},
                              Expected{"Two", 34 + 1.5 * w_width},
                              Expected{"Three", 34 + 1.5 * w_width}, Expected{"Four", 26}}) {
        SCOPED_TRACE(e.word);
        // The match is case-sensitive and the text was set in lower case, so this also shows that
        // the first letter of a list line comes out as a capital.
        const pdf_readers::Word* word = FindWord(e.word);
        ASSERT_NE(word, nullptr);
        EXPECT_NEAR(word->x_min, e.x, 0.05);
    }
    // The level-0 bullet: a filled grey dot 4 above the baseline at x 14.
    const pdf_readers::Word* four = FindWord("Four");
    ASSERT_NE(four, nullptr);
    // At 72 dots per inch one pixel is one point, so page coordinates serve as pixel coordinates
    // once y is turned over.
    const pdf_readers::Raster raster = pdf_readers::Render(path_, 1, 72);
    ASSERT_TRUE(raster.ok());
    // With the baseline at 700, the row is 842 - 700 - 4 = 138.
    const uint8_t* dot = raster.At(14, static_cast<int>(std::lround(kPageHeight - Baseline(*four) - 4)));
    EXPECT_EQ(dot[0], 0x64);
    EXPECT_EQ(dot[1], 0x64);
    EXPECT_EQ(dot[2], 0x64);
}

// Starting at y 150, the three upper lines still fit on page 1, while the picture and "below" go
// to page 2. The words use only M, I, N and U, capitals without a bar that could bridge the gaps
// between letters, so an unbroken dark row can only be an underline or a strike-out.
TEST_F(PdfOutputTest, ATwoPageDocumentHoldsItsPictureRuleAndUnderline) {
    SetText("MINIMUM\r\n\r\nMUM NUN\r\nbelow");
    auto& document = static_cast<CTextDocument&>(Control());
    CTextFontDefinitionEntry* base = Control().GetFonts().GetDefaultFont();
    // Of the four flags, the second underlines and the fourth, used for the other font below,
    // strikes out.
    CTextFontDefinitionEntry* underlined = Control().GetFonts().FindOrAddFont(
        base->face_name, base->size, false, true, false, false, base->colour);
    ASSERT_NE(underlined, nullptr);
    document.SetRunFont(0, 0, 6, underlined->id);
    CTextFontDefinitionEntry* struck = Control().GetFonts().FindOrAddFont(
        base->face_name, base->size, false, false, false, true, base->colour);
    ASSERT_NE(struck, nullptr);
    document.SetRunFont(2, 4, 6, struck->id);
    document.SetLineRule(1, 2, ui::RGB(255, 0, 0));
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    // The picture goes in after the line that holds the caret, so it stands between "MUM NUN" and
    // "below".
    Caret(2, 0);
    ASSERT_TRUE(Control().InsertPictureFile(
        CBrixString(ImageFile("picture.png", 120, 80).toUtf8().constData())));
    StartPdf("two_pages.pdf");
    double y = 150;
    int32_t page_number = 1;
    ASSERT_TRUE(Render(&y, &page_number));
    FinishPdf();
    EXPECT_EQ(page_number, 2);
    EXPECT_EQ(pdf_readers::ReadInfo(path_).pages, 2);
    const std::vector<pdf_readers::ImageRow> images = pdf_readers::ReadImages(path_);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].page, 2);
    EXPECT_EQ(images[0].width, 120);
    EXPECT_EQ(images[0].height, 80);
    // The source file was a PNG; the output embeds a JPEG made from it, with the pixel size
    // unchanged.
    EXPECT_EQ(images[0].encoding, "jpeg");
    const pdf_readers::Word* below = FindWord("below");
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->page, 2);

    // Underlined and struck-out capitals have one dark row across the whole
    // word; plain ones none. The rule is a red row from the margin to 10 before the edge.
    const pdf_readers::Raster raster = pdf_readers::Render(path_, 1, 72);
    ASSERT_TRUE(raster.ok());
    // The red rule does not count as dark, since its red channel is far above 128.
    auto dark = [&](int x, int row) {
        const uint8_t* p = raster.At(x, row);
        return p[0] < 128 && p[1] < 128;
    };
    auto has_full_row = [&](const pdf_readers::Word& word) {
        // Looks up to three rows below the box, as an underline may lie under it. The sides are
        // drawn in by about a pixel to skip partly covered edges: a box from 10.3 to 60.8 is
        // tested from 12 to 59, and all 48 pixels must be dark.
        for (int row = static_cast<int>(word.y_min); row <= static_cast<int>(word.y_max) + 3; ++row) {
            int count = 0;
            const int from = static_cast<int>(std::ceil(word.x_min)) + 1;
            const int to = static_cast<int>(word.x_max) - 1;
            for (int x = from; x <= to; ++x) count += dark(x, row) ? 1 : 0;
            if (count == to - from + 1) return true;
        }
        return false;
    };
    const pdf_readers::Word* underlined_word = FindWord("MINIMUM", 1);
    const pdf_readers::Word* plain_word = FindWord("MUM", 1);
    ASSERT_TRUE(underlined_word != nullptr && plain_word != nullptr);
    EXPECT_TRUE(has_full_row(*underlined_word));
    EXPECT_FALSE(has_full_row(*plain_word));
    const pdf_readers::Word* struck_word = FindWord("NUN", 1);
    ASSERT_NE(struck_word, nullptr);
    EXPECT_TRUE(has_full_row(*struck_word));
    bool rule = false;
    // Searches only between the two words, where the empty line with the rule lies.
    for (int row = static_cast<int>(underlined_word->y_max); row < plain_word->y_min; ++row) {
        auto red = [&](int x) {
            const uint8_t* p = raster.At(x, row);
            return p[0] > 200 && p[1] < 80 && p[2] < 80;
        };
        // The rule should run from 10 to 595 - 10 = 585. All five samples must agree in the same
        // row: red just inside both ends and in the middle, not red just outside.
        rule |= red(11) && red(300) && red(584) && !red(8) && !red(587);
    }
    EXPECT_TRUE(rule);
}

TEST_F(PdfOutputTest, LongTextWrapsInsideThePageAndEveryWordArrives) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        // Every seventh word is followed by a comma, which poppler keeps as part of the word, as
        // in "word6,".
        text += "word" + std::to_string(i) + (i % 7 == 6 ? ", " : " ");
    }
    text += "end";
    SetText(text.c_str());
    WriteDocument("wrap.pdf");
    std::vector<double> baselines;
    std::string joined;
    for (const pdf_readers::Word& word : words_) {
        if (word.text == "REFERENCE") continue;
        EXPECT_LE(word.x_max, kPageWidth - 10 + 0.5) << word.text;
        // Words on one line share the top of their boxes, so the number of distinct tops is the
        // number of lines.
        if (std::find(baselines.begin(), baselines.end(), word.y_min) == baselines.end()) {
            baselines.push_back(word.y_min);
        }
        joined += (joined.empty() ? "" : " ") + word.text;
    }
    std::string expected;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && (expected.empty() || expected.back() == ' ')) continue;
        expected += text[i];
    }
    // Compares the words in reading order, so a word lost, doubled or moved at a line break fails
    // here.
    EXPECT_EQ(joined, expected);
    EXPECT_GT(baselines.size(), 2u);
}

TEST_F(PdfOutputTest, TextOfAnyScriptIsWrittenWhole) {
    // The default face has the German letters; the Japanese ones are set in
    // a face that holds them, as a user would choose it.
    Control().SetText(CBrixString(u"Gr\u00FC\u00DFe \u6771\u4EAC"));
    const CTextFontDefinitionEntry* base = Control().GetFonts().GetDefaultFont();
    const CTextFontDefinitionEntry* cjk = Control().GetFonts().FindOrAddFont(
        CBrixString("Droid Sans Fallback"), base->size, false, false, false, false, base->colour);
    ASSERT_NE(cjk, nullptr);
    static_cast<CTextDocument&>(Control()).SetRunFont(0, 6, 7, cjk->id);
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    WriteDocument("unicode.pdf");
    const std::string text = pdf_readers::ReadText(path_);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one.
    EXPECT_NE(text.find("Gr\xC3\xBC\xC3\x9F" "e"), std::string::npos) << text;
    EXPECT_NE(text.find("\xE6\x9D\xB1\xE4\xBA\xAC"), std::string::npos) << text;
}

// The page has a different width from the window, so the output wraps the text differently. Any
// trace of that layout left behind would show up as a changed line count, character range or
// rectangle.
TEST_F(PdfOutputTest, TheScreenShowsTheSameLinesAfterTheOutput) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "screen" + std::to_string(i) + " ";
    SetText((text + "\r\nsecond\r\nthird").c_str());
    static_cast<CTextDocument&>(Control()).SetLineBullet(1, 2, CTextEditBulletInfo::kTypeNumber);
    Control().RebuildLineEntries();
    Control().LayoutDocument();
    const auto before = ScreenLines();
    const std::string document = Text();
    WriteDocument("screen.pdf");
    EXPECT_EQ(ScreenLines(), before);
    EXPECT_EQ(Text(), document);
}

// Each output leaves the JPEG of the picture on disk after the PDF is closed. The next output
// removes it and writes another under a different name, and destroying the editor removes the last
// one.
TEST_F(PdfOutputTest, PictureFilesLastUntilTheNextOutputOrTheEditorsEnd) {
    SetText("above\r\nbelow");
    Caret(0, 0);
    ASSERT_TRUE(Control().InsertPictureFile(
        CBrixString(ImageFile("picture.png", 40, 30).toUtf8().constData())));
    auto output = [&](const std::string& name) {
        WriteDocument(name);
        EXPECT_EQ(pdf_readers::ReadImages(path_).size(), 1u);
        EXPECT_EQ(Control().GetTemporaryFiles().size(), 1u);
        // Returned as a copy, since the next output replaces the list of files.
        return std::string(CBrixString(Control().GetTemporaryFiles()[0]).GetAnsi());
    };
    const std::string first = output("first.pdf");
    struct stat status {};
    ASSERT_EQ(stat(first.c_str(), &status), 0);
    // Only the owner may read or write the picture file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string second = output("second.pdf");
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    // Control() belongs to the editor and must not be used after this.
    editor_.reset();
    EXPECT_FALSE(std::filesystem::exists(second));
}

// The client's frame on a disk that refuses the picture file.
class RefusingFrame : public TestMainFrame {
public:
    bool SaveImageAsJPEG(const CBrixString&, int32_t, int32_t, const CBrixImage&) override {
        return false;
    }
};

TEST_F(PdfOutputTest, APictureThatCannotBeWrittenIsSkippedAndItsFileStillGoes) {
    SetText("above\r\nbelow");
    Caret(0, 0);
    ASSERT_TRUE(Control().InsertPictureFile(
        CBrixString(ImageFile("picture.png", 40, 30).toUtf8().constData())));
    // The control keeps a pointer to this local frame, so the editor is destroyed further down
    // while the frame still exists.
    RefusingFrame refusing;
    Control().SetMainFrame(&refusing);
    StartPdf("refused_picture.pdf");
    double y = 800;
    int32_t page_number = 1;
    ASSERT_TRUE(Render(&y, &page_number));
    const double below_height = LineHeight("below");
    FinishPdf();
    EXPECT_TRUE(pdf_readers::ReadImages(path_).empty());
    const pdf_readers::Word* above = FindWord("above");
    const pdf_readers::Word* below = FindWord("below");
    ASSERT_TRUE(above != nullptr && below != nullptr);
    // The picture keeps only its 6 points of spacing.
    EXPECT_NEAR(Baseline(*above) - Baseline(*below), 6 + 6 + below_height, 0.05);
    ASSERT_EQ(Control().GetTemporaryFiles().size(), 1u);
    const std::string file(CBrixString(Control().GetTemporaryFiles()[0]).GetAnsi());
    // The refusing frame writes nothing, so the file must have been created and listed before the
    // save was tried. That is why a failed save still leaves something to remove.
    EXPECT_TRUE(std::filesystem::exists(file));
    editor_.reset();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Each case takes away one requirement and expects a refusal that leaves y and the page number
// untouched. The frame is set anew each time, but a cleared document is not refilled, so the empty
// document has to come last.
TEST_F(PdfOutputTest, NothingIsWrittenWithoutPageContentFrameOrDocument) {
    SetText("text");
    StartPdf("refused.pdf");
    struct Case {
        const char* name;
        bool page;
        bool content;
        bool frame;
        bool document;
    };
    for (const Case& c : {Case{"no page", false, true, true, true},
                          Case{"no content", true, false, true, true},
                          Case{"no main frame", true, true, false, true},
                          Case{"empty document", true, true, true, false}}) {
        SCOPED_TRACE(c.name);
        Control().SetMainFrame(c.frame ? &frame_ : nullptr);
        if (!c.document) Control().ClearDocument();
        // Local copies let a case pass null while page_ and content_ stay usable for FinishPdf.
        platform::PdfPage* page = c.page ? page_ : nullptr;
        platform::PdfContent* content = c.content ? content_ : nullptr;
        double y = 500;
        int32_t page_number = 1;
        EXPECT_FALSE(Control().RenderToPdf(*pdf_, page, content, y, page_number));
        EXPECT_EQ(y, 500);
        EXPECT_EQ(page_number, 1);
    }
    Control().SetMainFrame(&frame_);
    FinishPdf();
    EXPECT_EQ(pdf_readers::ReadText(path_, 1).find("text"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(PdfOutputTest, TheListsRuleAndTextHeightServeTheEditorToo) {
    SetText("gT");
    StartPdf("shared.pdf");
    double y = 800;
    int32_t page_number = 1;
    ASSERT_TRUE(Render(&y, &page_number));  // registers the document's fonts

    // The height of a text: its tallest character in the font's table.
    const CTextFontDefinitionEntry* font = Control().GetFonts().GetDefaultFont();
    const platform::PdfFontFace* face = pdf_->GetFontManager().FindFont(font->id);
    ASSERT_NE(face, nullptr);
    CTextEditPdfWidthTable table;
    ASSERT_TRUE(table.Build(face, std::abs(font->size)));
    EXPECT_NEAR(Control().MeasurePdfTextHeight(CBrixString("gT"), &table), LineHeight("gT"), 0.01);
    // An empty text and a missing width table both measure 0.
    EXPECT_EQ(Control().MeasurePdfTextHeight(CBrixString(""), &table), 0.0);
    EXPECT_EQ(Control().MeasurePdfTextHeight(CBrixString("gT"), nullptr), 0.0);

    // The rule: across the page at y + height / 2 - 1, y down by the height.
    double rule_y = 400;
    // With y 400 and height 20, the rule is drawn at 400 + 10 - 1 = 409 and y moves down to 380.
    EXPECT_TRUE(Control().DrawPdfRule(*pdf_, content_, rule_y, 20));
    EXPECT_EQ(rule_y, 380);
    FinishPdf();
    const pdf_readers::Raster raster = pdf_readers::Render(path_, 1, 144);
    ASSERT_TRUE(raster.ok());
    // At 144 dots per inch a point is two pixels, so the rule is expected at row (842 - 409) * 2 =
    // 866.
    const int row = static_cast<int>(std::lround((kPageHeight - 409.0) * 2.0));
    int blue_rows = 0;
    // Two rows either way allow for rounding and line thickness. The outer columns lie within 3
    // points of the paper's edge, so unlike a line's rule this one ignores the margin of 10. A
    // rule one pixel thick already gives the three hits required.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int x : {4, raster.width / 2, raster.width - 5}) {
            const uint8_t* pixel = raster.At(x, row + dy);
            blue_rows += pixel[0] < 80 && pixel[1] < 80 && pixel[2] > 150 ? 1 : 0;
        }
    }
    EXPECT_GE(blue_rows, 3) << "the rule runs from edge to edge";
}

}  // namespace

// CPDFInterface against independent readers: every file written here is read
// back with poppler's tools and qpdf, and text measures are checked against
// FreeType's own reading of the font file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "pdf_test_folder.h"

namespace fs = std::filesystem;
using namespace pdf_readers;

namespace {

// The literal is split before "and" because a hex escape runs on as long as hex digits follow:
// unsplit, the "a" would be taken into \x91.
const char kAccented[] =
    "Zo\xC3\xAB \xC3\x98rsted \xE2\x80\x93 \xC3\x91"
    "and\xC3\xBA";  // Zoë Ørsted – Ñandú

// Writes a one-page A4 document through fn(pdf, content).
template <typename Draw>
bool WriteOnePage(CPDFInterface& pdf, const std::string& path, Draw&& draw) {
    // Each step needs the one before it: an open document, then a page with its size, then the
    // content to draw into. A failure up to there returns before draw is called.
    if (!pdf.OpenPDF(path.c_str()))
        return false;
    platform::PdfPage* page = pdf.CreatePage();
    if (page == nullptr || !pdf.SetPageA4())
        return false;
    platform::PdfContent* content = pdf.StartPageContent();
    if (content == nullptr)
        return false;
    draw(pdf, content);
    bool ok = pdf.EndPageContent(content);
    // The call stands left of && so that the page is written even when ending the content failed;
    // in the same way ClosePDF below runs whatever ok says.
    ok = pdf.WritePage(page) && ok;
    return pdf.ClosePDF() && ok;
}

}  // namespace

class PdfInterfaceTest : public PdfTestFolder {};

TEST_F(PdfInterfaceTest, DocumentIsPdf17A4CompressedWithAnEmbeddedUnicodeFont) {
    CPDFInterface pdf;
    ASSERT_NE(pdf.GetCurrentFont(), nullptr) << "no default font among the default families";
    const std::string path = Path("document.pdf");
    // The third text holds parentheses, which delimit strings in PDF syntax and must come back as
    // plain text.
    const char* texts[] = {"Plain ASCII line", kAccented, "Second-line (Not) 100%"};
    ASSERT_TRUE(WriteOnePage(pdf, path, [&](CPDFInterface& p, platform::PdfContent* content) {
        // All three bytes of the colour are equal, so it is the same dark grey in either byte
        // order.
        p.TextOptions.Colour = 0x282828;
        // Heights count up from the lower edge of the page, so going down the page means
        // subtracting.
        double y = 800;
        for (const char* text : texts) {
            EXPECT_TRUE(p.WriteText(text, content, 40, y));
            y -= 30;
        }
        // The same text in its UTF-16 form.
        EXPECT_TRUE(p.WriteText(CBrixString(u"Wide: \u00C5ngstr\u00F6m"), content, 40, y));
    }));

    const Info info = ReadInfo(path);
    EXPECT_EQ(info.version, "1.7");
    EXPECT_EQ(info.pages, 1);
    // Only the beginning is compared, because pdfinfo may add the name of the paper format.
    EXPECT_EQ(info.page_size.rfind("595 x 842 pts", 0), 0u) << info.page_size;
    EXPECT_FALSE(info.encrypted);
    std::string report;
    EXPECT_TRUE(CheckStructure(path, &report)) << report;
    const std::vector<std::string> filters = ContentStreamFilters(path);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(filters.empty());
    for (const std::string& filter : filters)
        EXPECT_EQ(filter, "/FlateDecode");
    const std::vector<FontRow> fonts = ReadFonts(path);
    // Four writes, one of them from UTF-16 text, must share a single embedded font.
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_TRUE(fonts[0].embedded);
    EXPECT_TRUE(fonts[0].unicode);
    EXPECT_EQ(fonts[0].encoding, "Identity-H");

    const std::string text = ReadText(path);
    // With Identity-H the codes in the stream are not characters, so reading the text back also
    // tests the ToUnicode map.
    for (const char* expected : texts)
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_NE(text.find("Wide: \xC3\x85ngstr\xC3\xB6m"), std::string::npos) << text;
}

TEST_F(PdfInterfaceTest, TableOf120RowsFillsA4PagesInOrder) {
    CPDFInterface pdf;
    const std::string path = Path("table.pdf");
    ASSERT_TRUE(pdf.OpenPDF(path.c_str()));
    constexpr int kRows = 120;
    constexpr double kTop = 812;
    constexpr double kBottom = 30;
    platform::PdfPage* page = nullptr;
    platform::PdfContent* content = nullptr;
    double y = 0;
    int pages = 0;
    for (int row = 1; row <= kRows; ++row) {
        // A row exactly at kBottom would still be written; the check runs before the write, so a
        // new page begins only when there is a row to put on it.
        if (content == nullptr || y < kBottom) {
            if (page != nullptr) {
                // The finished page is written before the next one is created.
                ASSERT_TRUE(pdf.WritePage(page));
            }
            page = pdf.CreatePage();
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(pdf.SetPageA4());
            content = pdf.StartPageContent();
            ASSERT_NE(content, nullptr);
            y = kTop;
            ++pages;
        }
        char text[32];
        std::snprintf(text, sizeof text, "Row%03d", row);
        ASSERT_TRUE(pdf.WriteText(text, content, 20, y));
        y -= 20;
    }
    // The loop writes a page only when the next one begins, so the last page is left to be written
    // here.
    ASSERT_TRUE(pdf.WritePage(page));
    ASSERT_TRUE(pdf.ClosePDF());

    // The rows stand at 812, 792 and so on down to 32: 782 / 20 is cut to 39, plus the first row
    // makes 40.
    const int rows_per_page = static_cast<int>((kTop - kBottom) / 20) + 1;  // 40
    // Rounds up: (120 + 39) / 40 is 3. The rows fill the third page exactly, so this also shows
    // that no empty fourth page follows.
    const int expected_pages = (kRows + rows_per_page - 1) / rows_per_page;
    EXPECT_EQ(pages, expected_pages);
    const Info info = ReadInfo(path);
    EXPECT_EQ(info.pages, expected_pages);
    EXPECT_EQ(info.page_size.rfind("595 x 842 pts", 0), 0u);
    int next = 1;
    for (int p = 1; p <= info.pages; ++p) {
        // Each page is read separately, so a row on the wrong page is noticed even when the order
        // over the whole document is right.
        std::istringstream lines(ReadText(path, p));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Row", 0) != 0)
                continue;
            // The digits start behind the three letters; "Row041" gives 41, the first row of page
            // 2.
            EXPECT_EQ(std::stoi(line.substr(3)), next) << "page " << p;
            ++next;
        }
        // Each page ends on the row before the next page's first.
        EXPECT_EQ(next - 1, std::min(p * rows_per_page, kRows)) << "page " << p;
    }
    // The counter ends one past the last row only when all 120 were read back.
    EXPECT_EQ(next, kRows + 1);
    std::string report;
    EXPECT_TRUE(CheckStructure(path, &report)) << report;
}

TEST_F(PdfInterfaceTest, ShapesRenderInTheirColoursAndPlaces) {
    CPDFInterface pdf;
    const std::string path = Path("shapes.pdf");
    ASSERT_TRUE(WriteOnePage(pdf, path, [](CPDFInterface& p, platform::PdfContent* content) {
        EXPECT_TRUE(p.DrawRectangle(100, 700, 200, 800, 0x000000FF, 1.0, content, true));
        // x1 > x2 draws the mirror: the same square.
        EXPECT_TRUE(p.DrawRectangle(400, 700, 300, 800, 0x00FF0000, 1.0, content, true));
        EXPECT_TRUE(p.DrawCircle(297, 400, 100, 0x00000000, 1.0, content, true));
        EXPECT_TRUE(p.DrawLine(20, 100, 500, 100, 0x0000FF00, 4.0, content));
        EXPECT_TRUE(p.DrawCircle(500, 200, 40, 0x00000000, 2.0, content, false));
        // A radius of 0 is accepted rather than refused; the pixels at that place are not looked
        // at.
        EXPECT_TRUE(p.DrawCircle(100, 200, 0, 0x00000000, 1.0, content, true));
    }));
    std::string report;
    ASSERT_TRUE(CheckStructure(path, &report)) << report;
    // At 72 dpi a pixel is one point, so page coordinates serve as pixel coordinates once y is
    // turned round.
    const Raster page = Render(path, 1, 72);
    ASSERT_TRUE(page.ok());
    auto rgb = [&](double x, double y) {
        // The raster counts rows from the top and the page counts from the bottom: y = 750 is row
        // 92 of 842.
        const uint8_t* p = page.At(static_cast<int>(x), static_cast<int>(842 - y));
        return std::vector<int>{p[0], p[1], p[2]};
    };
    using Rgb = std::vector<int>;
    EXPECT_EQ(rgb(150, 750), (Rgb{255, 0, 0}));  // COLORREF 0x000000FF is red
    EXPECT_EQ(rgb(350, 750), (Rgb{0, 0, 255}));  // 0x00FF0000 is blue
    // The gap between the squares stays white, so the mirrored one did not spread to the left of x
    // = 300.
    EXPECT_EQ(rgb(250, 750), (Rgb{255, 255, 255}));
    EXPECT_EQ(rgb(300, 101), (Rgb{0, 255, 0}));  // 4 points wide, green
    EXPECT_EQ(rgb(300, 105), (Rgb{255, 255, 255}));
    // The filled circle: inside at 98 points from the centre in every
    // direction, white at 102.
    for (int degrees = 0; degrees < 360; degrees += 15) {
        // The margin of 2 points on both sides of the radius leaves room for cutting coordinates
        // to whole pixels.
        const double a = degrees * M_PI / 180.0;
        EXPECT_EQ(rgb(297 + 98 * std::cos(a), 400 + 98 * std::sin(a)), (Rgb{0, 0, 0})) << degrees;
        EXPECT_EQ(rgb(297 + 102 * std::cos(a), 400 + 102 * std::sin(a)), (Rgb{255, 255, 255}))
            << degrees;
    }
    // The stroked circle is a ring: its centre stays white.
    EXPECT_EQ(rgb(500, 200), (Rgb{255, 255, 255}));
    // The ring has radius 40 and width 2, so it covers 39 to 41 points from the centre, and x =
    // 540 lies in its middle.
    EXPECT_EQ(rgb(540, 200), (Rgb{0, 0, 0}));
}

TEST_F(PdfInterfaceTest, JpegIsPassedThroughAndFittedIntoItsBoxOnlyWhenLarger) {
    struct Case {
        int width, height;
        int ppi;  // what pdfimages reports for the placed picture
    };
    // The box is 100 by 100. The first picture is limited by its width and drawn 100 by 50, so 400
    // pixels on 100 points make 288 ppi. The second fits and keeps one pixel a point, 72 ppi. The
    // third is limited by its height and drawn 25 by 100, again 288 ppi.
    const Case cases[] = {{400, 200, 288}, {40, 20, 72}, {100, 400, 288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string jpeg = Path("picture" + std::to_string(c.width) + ".jpg");
        // The pictures are made with ImageMagick's convert, which must be installed. The file
        // names use only the width, which differs in every case.
        const std::string make = "convert -size " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + " xc:'rgb(200,30,30)' '" + jpeg + "'";
        int status = -1;
        pdf_readers::Run(make, &status);
        ASSERT_EQ(status, 0);
        CPDFInterface pdf;
        const std::string path = Path("picture" + std::to_string(c.width) + ".pdf");
        ASSERT_TRUE(WriteOnePage(pdf, path, [&](CPDFInterface& p, platform::PdfContent* content) {
            EXPECT_TRUE(
                p.DrawImage(jpeg.c_str(), content, 10, 500, platform::PdfImageBox{100, 100, true}));
        }));
        const std::vector<ImageRow> images = ReadImages(path);
        ASSERT_EQ(images.size(), 1u);
        // The encoding shows that the data stayed JPEG, and the width that the picture kept its
        // own pixels instead of being resampled to the drawn size.
        EXPECT_EQ(images[0].encoding, "jpeg");
        EXPECT_EQ(images[0].width, c.width);
        EXPECT_EQ(images[0].x_ppi, c.ppi);
        EXPECT_EQ(images[0].y_ppi, c.ppi);
        // Drawn from the lower left corner at (10, 500).
        const Raster page = Render(path, 1, 72);
        ASSERT_TRUE(page.ok());
        // Turns the resolution back into the drawn size: 400 * 72 / 288 is 100 points.
        const double drawn_w = c.width * 72.0 / c.ppi;
        const double drawn_h = c.height * 72.0 / c.ppi;
        const uint8_t* inside =
            page.At(static_cast<int>(10 + drawn_w / 2), static_cast<int>(842 - 500 - drawn_h / 2));
        // The compression is lossy, so the red of 200, 30, 30 is checked with wide limits and not
        // exactly.
        EXPECT_GT(inside[0], 150);
        EXPECT_LT(inside[1], 80);
        // Two points right of the picture the page must be white. For the tall picture that is x =
        // 37, which would be red if it had been stretched to the width of the box.
        const uint8_t* right =
            page.At(static_cast<int>(10 + drawn_w + 2), static_cast<int>(842 - 500 - drawn_h / 2));
        EXPECT_EQ(right[1], 255);
        std::string report;
        EXPECT_TRUE(CheckStructure(path, &report)) << report;
    }
}

TEST_F(PdfInterfaceTest, ImageThatIsNotAJpegIsRefused) {
    const std::string fake = Path("fake.jpg");
    std::ofstream(fake) << "not a picture";
    CPDFInterface pdf;
    const std::string path = Path("fake.pdf");
    ASSERT_TRUE(WriteOnePage(pdf, path, [&](CPDFInterface& p, platform::PdfContent* content) {
        // The name ends in .jpg, so the refusal must come from the content; the second call covers
        // a file that does not exist.
        EXPECT_FALSE(
            p.DrawImage(fake.c_str(), content, 10, 10, platform::PdfImageBox{50, 50, true}));
        EXPECT_FALSE(p.DrawImage(Path("missing.jpg").c_str(), content, 10, 10,
                                 platform::PdfImageBox{50, 50, true}));
        // A refused image must leave the page content usable, and the structure check below shows
        // that nothing half written stayed behind.
        EXPECT_TRUE(p.WriteText("still writing", content, 10, 100));
    }));
    std::string report;
    EXPECT_TRUE(CheckStructure(path, &report)) << report;
    EXPECT_NE(ReadText(path).find("still writing"), std::string::npos);
}

TEST_F(PdfInterfaceTest, TextMeasuresAreTheFreeTypeGlyphBoxAtTheWholeSize) {
    // The folder holds this one font only, so the current font is known and the figures for
    // Liberation Sans below apply.
    CPDFInterface pdf(FontFolder("fonts", {kSans}).c_str());
    ASSERT_NE(pdf.GetCurrentFont(), nullptr);
    const std::string file = pdf.GetCurrentFont()->path();
    // The texts cover a blank at the end, descenders, letters outside ASCII, a repeated glyph,
    // which shows the advance, and a lone blank without outline.
    const char* texts[] = {"(Not) ", "Hello, World", "gjpqy", kAccented, "WW", " "};
    // 10.9 is the size that matters for the cut: the expected value is computed with 10, so
    // measuring at 10.9 or at 11 would fail.
    const double sizes[] = {8, 10, 10.9, 16};
    for (double size : sizes) {
        ASSERT_TRUE(pdf.SetFontSize(size));
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            const FreeTypeMeasures expected =
                MeasureWithFreeType(file, text, static_cast<long>(size));
            const platform::PdfTextMeasures measured = pdf.MeasureText(text);
            EXPECT_NEAR(measured.width, expected.width, 1e-9);
            EXPECT_NEAR(measured.height, expected.height, 1e-9);
        }
    }
    // The cap height of Liberation Sans is 1409 of 2048 units.
    ASSERT_TRUE(pdf.SetFontSize(20));
    // That is 13.76 points. The letter H stands on the baseline, so its box is as high as the
    // capitals.
    EXPECT_NEAR(pdf.MeasureText("H").height, 1409.0 * 20 / 2048, 1e-9);
    EXPECT_EQ(pdf.MeasureText("").width, 0.0);
    // Underline metrics and the face's height in font units.
    const platform::PdfFontFace& face = *pdf.GetCurrentFont();
    EXPECT_EQ(face.units_per_em(), 2048);
    EXPECT_GT(face.underline_thickness(), 0);
    // The position counts from the baseline with y upwards, so an underline lies at a negative
    // value.
    EXPECT_LT(face.underline_position(), 0);
    EXPECT_GT(face.height(), face.units_per_em());
}

TEST_F(PdfInterfaceTest, EmptyFontFolderLeavesNoFontAndTextIsRefused) {
    CPDFInterface pdf(FontFolder("empty", {}).c_str());
    EXPECT_EQ(pdf.GetCurrentFont(), nullptr);
    EXPECT_TRUE(pdf.GetDefaultFontPath().IsEmpty());
    // Measuring without a font gives 0 instead of failing, so callers cannot tell it from an empty
    // text by the height.
    EXPECT_EQ(pdf.MeasureText("x").height, 0.0);
    const std::string path = Path("nofont.pdf");
    ASSERT_TRUE(WriteOnePage(pdf, path, [](CPDFInterface& p, platform::PdfContent* content) {
        EXPECT_FALSE(p.WriteText("lost", content, 10, 10));
        EXPECT_FALSE(p.SelectFontByName("Liberation Sans"));
        // Lines need no font, so the document can still be drawn in and closed.
        EXPECT_TRUE(p.DrawLine(0, 0, 10, 10, 0, 1, content));
    }));
    std::string report;
    EXPECT_TRUE(CheckStructure(path, &report)) << report;
    EXPECT_TRUE(ReadFonts(path).empty());
}

TEST_F(PdfInterfaceTest, RefusalsWithoutPageContentOrValidSize) {
    CPDFInterface pdf;
    // No page yet: an all-zero media box, no content.
    const platform::PdfRectangle none = pdf.GetPageMediaBox();
    EXPECT_EQ(none.left, 0.0);
    EXPECT_EQ(none.bottom, 0.0);
    EXPECT_EQ(none.right, 0.0);
    EXPECT_EQ(none.top, 0.0);
    // Size and content belong to a page and a page to an open document, so all three calls are
    // refused here.
    EXPECT_FALSE(pdf.SetPageA4());
    EXPECT_EQ(pdf.StartPageContent(), nullptr);
    EXPECT_EQ(pdf.CreatePage(), nullptr);  // no document open
    // Sizes not above 0 are refused and change nothing.
    for (double size : {0.0, -1.0, std::nan("")}) {
        EXPECT_FALSE(pdf.SetFontSize(size)) << size;
        // 12 is the size a new object starts with. NaN must be refused too, though it compares
        // false with everything, so a mere test for "0 or less" would let it through.
        EXPECT_EQ(pdf.TextOptions.FontSize, 12.0);
    }
    EXPECT_FALSE(pdf.WriteText("x", nullptr, 0, 0));
    EXPECT_FALSE(pdf.DrawLine(0, 0, 1, 1, 0, 1, nullptr));
    EXPECT_FALSE(pdf.DrawRectangle(0, 0, 1, 1, 0, 1, nullptr, true));
    EXPECT_FALSE(pdf.DrawCircle(0, 0, 1, 0, 1, nullptr, true));
    EXPECT_FALSE(pdf.OpenPDF(""));
    EXPECT_FALSE(pdf.ClosePDF());  // nothing open
    // A page's media box reads back once set.
    ASSERT_TRUE(pdf.OpenPDF(Path("box.pdf").c_str()));
    ASSERT_NE(pdf.CreatePage(), nullptr);
    ASSERT_TRUE(pdf.SetPageMediaBox(0, 0, 300, 400));
    EXPECT_EQ(pdf.GetPageMediaBox().right, 300.0);
    EXPECT_EQ(pdf.GetPageMediaBox().top, 400.0);
    // The page was not passed to WritePage, yet closing succeeds and pdfinfo reads its size from
    // the file.
    EXPECT_TRUE(pdf.ClosePDF());
    EXPECT_EQ(pdf.GetCurrentPage(), nullptr);
    // Closing drops the current font as well as the page, so a pointer taken before must not be
    // expected to be current afterwards.
    EXPECT_EQ(pdf.GetCurrentFont(), nullptr);
    EXPECT_EQ(ReadInfo(Path("box.pdf")).page_size.rfind("300 x 400 pts", 0), 0u);
}

TEST_F(PdfInterfaceTest, MissingFoldersOfThePathAreCreated) {
    CPDFInterface pdf;
    // None of the three folders exists yet; OpenPDF has to create them, or WriteOnePage already
    // fails at its first step.
    const std::string path = Path("a/b/c/made.pdf");
    ASSERT_TRUE(WriteOnePage(pdf, path, [](CPDFInterface& p, platform::PdfContent* content) {
        EXPECT_TRUE(p.WriteText("made", content, 10, 800));
    }));
    EXPECT_EQ(ReadInfo(path).pages, 1);
}

TEST_F(PdfInterfaceTest, UnwritablePathsAndBrokenFontsFailWithoutExceptions) {
    CPDFInterface pdf;
    // A file where a folder should be, a folder where the file should be, and
    // a place no user may write.
    std::ofstream(Path("plain")) << "x";
    fs::create_directories(Path("folder.pdf"));
    for (const std::string& path :
         {Path("plain/inside.pdf"), Path("folder.pdf"), std::string("/proc/korvane.pdf")}) {
        EXPECT_FALSE(pdf.OpenPDF(path.c_str())) << path;
        // A failed open must not leave a document half open. The same object goes on to the next
        // path and later writes a complete file.
        EXPECT_EQ(pdf.CreatePage(), nullptr);
    }
    // Files that are no fonts.
    std::ofstream(Path("garbage.ttf")) << std::string(4096, 'g');
    // Opening it succeeds, so the refusal has to come from reading the content; the next two calls
    // fail on the path itself.
    EXPECT_EQ(pdf.LoadFontFile(Path("garbage.ttf").c_str()), nullptr);
    EXPECT_EQ(pdf.LoadFontFile(Path("missing.ttf").c_str()), nullptr);
    EXPECT_EQ(pdf.LoadFontFile(""), nullptr);

    // A font file that is gone when the document embeds it: the write is
    // refused and the document stays sound.
    fs::copy_file(kSans, Path("vanishing.ttf"));
    platform::PdfFontFace* vanishing = pdf.LoadFontFile(Path("vanishing.ttf").c_str());
    ASSERT_NE(vanishing, nullptr);
    // Removed only after loading: the face object stays valid while its file is gone.
    fs::remove(Path("vanishing.ttf"));
    const std::string path = Path("vanishing.pdf");
    ASSERT_TRUE(WriteOnePage(pdf, path, [&](CPDFInterface& p, platform::PdfContent* content) {
        // The face is passed directly, so the current font plays no part in this refusal.
        EXPECT_FALSE(content->DrawText(*vanishing, 12, 0, 0, 0, 10, 800, "lost"));
        // Makes sure that WriteText has a font whose file still exists.
        p.LoadDefaultFont();
        EXPECT_TRUE(p.WriteText("kept", content, 10, 780));
    }));
    std::string report;
    EXPECT_TRUE(CheckStructure(path, &report)) << report;
    EXPECT_NE(ReadText(path).find("kept"), std::string::npos);
}

// The PDF layer's own rules: picture fitting, UTF-8 decoding, the font
// catalog of a folder, and misuse of pages and contents answered with false
// rather than a crash or an exception.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/pdf/font_catalog.h"
#include "platform/pdf/pdf_content.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_font_face.h"
#include "platform/pdf/pdf_geometry.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

const char kSans[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// A folder for one test, removed with its contents when the object goes out of scope; the random
// suffix keeps concurrent runs apart.
class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("korvane_pdf_layer_" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

}  // namespace

TEST(PdfImageFit, ScaleKeepsProportionsAndShrinksOnlyWhenAsked) {
    struct Case {
        double w, h;
        PdfImageBox box;
        double scale;
    };
    const Case cases[] = {
        {400, 200, {100, 100, true}, 0.25},  // width decides
        {100, 400, {100, 100, true}, 0.25},  // height decides
        {40, 20, {100, 100, true}, 1.0},     // fits: one pixel per point
        {40, 20, {100, 100, false}, 2.5},    // grows when always fitted
        {100, 100, {100, 100, true}, 1.0},   // exactly the box
        {2300, 1150, {575, 297.5, true}, 0.25}, {0, 20, {100, 100, true}, 0.0},
        {20, 20, {0, 100, true}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FitImageScale(c.w, c.h, c.box), c.scale) << c.w << "x" << c.h;
    }
}

// A rejected sequence costs one byte and decoding resumes at the next, so the number of
// replacement characters shows where it resumed. C0 AF decodes to 0x2F, below the least value 0x80
// for two bytes, so C0 and then the stray AF give one each; ED A0 80 decodes to 0xD800 and gives
// three.
TEST(PdfUtf8, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string text;
        std::u32string code_points;
    };
    const Case cases[] = {
        {"abc", U"abc"},
        {"Zo\xC3\xAB", U"Zo\u00EB"},
        {"\xE2\x80\x93", U"\u2013"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xFFx", U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.text), c.code_points) << c.text;
    }
}

TEST(PdfFontCatalog, FolderCatalogListsItsTrueTypeAndOpenTypeFilesOnly) {
    TempFolder folder;
    fs::copy_file(kSans, folder / "Sans.TTF");
    fs::copy_file(kSans, folder / "sans-copy.ttf");
    std::ofstream(folder / "readme.txt") << "not a font";
    // The right extension with no font inside: the listing must look past the name.
    std::ofstream(folder / "broken.ttf") << std::string(1000, 'x');
    std::unique_ptr<FontCatalog> catalog = FontCatalog::OpenFolder(folder.str());
    ASSERT_NE(catalog, nullptr);
    std::vector<std::string> files = catalog->ListFontFiles();
    // Sorted so that the listing order does not matter; capital S comes before small s, hence the
    // expected order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{folder / "Sans.TTF", folder / "sans-copy.ttf"}));
    EXPECT_EQ(catalog->FindFamilyFile("Liberation Sans"), folder / "Sans.TTF");
    EXPECT_EQ(catalog->FindFamilyFile("Carlito"), "");
    // Only the regular face is here, yet asking for a styled one must still yield a file.
    EXPECT_FALSE(catalog->MatchFontFile("Liberation Sans", true, false).empty());

    std::unique_ptr<FontCatalog> missing = FontCatalog::OpenFolder(folder / "missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->ListFontFiles().empty());
    EXPECT_EQ(missing->MatchFontFile("Liberation Sans", false, false), "");
}

TEST(PdfFontCatalog, SystemCatalogAddsTheWineFonts) {
    std::unique_ptr<FontCatalog> catalog = FontCatalog::OpenSystem();
    ASSERT_NE(catalog, nullptr);
    const std::vector<std::string> files = catalog->ListFontFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), kSans), files.end());
    // Checked only where this font is installed, so the test also passes without it.
    if (fs::exists(std::string(FontCatalog::WineFontFolder()) + "/tahoma.ttf")) {
        EXPECT_NE(std::find(files.begin(), files.end(),
                            std::string(FontCatalog::WineFontFolder()) + "/tahoma.ttf"),
                  files.end());
    }
    // Arial must resolve to the Liberation Sans face with both styles; only the file name is
    // compared, so its folder may differ.
    EXPECT_EQ(fs::path(catalog->MatchFontFile("Arial", true, true)).filename(),
              "LiberationSans-BoldItalic.ttf");
}

// Takes a document from before Open to after Close and tries calls out of order on the way. Other
// programs then read the files back, so pdftotext and qpdf must be installed.
TEST(PdfDocumentMisuse, PagesAndContentsAfterTheirEndAreRefused) {
    TempFolder folder;
    std::unique_ptr<PdfFontFace> face = PdfFontFace::Open(kSans);
    ASSERT_NE(face, nullptr);
    PdfDocument document;
    EXPECT_EQ(document.CreatePage(), nullptr);
    ASSERT_TRUE(document.Open(folder / "misuse.pdf"));
    // Refused before any file is made; the open document stays as it was.
    EXPECT_FALSE(document.Open(folder / "again.pdf"));
    PdfPage* page = document.CreatePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(document.SetMediaBox(page, PdfRectangle{0, 0, 595, 842}));
    PdfContent* content = document.StartContent(page);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(document.StartContent(page), content);  // made once
    EXPECT_TRUE(content->DrawText(*face, 12, 0, 0, 0, 10, 800, "first"));
    EXPECT_FALSE(content->DrawText(*face, 0, 0, 0, 0, 10, 800, "no size"));
    EXPECT_TRUE(document.EndContent(content));
    // The content is already destroyed here; EndContent may compare its address but not follow it.
    EXPECT_FALSE(document.EndContent(content));
    EXPECT_EQ(document.StartContent(page), nullptr);  // ended for good
    EXPECT_TRUE(document.WritePage(page));
    // The page has left the document's list, so the lookup by address fails.
    EXPECT_FALSE(document.WritePage(page));
    // A page left open is written, with its content, by Close.
    PdfPage* open_page = document.CreatePage();
    ASSERT_TRUE(document.SetMediaBox(open_page, PdfRectangle{0, 0, 595, 842}));
    PdfContent* open_content = document.StartContent(open_page);
    ASSERT_NE(open_content, nullptr);
    EXPECT_TRUE(open_content->DrawText(*face, 12, 0, 0, 0, 10, 800, "second"));
    // Ends open_content itself, so that pointer and open_page are dead from here on.
    EXPECT_TRUE(document.Close());
    EXPECT_FALSE(document.Close());
    EXPECT_EQ(document.CreatePage(), nullptr);
    const std::string text_file = folder / "misuse.txt";
    // Reading the text back with another program shows that both pages reached the file, the one
    // given to WritePage and the one left to Close.
    ASSERT_EQ(
        std::system(("pdftotext '" + (folder / "misuse.pdf") + "' '" + text_file + "'").c_str()),
        0);
    std::ifstream in(text_file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("first"), std::string::npos);
    EXPECT_NE(text.find("second"), std::string::npos);

    // A document dropped with a page still open closes it on the way out.
    {
        PdfDocument dropped;
        ASSERT_TRUE(dropped.Open(folder / "dropped.pdf"));
        PdfPage* dropped_page = dropped.CreatePage();
        ASSERT_TRUE(dropped.SetMediaBox(dropped_page, PdfRectangle{0, 0, 595, 842}));
        PdfContent* dropped_content = dropped.StartContent(dropped_page);
        ASSERT_NE(dropped_content, nullptr);
        EXPECT_TRUE(dropped_content->DrawText(*face, 12, 0, 0, 0, 10, 800, "dropped"));
    }
    // The inner scope has ended, so the destructor has closed the file; qpdf exits with 0 only
    // when it finds neither errors nor warnings.
    EXPECT_EQ(std::system(("qpdf --check '" + (folder / "dropped.pdf") + "' >/dev/null").c_str()),
              0);

    // The font's measures stay usable without any document.
    EXPECT_GT(face->MeasureText("first", 12).width, 0.0);
    EXPECT_EQ(PdfFontFace::Open(""), nullptr);
    EXPECT_EQ(PdfFontFace::Open(folder / "misuse.pdf"), nullptr);
}

TEST(PdfFontFaceKinds, OnlyTrueTypeOutlinesAreTaken) {
    EXPECT_NE(PdfFontFace::Open(kSans), nullptr);
    // CFF outlines would be embedded under the TrueType font file type.
    const char kCff[] = "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf";
    if (!fs::exists(kCff)) {
        GTEST_SKIP() << "no OpenType font with CFF outlines installed";
    }
    // FreeType can load such a file, but it has no glyf table, which Open requires.
    EXPECT_EQ(PdfFontFace::Open(kCff), nullptr);
}

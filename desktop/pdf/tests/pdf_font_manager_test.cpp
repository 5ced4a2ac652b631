// The font manager: files recorded by the CRC-64 of their content, faces
// found through fontconfig and accepted only when their file is recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/pdf/pdf_interface.h"
#include "foundation/storage/checksum.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "pdf_test_folder.h"

namespace fs = std::filesystem;

namespace {

// Only the file's name is compared, so the folder a font lies in does not matter; "(none)" makes a
// missing face comparable as well.
std::string FileName(const platform::PdfFontFace* face) {
    return face == nullptr ? std::string("(none)") : fs::path(face->path()).filename().string();
}

CPDFFontDescription Face(const char* name, int32_t weight, bool italic) {
    CPDFFontDescription description;
    description.FaceName = name;
    description.Weight = weight;
    description.Italic = italic ? 1 : 0;
    return description;
}

}  // namespace

class PdfFontManagerTest : public PdfTestFolder {};

TEST_F(PdfFontManagerTest, ChecksumIsTheCrc64OfTheWholeFile) {
    std::ifstream in(kSans, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    // The cast brings the returned value to the unsigned type of Crc64; failures are reported as
    // -1, as checked at the end of this test.
    const uint64_t expected = Crc64(bytes.data(), bytes.size(), ~0ULL, false);
    EXPECT_EQ(static_cast<uint64_t>(CPDFFontManager::ComputeFileChecksum(kSans)), expected);
    // A file larger than one 10,240,000-byte chunk is checksummed across
    // chunks the same as in one piece.
    std::string large(10240000 + 12345, '\0');
    // The multiple of 7 alone would repeat every 256 bytes and make both chunks begin alike. The
    // shifted term tells them apart: byte 0 is 0, while byte 10,240,000 is 1250 cut to 8 bits,
    // 226.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + (i >> 13));
    // The unnamed stream is closed at the end of the statement, so the file is complete before it
    // is checksummed.
    std::ofstream(Path("large.bin"), std::ios::binary) << large;
    EXPECT_EQ(
        static_cast<uint64_t>(CPDFFontManager::ComputeFileChecksum(Path("large.bin").c_str())),
        Crc64(large.data(), large.size(), ~0ULL, false));
    std::ofstream(Path("empty.ttf")).close();
    EXPECT_EQ(CPDFFontManager::ComputeFileChecksum(Path("empty.ttf").c_str()), -1);
    EXPECT_EQ(CPDFFontManager::ComputeFileChecksum(Path("missing.ttf").c_str()), -1);
    EXPECT_EQ(CPDFFontManager::ComputeFileChecksum(""), -1);
}

TEST_F(PdfFontManagerTest, IdenticalFilesAreRecordedOnce) {
    // Three of the four files have the content of the regular face and one that of the bold face,
    // so two records are expected.
    CPDFInterface pdf(FontFolder("fonts", {kSans, std::string(kSans) + "=Copy Of Sans.ttf",
                                           kSansBold, std::string(kSans) + "=notes.txt"})
                          .c_str());
    CPDFFontManager& fonts = pdf.GetFontManager();
    EXPECT_TRUE(fonts.LoadFontFolder());
    EXPECT_EQ(fonts.GetFontFileCount(), 2u);
    // Loading again starts afresh.
    EXPECT_TRUE(fonts.LoadFontFolder());
    // Still 2 and not 4: the second load does not add to the records of the first.
    EXPECT_EQ(fonts.GetFontFileCount(), 2u);
}

TEST_F(PdfFontManagerTest, FacesAreRecordedUnderTheirStyledNames) {
    CPDFInterface pdf;
    CPDFFontManager& fonts = pdf.GetFontManager();
    ASSERT_TRUE(fonts.LoadFontFolder());
    struct Case {
        int32_t weight;
        bool italic;
        const char* key;
        const char* file;
    };
    // Arial is asked for, but fontconfig answers with the metric-compatible Liberation files, so
    // the test needs those installed. The key keeps the name that was asked for, not that of the
    // file found. The last row pins the limit of the weight: 400 is regular, 401 is already bold.
    const Case cases[] = {
        {700, false, "Arial Bold", "LiberationSans-Bold.ttf"},
        {400, true, "Arial Italic", "LiberationSans-Italic.ttf"},
        {700, true, "Arial Bold Italic", "LiberationSans-BoldItalic.ttf"},
        {400, false, "Arial", "LiberationSans-Regular.ttf"},
        {401, false, "Arial Bold", "LiberationSans-Bold.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        platform::PdfFontFace* face = fonts.LoadFontForFace(Face("Arial", c.weight, c.italic));
        EXPECT_EQ(FileName(face), c.file);
        // The lookup by hash must give the very same face object, not an equal one.
        EXPECT_EQ(fonts.FindFontByFaceHash(CBrixString(c.key).GetHash()), face);
    }
    // A UTF-16 face name is recorded under the same key.
    EXPECT_EQ(CPDFFontManager::FaceKeyHash(CBrixString(u"Arial"), true, false),
              CBrixString("Arial Bold").GetHash());
}

TEST_F(PdfFontManagerTest, KeysSelectFontsForWriting) {
    CPDFInterface pdf;
    CPDFFontManager& fonts = pdf.GetFontManager();
    // Nothing is looked up before the folder is loaded.
    EXPECT_FALSE(fonts.AddFontForFace(Face("Carlito", 400, false), 1));
    // A null result here comes from the missing folder load, since the same face is found further
    // down once the folder is loaded.
    EXPECT_EQ(fonts.LoadFontForFace(Face("Carlito", 400, false)), nullptr);
    ASSERT_TRUE(fonts.LoadFontFolder());
    EXPECT_TRUE(fonts.AddFontForFace(Face("Carlito", 400, false), 1));
    EXPECT_TRUE(fonts.AddFontForFace(Face("DejaVu Sans", 700, false), 2));
    EXPECT_FALSE(fonts.AddFontForFace(Face("Liberation Serif", 400, false), 2));  // key taken
    // An empty face name is refused and leaves key 3 unused, which the lookup of key 3 below
    // confirms.
    EXPECT_FALSE(fonts.AddFontForFace(Face("", 400, false), 3));
    EXPECT_EQ(FileName(fonts.FindFont(1)), "Carlito-Regular.ttf");
    EXPECT_EQ(FileName(fonts.FindFont(2)), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(fonts.FindFont(3), nullptr);

    const std::string path = Path("keys.pdf");
    ASSERT_TRUE(pdf.OpenPDF(path.c_str()));
    platform::PdfPage* page = pdf.CreatePage();
    pdf.SetPageA4();
    platform::PdfContent* content = pdf.StartPageContent();
    // Text is written in the font selected at that moment, so the three lines use three faces
    // within one page content.
    ASSERT_TRUE(pdf.SelectFont(1));
    EXPECT_TRUE(pdf.WriteText("Carlito line", content, 10, 800));
    ASSERT_TRUE(pdf.SelectFont(2));
    EXPECT_TRUE(pdf.WriteText("DejaVu bold line", content, 10, 780));
    EXPECT_FALSE(pdf.SelectFont(99));
    EXPECT_EQ(FileName(pdf.GetCurrentFont()), "DejaVuSans-Bold.ttf");  // unchanged
    // Selecting by name needs no key; this face was refused for key 2 above and is still
    // available.
    ASSERT_TRUE(pdf.SelectFontByName("Liberation Serif"));
    EXPECT_TRUE(pdf.WriteText("Serif line", content, 10, 760));
    // The page content is not ended explicitly; WritePage must succeed nevertheless.
    ASSERT_TRUE(pdf.WritePage(page));
    // The document has to be closed before the tools below can read a finished file.
    ASSERT_TRUE(pdf.ClosePDF());

    std::vector<std::string> names;
    for (const pdf_readers::FontRow& row : pdf_readers::ReadFonts(path)) {
        EXPECT_TRUE(row.embedded) << row.name;
        names.push_back(row.name);
    }
    // The order in which the fonts are listed is not part of the check.
    std::sort(names.begin(), names.end());
    // The list is exact: a face that no text was written in would fail it if it were embedded, and
    // so would a name with a subset tag before it.
    EXPECT_EQ(names, (std::vector<std::string>{"Carlito", "DejaVuSans-Bold", "LiberationSerif"}));
    const std::string text = pdf_readers::ReadText(path);
    for (const char* line : {"Carlito line", "DejaVu bold line", "Serif line"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(PdfFontManagerTest, SettingAKeyReplacesWhatAnEarlierDocumentLeftThere) {
    // Each document numbers its fonts from 0: the second one's font 0 must
    // not be written in the first one's face.
    CPDFInterface pdf;
    CPDFFontManager& fonts = pdf.GetFontManager();
    ASSERT_TRUE(fonts.LoadFontFolder());
    EXPECT_TRUE(fonts.SetFontForFace(Face("Carlito", 400, false), 0));
    // Unlike AddFontForFace, which refuses a taken key, SetFontForFace succeeds on one and puts
    // the new face there.
    EXPECT_TRUE(fonts.SetFontForFace(Face("DejaVu Sans", 700, false), 0));
    EXPECT_EQ(FileName(fonts.FindFont(0)), "DejaVuSans-Bold.ttf");
    // A face that cannot be found leaves the key empty rather than stale.
    EXPECT_FALSE(fonts.SetFontForFace(Face("", 400, false), 0));
    EXPECT_EQ(fonts.FindFont(0), nullptr);
}

TEST_F(PdfFontManagerTest, AFaceWhoseFileIsNotRecordedIsNotFound) {
    // The folder holds only the bold face: fontconfig's choice for the
    // regular face is that same file, which is recorded, so it is found;
    // nothing is found in an empty folder.
    CPDFInterface bold_only(FontFolder("bold", {kSansBold}).c_str());
    ASSERT_TRUE(bold_only.GetFontManager().LoadFontFolder());
    EXPECT_EQ(FileName(bold_only.GetFontManager().FindFontByName("Liberation Sans")),
              "LiberationSans-Bold.ttf");
    // A folder without fonts makes the load itself return false; later lookups then give null and
    // the selection by name is refused.
    CPDFInterface empty(FontFolder("empty", {}).c_str());
    EXPECT_FALSE(empty.GetFontManager().LoadFontFolder());
    EXPECT_EQ(empty.GetFontManager().FindFontByName("Liberation Sans"), nullptr);
    EXPECT_FALSE(empty.SelectFontByName("Liberation Sans"));
}

TEST_F(PdfFontManagerTest, DefaultFontIsTheFirstDefaultFamilyPresent) {
    struct Case {
        std::vector<std::string> files;
        const char* expected;
    };
    // Together the rows fix an order of preference: Carlito before Liberation Sans before
    // Liberation Serif. In the third row only the bold Sans lies beside Serif, and Serif is
    // expected. A folder with nothing but the Mono face yields no default font, although it holds
    // a valid file.
    const Case cases[] = {
        {{"/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf", kSans}, "Carlito-Regular.ttf"},
        {{kSans, "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"},
         "LiberationSans-Regular.ttf"},
        {{"/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", kSansBold},
         "LiberationSerif-Regular.ttf"},
        {{"/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"}, "(none)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a folder of its own, so fonts of an earlier row cannot be
        // picked up by a later one.
        CPDFInterface pdf(FontFolder("set" + std::to_string(n++), c.files).c_str());
        // The default font is already chosen after construction; no call to LoadFontFolder is
        // needed for it.
        EXPECT_EQ(FileName(pdf.GetCurrentFont()), c.expected);
    }
}

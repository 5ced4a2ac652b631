#pragma once

// Independent readers of the PDF files the tests write: poppler's command
// line tools and qpdf, run as programs, their output parsed here. FreeType,
// used directly, gives the expected text measures.

#include <cstdint>
#include <string>
#include <vector>

namespace pdf_readers {

// Runs a shell command; its standard output and error are returned, the
// exit status (0 success) goes to *status.
std::string Run(const std::string& command, int* status);

struct Info {
    int pages = 0;
    std::string version;    // "1.7"
    std::string page_size;  // "595 x 842 pts (A4)"
    bool encrypted = true;
};
Info ReadInfo(const std::string& pdf);

struct FontRow {
    std::string name;
    std::string type;      // "CID TrueType"
    std::string encoding;  // "Identity-H"
    bool embedded = false;
    bool unicode = false;  // has a ToUnicode map
};
std::vector<FontRow> ReadFonts(const std::string& pdf);

struct ImageRow {
    int page = 0;
    int width = 0;
    int height = 0;
    std::string encoding;  // "jpeg" for DCT
    int x_ppi = 0;
    int y_ppi = 0;
};
std::vector<ImageRow> ReadImages(const std::string& pdf);

// pdftotext of one page (1-based), or of all with page 0.
std::string ReadText(const std::string& pdf, int page = 0);

struct Word {
    int page = 0;
    double x_min = 0;  // from the left edge
    double y_min = 0;  // from the top edge
    double x_max = 0;
    double y_max = 0;
    std::string text;
};
std::vector<Word> ReadWords(const std::string& pdf);

// qpdf --check passes.
bool CheckStructure(const std::string& pdf, std::string* report);
// The /Filter of every content stream of every page, as qpdf shows them.
std::vector<std::string> ContentStreamFilters(const std::string& pdf);

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool ok() const { return width > 0; }
    // Pixel (x, y) counted from the top left.
    const uint8_t* At(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};
// One page rendered by pdftoppm without antialiasing of vectors or text.
Raster Render(const std::string& pdf, int page, int dpi);

// The glyph box height and width of a UTF-8 text in a font file at a size,
// computed with FreeType: the union of the glyphs' control boxes, each at
// the pen position of the advances before it.
struct FreeTypeMeasures {
    double width = 0;
    double height = 0;
};
FreeTypeMeasures MeasureWithFreeType(const std::string& font_file, const std::string& utf8,
                                     long size);

}  // namespace pdf_readers

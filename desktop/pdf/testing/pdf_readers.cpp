/*
 * Runs poppler's tools and qpdf through the shell, catches what they print in a scratch file and
 * picks fields out of that text by position or prefix. The readers quote the PDF's path, pass the
 * command to Run and walk its output line by line. Error messages land in the same text as the
 * results, so the table readers skip rows with too few fields and ReadInfo keeps its defaults for
 * lines it does not find. Render takes its result from a picture file the tool leaves behind, and
 * MeasureWithFreeType starts no program but loads the font in this process.
 */
#include "desktop/pdf/testing/pdf_readers.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace pdf_readers {

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Inside single quotes the shell has no escape, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path ScratchPath(const std::string& suffix) {
    // Seeded once per process; each call draws a new number, so nested or repeated runs, also of
    // test programs running side by side, do not share a name. Only the name is made here, not the
    // file.
    static std::mt19937_64 random{std::random_device{}()};
    return fs::temp_directory_path() / ("korvane_pdf_reader_" + std::to_string(random()) + suffix);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A last line without a newline still counts; an empty text gives no lines.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Unescape(std::string text) {
    // The ampersand must come last: "&amp;lt;" stands for the text "&lt;", and decoding "&amp;"
    // first would turn it into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        // The search goes on behind the character just put in, so an "&" that was decoded is not
        // read as the start of another entity: "&amp;amp;" ends as "&amp;".
        for (size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::string(entity).size(), plain);
        }
    }
    return text;
}

}  // namespace

std::string Run(const std::string& command, int* status) {
    const fs::path output = ScratchPath(".out");
    // Standard output is redirected first and error then joined to it, so both reach the file. The
    // result is the raw value of std::system, which callers compare with 0 only.
    const int result = std::system((command + " >" + Quote(output.string()) + " 2>&1").c_str());
    if (status != nullptr) {
        *status = result;
    }
    std::string text = ReadFile(output);
    fs::remove(output);
    return text;
}

Info ReadInfo(const std::string& pdf) {
    // Values whose line is missing keep their defaults, so after a failed pdfinfo the document has
    // 0 pages and still counts as encrypted.
    Info info;
    for (const std::string& line : Lines(Run("pdfinfo " + Quote(pdf), nullptr))) {
        // Gives the text behind "key:" without its leading blanks, or an empty string when the
        // line does not begin with that key.
        auto value = [&](const char* key) -> std::string {
            std::string prefix = std::string(key) + ":";
            if (line.rfind(prefix, 0) != 0) {
                return std::string();
            }
            std::string rest = line.substr(prefix.size());
            rest.erase(0, rest.find_first_not_of(' '));
            return rest;
        };
        if (!value("Pages").empty())
            info.pages = std::stoi(value("Pages"));
        if (!value("PDF version").empty())
            info.version = value("PDF version");
        if (!value("Page size").empty())
            info.page_size = value("Page size");
        // For an encrypted file pdfinfo prints more than a plain yes, so everything other than
        // exactly "no" counts as encrypted.
        if (!value("Encrypted").empty())
            info.encrypted = value("Encrypted") != "no";
    }
    return info;
}

std::vector<FontRow> ReadFonts(const std::string& pdf) {
    // name type... encoding emb sub uni object-id: the three flags and the
    // object id are the last five fields; the encoding the one before.
    std::vector<FontRow> rows;
    std::vector<std::string> lines = Lines(Run("pdffonts " + Quote(pdf), nullptr));
    // The first two lines are the column titles and a rule of dashes.
    for (size_t i = 2; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::vector<std::string> fields;
        for (std::string field; in >> field;)
            fields.push_back(field);
        // Eight is the least a row can have: name, one word of type, encoding, three flags and the
        // two numbers of the object id.
        if (fields.size() < 8)
            continue;
        const size_t n = fields.size();
        FontRow row;
        row.name = fields[0];
        row.embedded = fields[n - 5] == "yes";
        row.unicode = fields[n - 3] == "yes";
        row.encoding = fields[n - 6];
        // The type may hold blanks, so it is whatever lies between the name and the encoding. With
        // nine fields k runs over 1 and 2, which joins "CID" and "TrueType" again.
        for (size_t k = 1; k + 6 < n; ++k) {
            row.type += (row.type.empty() ? "" : " ") + fields[k];
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<ImageRow> ReadImages(const std::string& pdf) {
    std::vector<ImageRow> rows;
    std::vector<std::string> lines = Lines(Run("pdfimages -list " + Quote(pdf), nullptr));
    for (size_t i = 2; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::vector<std::string> f;
        for (std::string field; in >> field;)
            f.push_back(field);
        // The last column used is the vertical resolution at index 13, hence at least 14 fields.
        if (f.size() < 14)
            continue;
        ImageRow row;
        row.page = std::stoi(f[0]);
        row.width = std::stoi(f[3]);
        row.height = std::stoi(f[4]);
        row.encoding = f[8];
        row.x_ppi = std::stoi(f[12]);
        row.y_ppi = std::stoi(f[13]);
        rows.push_back(row);
    }
    return rows;
}

std::string ReadText(const std::string& pdf, int page) {
    // Page 0 leaves out both limits, and pdftotext then reads the whole document. The "-" at the
    // end of the command sends the text to standard output, where Run collects it.
    std::string range =
        page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return Run("pdftotext -enc UTF-8" + range + " " + Quote(pdf) + " -", nullptr);
}

std::vector<Word> ReadWords(const std::string& pdf) {
    std::vector<Word> words;
    const std::string html = Run("pdftotext -enc UTF-8 -bbox " + Quote(pdf) + " -", nullptr);
    // <word xMin="a" yMin="b" xMax="c" yMax="d">text</word>, one a line.
    auto attribute = [](const std::string& line, const char* name) {
        const std::string key = std::string(name) + "=\"";
        const size_t at = line.find(key);
        // The number is read up to the closing quote, where std::stod stops; a missing attribute
        // counts as 0.
        return at == std::string::npos ? 0.0 : std::stod(line.substr(at + key.size()));
    };
    int page = 0;
    for (const std::string& line : Lines(html)) {
        if (line.find("<page ") != std::string::npos) {
            // The words carry no page number of their own; the page tags passed so far supply it,
            // counted from 1.
            ++page;
            continue;
        }
        const size_t open = line.find("<word ");
        const size_t text_start = line.find('>', open);
        const size_t close = line.find("</word>");
        if (open == std::string::npos || text_start == std::string::npos ||
            close == std::string::npos) {
            continue;
        }
        words.push_back(Word{page, attribute(line, "xMin"), attribute(line, "yMin"),
                             attribute(line, "xMax"), attribute(line, "yMax"),
                             Unescape(line.substr(text_start + 1, close - text_start - 1))});
    }
    return words;
}

bool CheckStructure(const std::string& pdf, std::string* report) {
    int status = -1;
    std::string output = Run("qpdf --check " + Quote(pdf), &status);
    if (report != nullptr) {
        *report = output;
    }
    // qpdf also ends with a status other than 0 when it has warnings only, so a file with warnings
    // does not pass.
    return status == 0;
}

std::vector<std::string> ContentStreamFilters(const std::string& pdf) {
    // qpdf --show-pages lists each page's content streams as "N 0 R" lines
    // under "content:"; --show-object prints a stream's dictionary.
    std::vector<std::string> filters;
    bool in_content = false;
    for (const std::string& line : Lines(Run("qpdf --show-pages " + Quote(pdf), nullptr))) {
        if (line.find("content:") != std::string::npos) {
            in_content = true;
            continue;
        }
        std::istringstream in(line);
        int object = 0;
        std::string generation, reference;
        // The list of a page's streams ends at the first line that is not a reference such as "12
        // 0 R"; references before the next "content:" are then ignored.
        if (!in_content || !(in >> object >> generation >> reference) || reference != "R") {
            in_content = false;
            continue;
        }
        const std::string dictionary =
            Run("qpdf --show-object=" + std::to_string(object) + " " + Quote(pdf), nullptr);
        const size_t at = dictionary.find("/Filter");
        if (at == std::string::npos) {
            filters.push_back("none");
            continue;
        }
        // Skips the seven characters of "/Filter" and takes the next word up to a blank, so
        // "/Filter /FlateDecode /Length 90" gives "/FlateDecode".
        std::istringstream rest(dictionary.substr(at + 7));
        std::string filter;
        rest >> filter;
        filters.push_back(filter);
    }
    return filters;
}

Raster Render(const std::string& pdf, int page, int dpi) {
    Raster raster;
    const fs::path base = ScratchPath("");
    int status = -1;
    // Without antialiasing edge pixels are not blended, so tests can compare exact colours. With
    // -singlefile the tool adds only ".ppm" to the base name and no page number.
    Run("pdftoppm -r " + std::to_string(dpi) + " -aa no -aaVector no -singlefile -f " +
            std::to_string(page) + " -l " + std::to_string(page) + " " + Quote(pdf) + " " +
            Quote(base.string()),
        &status);
    const fs::path ppm = base.string() + ".ppm";
    const std::string data = ReadFile(ppm);
    // Read and removed before the status is looked at, so a failed run leaves no picture behind
    // either.
    fs::remove(ppm);
    if (status != 0) {
        return raster;
    }
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic >> raster.width >> raster.height >> maxval;
    // Exactly one whitespace byte parts the header from the pixels. Skipping more could swallow
    // pixel bytes that happen to look like blanks.
    in.get();
    // Only binary PPM with a maximum of 255 has one byte per channel, which the three bytes per
    // pixel below rely on.
    if (magic != "P6" || maxval != 255) {
        return Raster{};
    }
    raster.rgb.resize(3 * static_cast<size_t>(raster.width) * raster.height);
    in.read(reinterpret_cast<char*>(raster.rgb.data()),
            static_cast<std::streamsize>(raster.rgb.size()));
    return raster;
}

FreeTypeMeasures MeasureWithFreeType(const std::string& font_file, const std::string& utf8,
                                     long size) {
    FreeTypeMeasures measures;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return measures;
    if (FT_New_Face(library, font_file.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return measures;
    }
    // Code points of the UTF-8 text (the tests use well-formed text).
    std::u32string text;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3
        // AB one byte follows: C3 & 1F is 3, and 3 << 6 | 2B gives EB, the letter ë.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (utf8[i + k] & 0x3F);
        text.push_back(code);
        i += extra + 1;
    }
    // The limits start inside out: the first glyph replaces them all, and x_min stays above x_max
    // when no glyph could be loaded, which leaves the measures at 0.
    long long pen = 0, x_min = LLONG_MAX, x_max = LLONG_MIN, y_min = LLONG_MAX, y_max = LLONG_MIN;
    for (char32_t code : text) {
        // Unscaled loading gives outlines and advances in font units, without hinting or rounding;
        // the size comes in once, at the end.
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE) != 0)
            continue;
        // A glyph without outline, such as a blank, adds an empty box at the pen on the baseline,
        // so a blank at the end still stretches the width to its own start.
        FT_BBox box{0, 0, 0, 0};
        if (face->glyph->outline.n_points > 0) {
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
        }
        x_min = std::min<long long>(x_min, pen + box.xMin);
        x_max = std::max<long long>(x_max, pen + box.xMax);
        y_min = std::min<long long>(y_min, box.yMin);
        y_max = std::max<long long>(y_max, box.yMax);
        pen += face->glyph->metrics.horiAdvance;
    }
    if (x_min <= x_max) {
        const double scale = static_cast<double>(size) / face->units_per_EM;
        measures.width = (x_max - x_min) * scale;
        measures.height = (y_max - y_min) * scale;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return measures;
}

}  // namespace pdf_readers

/*
 * Writes PDF documents through the platform layer: pages, text, lines, shapes and JPEG images,
 * with the fonts they need. The usual order is OpenPDF, CreatePage, StartPageContent, the drawing
 * calls, EndPageContent, WritePage and ClosePDF. CreatePage sets the CurrentPage that the page
 * methods work on, and writing that page or closing the document clears it. Text uses CurrentFont
 * with the size and colour in TextOptions. LoadedFonts owns the opened fonts, while CurrentFont
 * and the font manager's maps only point at them.
 */
#include "desktop/pdf/pdf_interface.h"

#include <algorithm>

#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/path_conversion.h"
#include "platform/file_system.h"
#include "platform/pdf/font_catalog.h"

// The counterparts of the Windows default fonts calibri, Arial, Verdana and
// times; the other four of that list have none on Linux.
const char* const CPDFInterface::kDefaultFontFamilies[4] = {"Carlito", "Liberation Sans",
                                                            "DejaVu Sans", "Liberation Serif"};

namespace {

// Texts reach the PDF layer as UTF-8, whatever their width here: 8-bit
// texts are UTF-8 already.
std::string ToUtf8(const CBrixString& text) {
    return ToPathText(text);
}

std::string ToNativePath(const CBrixString& path) {
    return platform::NativePath(ToPathText(path));
}

}  // namespace

// Red is in the lowest byte, then green, then blue, each scaled from 0..255 to 0..1. For example
// 0xFF8000 gives red 0, green 128 / 255 = 0.502 and blue 1. The shifts work on an unsigned copy,
// so a negative value brings no sign bits along.
CPDFColour ColourFromColorRef(int32_t colour) {
    const uint32_t value = static_cast<uint32_t>(colour);
    return CPDFColour{(value & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                      ((value >> 16) & 0xFF) / 255.0};
}

CPDFInterface::CPDFInterface() {
    Catalog = platform::FontCatalog::OpenSystem();
    Initialise();
}

CPDFInterface::CPDFInterface(const CBrixString& fontFolder) {
    Catalog = platform::FontCatalog::OpenFolder(ToNativePath(fontFolder));
    Initialise();
}

// Both constructors open Catalog before this, because LoadDefaultFont searches it. The font folder
// is not loaded here, so the font manager finds no faces until its LoadFontFolder has been called.
void CPDFInterface::Initialise() {
    FontManager.SetOwner(this);
    LoadDefaultFont();
}

CPDFInterface::~CPDFInterface() {
    // The bare pointers are dropped first, so nothing here refers to a font or page while the
    // document and the fonts are taken down.
    FontManager.Clear();
    CurrentFont = nullptr;
    CurrentPage = nullptr;
    // The document closes in its destructor, before the fonts go.
    if (Document.IsOpen()) {
        Document.Close();
    }
}

bool CPDFInterface::OpenPDF(const CBrixString& path) {
    if (path.IsEmpty()) {
        return false;
    }
    CBrixString folder = GetFolderPart(path);
    // Missing folders are created before the file is opened; a bare file name has no folder part
    // and skips this.
    if (!folder.IsEmpty()) {
        CreateFolderPath(folder);
    }
    return Document.Open(ToNativePath(path));
}

// The font is forgotten as well as the page, so after another OpenPDF WriteText returns false
// until a font is selected again.
bool CPDFInterface::ClosePDF() {
    CurrentPage = nullptr;
    CurrentFont = nullptr;
    return Document.Close();
}

platform::PdfPage* CPDFInterface::CreatePage() {
    platform::PdfPage* page = Document.CreatePage();
    // When no page can be made, the previous page stays the current one.
    if (page != nullptr) {
        CurrentPage = page;
    }
    return page;
}

bool CPDFInterface::SetPageMediaBox(double left, double bottom, double right, double top) {
    if (CurrentPage == nullptr) {
        return false;
    }
    return Document.SetMediaBox(CurrentPage, platform::PdfRectangle{left, bottom, right, top});
}

bool CPDFInterface::SetPageA4() {
    // A4 is 210 x 297 mm, which at 72 points to the inch is 595.3 x 841.9, rounded to whole
    // points.
    return SetPageMediaBox(0, 0, 595, 842);
}

platform::PdfRectangle CPDFInterface::GetPageMediaBox() const {
    if (CurrentPage == nullptr) {
        return platform::PdfRectangle{};
    }
    return CurrentPage->media_box();
}

platform::PdfContent* CPDFInterface::StartPageContent() {
    if (CurrentPage == nullptr) {
        return nullptr;
    }
    return Document.StartContent(CurrentPage);
}

bool CPDFInterface::EndPageContent(platform::PdfContent* content) {
    return Document.EndContent(content);
}

bool CPDFInterface::WritePage(platform::PdfPage* page) {
    // Cleared before the page is handed over, so that no later call works on a written page.
    // Writing some other page leaves the current one in place.
    if (page == CurrentPage) {
        CurrentPage = nullptr;
    }
    return Document.WritePage(page);
}

bool CPDFInterface::SetFontSize(double size) {
    // Written as a negation so that NaN is refused too; size <= 0.0 would let it through.
    if (!(size > 0.0)) {
        return false;
    }
    TextOptions.FontSize = size;
    return true;
}

bool CPDFInterface::WriteText(const CBrixString& text, platform::PdfContent* content, double x,
                              double y) {
    if (CurrentFont == nullptr || content == nullptr) {
        return false;
    }
    const CPDFColour colour = ColourFromColorRef(TextOptions.Colour);
    return content->DrawText(*CurrentFont, TextOptions.FontSize, colour.Red, colour.Green,
                             colour.Blue, x, y, ToUtf8(text));
}

bool CPDFInterface::DrawLine(double x1, double y1, double x2, double y2, int32_t colour,
                             double width, platform::PdfContent* content) {
    if (content == nullptr) {
        return false;
    }
    const CPDFColour c = ColourFromColorRef(colour);
    // In the lines below each call stands before "&& ok", so it runs even after an earlier
    // failure. Restore is thus always reached to match this Save, and the result is true only when
    // every step worked.
    bool ok = content->Save();
    ok = content->SetLineWidth(width) && ok;
    ok = content->SetStrokeColor(c.Red, c.Green, c.Blue) && ok;
    ok = content->MoveTo(x1, y1) && ok;
    ok = content->LineTo(x2, y2) && ok;
    ok = content->Stroke() && ok;
    return content->Restore() && ok;
}

bool CPDFInterface::DrawRectangle(double x1, double y1, double x2, double y2, int32_t colour,
                                  double width, platform::PdfContent* content, bool fill) {
    if (content == nullptr) {
        return false;
    }
    const CPDFColour c = ColourFromColorRef(colour);
    bool ok = content->Save();
    ok = content->SetLineWidth(width) && ok;
    // The same colour goes to the fill or to the stroke, matching the operator that paints the
    // path below.
    ok = (fill ? content->SetFillColor(c.Red, c.Green, c.Blue)
               : content->SetStrokeColor(c.Red, c.Green, c.Blue)) &&
         ok;
    // Goes round the four corners and back to the first, so the outline has all four sides when it
    // is stroked.
    ok = content->MoveTo(x1, y1) && ok;
    ok = content->LineTo(x2, y1) && ok;
    ok = content->LineTo(x2, y2) && ok;
    ok = content->LineTo(x1, y2) && ok;
    ok = content->LineTo(x1, y1) && ok;
    ok = (fill ? content->Fill() : content->Stroke()) && ok;
    return content->Restore() && ok;
}

bool CPDFInterface::DrawCircle(double cx, double cy, double r, int32_t colour, double width,
                               platform::PdfContent* content, bool fill) {
    if (content == nullptr) {
        return false;
    }
    const CPDFColour c = ColourFromColorRef(colour);
    // Distance of the control points from the ends of each quarter arc, chosen so that a cubic
    // curve comes close to a circle. With r = 100, k is 55.18 and the middle of each arc lies
    // 99.97 from the centre.
    const double k = r * 0.551784;
    bool ok = content->Save();
    ok = content->SetLineWidth(width) && ok;
    ok = (fill ? content->SetFillColor(c.Red, c.Green, c.Blue)
               : content->SetStrokeColor(c.Red, c.Green, c.Blue)) &&
         ok;
    // Starts at the leftmost point and runs over the top, the right and the bottom back to the
    // start, one curve for each quarter.
    ok = content->MoveTo(cx - r, cy) && ok;
    ok = content->CurveTo(cx - r, cy + k, cx - k, cy + r, cx, cy + r) && ok;
    ok = content->CurveTo(cx + k, cy + r, cx + r, cy + k, cx + r, cy) && ok;
    ok = content->CurveTo(cx + r, cy - k, cx + k, cy - r, cx, cy - r) && ok;
    ok = content->CurveTo(cx - k, cy - r, cx - r, cy - k, cx - r, cy) && ok;
    // Filling closes an open path by itself. A stroke does not, so ClosePath joins the two ends at
    // the leftmost point.
    if (fill) {
        ok = content->Fill() && ok;
    } else {
        ok = content->ClosePath() && ok;
        ok = content->Stroke() && ok;
    }
    return content->Restore() && ok;
}

bool CPDFInterface::DrawImage(const CBrixString& path, platform::PdfContent* content, double x,
                              double y, const platform::PdfImageBox& box) {
    if (content == nullptr || path.IsEmpty()) {
        return false;
    }
    return content->DrawJpeg(ToNativePath(path), x, y, box);
}

platform::PdfTextMeasures CPDFInterface::MeasureText(const CBrixString& text) const {
    if (CurrentFont == nullptr) {
        return platform::PdfTextMeasures{};
    }
    return MeasureText(*CurrentFont, text, static_cast<long>(TextOptions.FontSize));
}

platform::PdfTextMeasures CPDFInterface::MeasureText(const platform::PdfFontFace& font,
                                                     const CBrixString& text, long size) {
    return font.MeasureText(ToUtf8(text), size);
}

CBrixString CPDFInterface::FindFontFile(const CBrixString& family) const {
    if (family.IsEmpty() || Catalog == nullptr) {
        return CBrixString();
    }
    return FromPathText(Catalog->FindFamilyFile(ToUtf8(family)));
}

CBrixString CPDFInterface::GetDefaultFontPath() const {
    // Tried in the order of the table; the first family that the catalog has a file for is taken.
    for (const char* family : kDefaultFontFamilies) {
        CBrixString path = FindFontFile(family);
        if (!path.IsEmpty()) {
            return path;
        }
    }
    return CBrixString();
}

platform::PdfFontFace* CPDFInterface::LoadFontFile(const CBrixString& path) {
    if (path.IsEmpty()) {
        return nullptr;
    }
    const std::string native = ToNativePath(path);
    // A file already opened is given back as the same object, so faces that lead to one path share
    // one font. The search compares native paths, the form in which the fonts were opened.
    for (const auto& font : LoadedFonts) {
        if (font->path() == native) {
            return font.get();
        }
    }
    std::unique_ptr<platform::PdfFontFace> font = platform::PdfFontFace::Open(native);
    if (font == nullptr) {
        return nullptr;
    }
    LoadedFonts.push_back(std::move(font));
    // The list holds smart pointers, so the address handed out stays valid when the list grows.
    return LoadedFonts.back().get();
}

void CPDFInterface::LoadDefaultFont() {
    // Without any of the default families the path is empty and CurrentFont becomes null;
    // WriteText then returns false and MeasureText gives empty measures.
    CurrentFont = LoadFontFile(GetDefaultFontPath());
}

// Selects a font stored earlier under the key by the font manager. An unknown key leaves the
// current font unchanged.
bool CPDFInterface::SelectFont(int64_t key) {
    platform::PdfFontFace* font = FontManager.FindFont(key);
    if (font == nullptr) {
        return false;
    }
    CurrentFont = font;
    return true;
}

// May load the regular face when the name is not recorded yet, so it can read font files. On
// failure the current font stays selected.
bool CPDFInterface::SelectFontByName(const CBrixString& face) {
    platform::PdfFontFace* font = FontManager.FindFontByName(face);
    if (font == nullptr) {
        return false;
    }
    CurrentFont = font;
    return true;
}

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/pdf/pdf_font_manager.h"
#include "desktop/pdf/pdf_text_options.h"
#include "foundation/text/brix_string.h"
#include "platform/pdf/pdf_content.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_font_face.h"
#include "platform/pdf/pdf_geometry.h"

namespace platform {
class FontCatalog;
}

// COLORREF bytes as the 0-1 components of the PDF RGB colour space.
struct CPDFColour {
    double Red;
    double Green;
    double Blue;
};
CPDFColour ColourFromColorRef(int32_t colour);

// The PDF output object of every "Publish to PDF": one document, a current
// page, a current font with text options, A4 pages, text and simple shapes
// on a page's content, JPEG pictures, and fonts found by face name through
// the font manager. Colours are COLORREF values 0x00BBGGRR; each byte is
// divided by 255. Units are points, origin at the lower left, y upwards.
//
// The usual publish: construct (the default font is loaded), OpenPDF; per
// page CreatePage, SetPageA4, StartPageContent, text and drawing,
// EndPageContent and WritePage; ClosePDF.
class CPDFInterface {
public:
    // Fonts from the machine's catalog (fontconfig and the Wine fonts).
    CPDFInterface();
    // Fonts from this folder alone, standing in for the machine's.
    explicit CPDFInterface(const CBrixString& fontFolder);
    virtual ~CPDFInterface();

    CPDFInterface(const CPDFInterface&) = delete;
    CPDFInterface& operator=(const CPDFInterface&) = delete;

    // ---- Document ----
    // Creates the missing folders of the path, then starts the document
    // there. False for an empty path or when the file cannot be written.
    bool OpenPDF(const CBrixString& path);
    // Ends the document and forgets the current page and font.
    bool ClosePDF();

    // ---- Pages ----
    // A new page made current; null without an open document.
    platform::PdfPage* CreatePage();
    platform::PdfPage* GetCurrentPage() const { return CurrentPage; }
    // The current page's media box; false without a page.
    bool SetPageMediaBox(double left, double bottom, double right, double top);
    bool SetPageA4();  // 0, 0, 595, 842
    // The current page's media box; all 0 without a page.
    platform::PdfRectangle GetPageMediaBox() const;
    // The current page's content, made on first use; null without a page.
    platform::PdfContent* StartPageContent();
    // Ends a page's content (the pointer is dead afterwards).
    bool EndPageContent(platform::PdfContent* content);
    // Ends the page's content when it is open and writes the page, which is
    // released either way; the current page is forgotten when it is this
    // one.
    bool WritePage(platform::PdfPage* page);

    // ---- Text and drawing (a null content draws nothing and is false) ----
    bool SetFontSize(double size);  // false, unchanged, unless size > 0
    // Writes the text (8-bit text is UTF-8) with its baseline starting at
    // (x, y) in the current font, size and text colour; false without a
    // current font or content.
    bool WriteText(const CBrixString& text, platform::PdfContent* content, double x, double y);
    bool DrawLine(double x1, double y1, double x2, double y2, int32_t colour, double width,
                  platform::PdfContent* content);
    bool DrawRectangle(double x1, double y1, double x2, double y2, int32_t colour, double width,
                       platform::PdfContent* content, bool fill);
    // Four cubic Bézier curves with k = r x 0.551784.
    bool DrawCircle(double cx, double cy, double r, int32_t colour, double width,
                    platform::PdfContent* content, bool fill);
    // A JPEG file with its lower left corner at (x, y), fitted into the box.
    bool DrawImage(const CBrixString& path, platform::PdfContent* content, double x, double y,
                   const platform::PdfImageBox& box);

    // ---- Measures ----
    // The glyph box of a text in the current font at the integer part of
    // the current size; all 0 without a current font.
    platform::PdfTextMeasures MeasureText(const CBrixString& text) const;
    // The same in a given font and size.
    static platform::PdfTextMeasures MeasureText(const platform::PdfFontFace& font,
                                                 const CBrixString& text, long size);

    // ---- Fonts ----
    // The regular face of a family of the catalog, empty when it has none.
    CBrixString FindFontFile(const CBrixString& family) const;
    // The first family of the default list that the catalog holds.
    CBrixString GetDefaultFontPath() const;
    // The font of a file (face index 0), loaded once per path; null for an
    // empty path, a missing file or a file that is not a usable font.
    platform::PdfFontFace* LoadFontFile(const CBrixString& path);
    // Current font = the default font (null when there is none).
    void LoadDefaultFont();
    // Current font = the font stored under the key (CPDFFontManager::
    // AddFontForFace); false and unchanged when there is none.
    bool SelectFont(int64_t key);
    // Current font = the font manager's face of that name; false and
    // unchanged when none is found.
    bool SelectFontByName(const CBrixString& face);
    platform::PdfFontFace* GetCurrentFont() const { return CurrentFont; }
    CPDFFontManager& GetFontManager() { return FontManager; }
    // Where fonts come from: the font manager lists and matches here.
    const platform::FontCatalog* GetFontCatalog() const { return Catalog.get(); }

    // Families tried in order for the default font.
    static const char* const kDefaultFontFamilies[4];

    CPDFTextOptions TextOptions;

private:
    void Initialise();

    platform::PdfDocument Document;
    std::unique_ptr<platform::FontCatalog> Catalog;
    std::vector<std::unique_ptr<platform::PdfFontFace>> LoadedFonts;
    platform::PdfPage* CurrentPage = nullptr;
    platform::PdfFontFace* CurrentFont = nullptr;
    CPDFFontManager FontManager;
};

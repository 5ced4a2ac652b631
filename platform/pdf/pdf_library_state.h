#pragma once

// What the PDF layer's classes hold of the PDF library. Included only by
// this folder's sources, so that no other code sees the library's headers.

#include <podofo/podofo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/pdf_content.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_font_face.h"

namespace platform {

struct PdfDocument::State {
    std::unique_ptr<PoDoFo::PdfStreamedDocument> document;
    // The library's font made for each face this document has written with;
    // the document owns the fonts.
    std::map<std::string, PoDoFo::PdfFont*> fonts;  // by file path
    // Pages made and not yet written.
    std::vector<std::unique_ptr<PdfPage>> pages;

    // The document's font for a face, made (and the file embedded) on first
    // use. Throws the library's errors.
    PoDoFo::PdfFont* FontFor(const PdfFontFace& face);
};

struct PdfPage::State {
    PoDoFo::PdfPage* page = nullptr;  // owned by the document
    std::unique_ptr<PdfContent> content;
    bool content_ended = false;
};

struct PdfContent::State {
    PdfDocument::State* document = nullptr;
    PoDoFo::PdfPainter painter;

    // The library's painter throws from its destructor, which ends the
    // process, unless its page was finished: finish it here, quietly, on
    // every way out. Finishing a finished painter does nothing.
    ~State() {
        try {
            painter.FinishPage();
        } catch (...) {
        }
    }
};

}  // namespace platform

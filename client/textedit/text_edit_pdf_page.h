#pragma once

#include <cstdint>

namespace platform {
class PdfContent;
class PdfPage;
}  // namespace platform

// Where a document's PDF output stands: the caller's page and its content,
// the baseline of what is written next (points, y upwards) and the number of
// the current page. Every entry continues from here and may move on to a new
// page; a null page or content means a new page could not be made and
// nothing more is written.
struct CTextEditPdfPage {
    platform::PdfPage* page = nullptr;
    platform::PdfContent* content = nullptr;
    double y = 0.0;
    int32_t page_number = 0;
    // Points the document stands right of the page's left margin.
    double indent = 0.0;
};

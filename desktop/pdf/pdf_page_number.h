#pragma once

#include <cstdint>

class CPDFInterface;
namespace platform {
class PdfContent;
}

// The foot of every published page: "Page n" (string 26429 of the client's
// table, or a view's own text of the same form) centred across the page with its baseline 6 points above the
// bottom edge, in the current font, size and text colour.
constexpr int32_t kPdfTextPageNumber = 26429;
constexpr double kPdfPageNumberBaseline = 6.0;

// False when the text is missing or nothing could be written.
bool WritePdfPageNumber(CPDFInterface& pdf, platform::PdfContent* content, int32_t page_number,
                        int32_t format_id = kPdfTextPageNumber);

/*
 * Formats the page number into a loaded text, measures that text and writes it at the foot of the
 * current page.
 */
#include "desktop/pdf/pdf_page_number.h"

#include "desktop/pdf/pdf_interface.h"

bool WritePdfPageNumber(CPDFInterface& pdf, platform::PdfContent* content, int32_t page_number,
                        int32_t format_id) {
    CBrixString format;
    if (content == nullptr || !format.LoadString(format_id) || format.IsEmpty()) {
        return false;
    }
    CBrixString text;
    text.Format(&format, page_number);  // %ld is 32 bits here
    const platform::PdfTextMeasures measures = pdf.MeasureText(text);
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    // With width 45 on a 595 page the text starts at 275.
    return measures.width > 0.0 &&
           pdf.WriteText(text, content, (box.right - measures.width) / 2.0, kPdfPageNumberBaseline);
}

// The comment editor's part of a PDF document: each comment as a band with
// its author and date above its text.

#include <mutex>

#include "client/collaboration/comment_editor.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_page_number.h"
#include "platform/ui/colour.h"

namespace {

constexpr double kHeaderFontSize = 12.0;
constexpr int32_t kHeaderTextColour = ui::RGB(40, 40, 40);
constexpr int32_t kBandColour = ui::RGB(250, 250, 250);
constexpr int32_t kBandEdgeColour = ui::RGB(150, 150, 150);
constexpr double kTextInset = 10.0;

// Sets the size and colour that header text is measured and written with; the body text drawn
// between two headers may change them.
void SetHeaderFont(CPDFInterface& pdf) {
    pdf.SetFontSize(kHeaderFontSize);
    pdf.TextOptions.Colour = kHeaderTextColour;
}

}  // namespace

void CCommentEditor::DrawPdfBand(CPDFInterface& pdf, platform::PdfContent* content, double left,
                                 double top, double right, double bottom, int32_t fill,
                                 int32_t edge) {
    // PDF coordinates grow upward, so top is the larger value. The fill goes first and the edge
    // lines over it.
    pdf.DrawRectangle(left, top, right, bottom, fill, 1.0, content, true);
    pdf.DrawLine(left, top, right, top, edge, 0.5, content);
    pdf.DrawLine(left, bottom, right, bottom, edge, 0.5, content);
    pdf.DrawLine(left, bottom, left, top, edge, 0.5, content);
    // Moved in by 1.0 so that the line stays on the page when the band reaches the page's right
    // edge.
    pdf.DrawLine(right - 1.0, bottom, right - 1.0, top, edge, 0.5, content);
}

bool CCommentEditor::MakeRoomForPdfBand(CPDFInterface& pdf, platform::PdfPage*& page,
                                        platform::PdfContent*& content, double& y,
                                        int32_t& page_number, double band) {
    // Asks for twice the band and its gap, so that text can follow the header on the same page. A
    // band of 34 starts a new page once y is 80 or less.
    if (y - 2.0 * (band + 6.0) <= 0.0) {
        // Read while the old page is still current, because the new page takes over its size.
        const platform::PdfRectangle box = pdf.GetPageMediaBox();
        // The number goes into the content before it is ended; the page can be written only after
        // that.
        WritePdfPageNumber(pdf, content, page_number);
        pdf.EndPageContent(content);
        pdf.WritePage(page);
        content = nullptr;
        page = pdf.CreatePage();
        if (page != nullptr) {
            pdf.SetPageMediaBox(0.0, 0.0, box.right, box.top);
            content = pdf.StartPageContent();
        }
        y = box.top - 10.0;
        ++page_number;
        SetHeaderFont(pdf);
    }
    // On failure the caller's page or content is left null, which is how RenderToPdf learns that
    // it has to stop.
    return page != nullptr && content != nullptr;
}

bool CCommentEditor::WriteEntryHeaderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                           platform::PdfContent*& content, double& y,
                                           int32_t& page_number, CCommentEditorEntry* entry) {
    if (page == nullptr || content == nullptr || entry == nullptr) {
        return false;
    }
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    SetHeaderFont(pdf);
    const double h = pdf.MeasureText(entry->GetAuthorText()).height;
    // A text 14 high makes a band of 34. From y = 700 the band ends at 666, the baseline lies at
    // 676 and the body starts at 654.
    const double band = h + 20.0;
    if (!MakeRoomForPdfBand(pdf, page, content, y, page_number, band)) {
        return false;
    }
    // Computed after MakeRoomForPdfBand, which may have moved y to the top of a new page.
    const double bottom = y - band;
    DrawPdfBand(pdf, content, box.left, y, box.right, bottom, kBandColour, kBandEdgeColour);
    const double baseline = y - h - 10.0;
    pdf.WriteText(entry->GetAuthorText(), content, kTextInset, baseline);
    const double date_width = pdf.MeasureText(entry->GetDateText()).width;
    pdf.WriteText(entry->GetDateText(), content, box.right - kTextInset - date_width, baseline);
    y = bottom - 12.0;
    return true;
}

bool CCommentEditor::RenderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                 platform::PdfContent*& content, double& y, int32_t& page_number) {
    std::lock_guard<CBrixLock> hold(lock_);
    if (frame_ == nullptr || page == nullptr || content == nullptr || entries_.empty()) {
        return false;
    }
    bool any = false;
    for (const auto& entry : entries_) {
        WriteEntryHeaderToPdf(pdf, page, content, y, page_number, entry.get());
        // The header may have failed to get a new page, and then neither this body nor a later
        // comment has anywhere to go.
        if (page == nullptr || content == nullptr) {
            break;
        }
        // Page, content and y are passed by reference, so the next header continues where this
        // body ended, possibly on another page.
        any |= entry->GetEditControl().RenderToPdf(pdf, page, content, y, page_number);
    }
    return any;
}

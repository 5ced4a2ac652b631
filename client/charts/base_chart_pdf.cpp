// Publish to PDF of a chart host: one A4 page with the chart's name, today's
// date, the filter summary block and the chart as a JPEG picture four times
// sharper than the page needs. Lengths are points, y grows upwards.

#include "client/charts/base_chart.h"
#include "client/items/cache_filter_names.h"
#include "client/resources/chart_panel_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "desktop/pdf/pdf_chart_filter_source.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_utilities.h"
#include "desktop/ui/published_document.h"
#include "foundation/files/folders.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kPdfTextColour = ui::RGB(40, 40, 40);
constexpr double kTitleSize = 16.0;
constexpr double kDateSize = 10.0;
constexpr double kTopMargin = 10.0;
constexpr double kLineGap = 6.0;
constexpr double kImageLeft = 10.0;
// The picture is rendered at this many pixels per point of its box.
constexpr int32_t kImageScale = 4;

// Writes the text centred across the page with its baseline at y and lowers
// y below it by its height and the gap.
void WriteCentredLine(CPDFInterface& pdf, platform::PdfContent* content, const CBrixString& text,
                      double size, double& y) {
    pdf.SetFontSize(size);
    const platform::PdfTextMeasures measures = pdf.MeasureText(text);
    pdf.WriteText(text, content, (pdf.GetPageMediaBox().right - measures.width) * 0.5, y);
    y -= measures.height + kLineGap;
}

}  // namespace

bool CBaseChart::PublishToPdf(CBaseChartControl* control) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || control == nullptr) {
        return false;
    }
    const CBrixString image_path = frame->GetTempImagePath(CBrixString(".jpg"));
    if (image_path.IsEmpty()) {
        return false;
    }
    const CBrixString pdf_path = frame->AskPDFFileName(kStringPublishChartTitle);
    PdfOutcome outcome = PdfOutcome::kNotOpened;
    if (!pdf_path.IsEmpty()) {
        SetCursorShape(ui::CursorShape::Wait);
        outcome = WriteChartPdf(control, pdf_path, image_path);
        SetCursorShape(ui::CursorShape::Arrow);
    }
    // The temporary picture exists from the moment its name was taken, so
    // it goes on every path, the cancelled one too.
    DeleteFile(image_path);
    if (outcome == PdfOutcome::kWritten) {
        frame->ShowMessageBox(this, OpenPublishedDocument(pdf_path, frame), ui::MB_ICONINFORMATION);
        return true;
    }
    if (outcome == PdfOutcome::kFailed) {
        frame->ShowMessageBox(this, FormatMessageText(kStringPublishChartFailed, pdf_path),
                              ui::MB_ICONERROR);
    }
    return false;
}

CBaseChart::PdfOutcome CBaseChart::WriteChartPdf(CBaseChartControl* control,
                                                 const CBrixString& pdf_path,
                                                 const CBrixString& image_path) {
    CPDFInterface pdf;
    if (!pdf.OpenPDF(pdf_path)) {
        return PdfOutcome::kNotOpened;
    }
    platform::PdfPage* page = pdf.CreatePage();
    const bool written =
        page != nullptr && pdf.SetPageA4() && WriteChartPage(pdf, page, control, image_path);
    return pdf.ClosePDF() && written ? PdfOutcome::kWritten : PdfOutcome::kFailed;
}

bool CBaseChart::WriteChartPage(CPDFInterface& pdf, platform::PdfPage* page,
                                CBaseChartControl* control, const CBrixString& image_path) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || page == nullptr || control == nullptr) {
        return false;
    }
    const platform::PdfRectangle media = pdf.GetPageMediaBox();
    const ui::Rect client = control->GetClientRect();
    const double ratio =
        client.Width() > 0 ? static_cast<double>(client.Height()) / client.Width() : 0.0;
    platform::PdfImageBox box;
    box.width = media.right - 20.0;
    box.height = media.right * ratio;
    box.only_when_larger = true;
    if (!control->SaveImageFile(image_path, kImageScale * static_cast<int32_t>(box.width),
                                kImageScale * static_cast<int32_t>(box.height))) {
        return false;
    }
    // A page nothing can be drawn on would be published blank: it is a
    // failure, as one without its picture is.
    platform::PdfContent* content = pdf.StartPageContent();
    if (content == nullptr) {
        return false;
    }
    pdf.TextOptions.Colour = kPdfTextColour;
    double y = media.top - (kTitleSize + kTopMargin);
    WriteCentredLine(pdf, content, frame->GetChartTypeName(GetChartKind()), kTitleSize, y);
    WriteCentredLine(pdf, content, FormatDateText(GetCurrentFileTime(), false, false), kDateSize,
                     y);
    CCacheFilterNames names(*frame);
    CPDFUtilities utilities;
    utilities.SetNameLookup(&names);
    // The filter header is the summary's source too.
    auto* source = dynamic_cast<CPDFChartFilterSource*>(GetChartFilter(control));
    if (source != nullptr) {
        utilities.WriteChartFilterSummary(source, &pdf, content, y);
    }
    y -= box.height;
    const bool drawn = pdf.DrawImage(image_path, content, kImageLeft, y, box);
    pdf.EndPageContent(content);
    return pdf.WritePage(page) && drawn;
}

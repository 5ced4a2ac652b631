// A topic as a PDF. Lengths are points with y growing upwards from the
// page's bottom; the topic's text and its comments write themselves through
// their editors.

#include "client/collaboration/topic_pdf_report.h"

#include <algorithm>

#include "client/collaboration/comment_editor.h"
#include "client/resources/topic_sharing_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client/textedit/text_edit_pdf_page.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_conversation_records.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_page_number.h"
#include "desktop/ui/published_document.h"
#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

constexpr int32_t kTextColour = ui::RGB(40, 40, 40);
constexpr int32_t kTitleBandColour = ui::RGB(250, 250, 250);
constexpr int32_t kTitleRuleColour = ui::RGB(150, 150, 150);
// The report's tests read this colour back from a rendered page as 203, 240, 249, so the two must
// change together.
constexpr int32_t kCommentsBandColour = ui::RGB(203, 240, 249);
constexpr int32_t kCommentsRuleColour = ui::RGB(0, 0, 220);

// The least page width in points, A4's; a wider editor or picture widens all pages of the report.
constexpr int32_t kMinimumPageWidth = 595;
// A4's height over its width, 842 / 595.
constexpr double kPageProportion = 1.4151260504201681;
constexpr double kTopMargin = 10.0;
constexpr double kBodyFontSize = 8.0;

// The dialog face, as the desktop maps it to an installed font.
CBrixString ReportFace() { return ui::FromQString(ui::MapFaceName(QStringLiteral("MS Shell Dlg"))); }

// A band across the page from top down to bottom, ruled above and below.
bool DrawBand(CPDFInterface& pdf, platform::PdfContent* content, double width, double top,
              double bottom, int32_t fill, int32_t rule) {
    // The fill goes first so the rules lie on top of it. With each call to the left of "&& ok", a
    // failed step is remembered and the remaining ones are still drawn.
    bool ok = pdf.DrawRectangle(0.0, top, width, bottom, fill, 1.0, content, true);
    ok = pdf.DrawLine(0.0, top, width, top, rule, 0.5, content) && ok;
    return pdf.DrawLine(0.0, bottom, width, bottom, rule, 0.5, content) && ok;
}

}  // namespace

// ---- Page furniture ----

bool CTopicPdfReport::WriteTopicHeader(CPDFInterface& pdf, platform::PdfContent* content, double& y) {
    if (sources_.topic == nullptr) return false;
    const CBrixString& title = sources_.topic->Title;
    const CBrixString date = FormatDateText(GetCurrentFileTime(), false, false);
    pdf.TextOptions.Colour = kTextColour;
    pdf.SetFontSize(16.0);
    // Both heights are measured at 16 points, although the date is written at 10. With heights of
    // 18 and y at 832 the band ends at 832 - 62 = 770.
    const platform::PdfTextMeasures title_size = pdf.MeasureText(title);
    const double date_height = pdf.MeasureText(date).height;
    const double bottom = y - (title_size.height + date_height + 26.0);
    bool ok = DrawBand(pdf, content, width_, y, bottom, kTitleBandColour, kTitleRuleColour);
    // Counted from the page's height and not from y, so this header belongs at the top of a page.
    // With a height of 842 and a title of 18 the baseline is 804, and the date's is 780.
    const double title_baseline = height_ - title_size.height - 20.0;
    ok = pdf.WriteText(title, content, (width_ - title_size.width) / 2.0, title_baseline) && ok;
    pdf.SetFontSize(10.0);
    // Measured again because the font size has changed; the width at 16 points would put the date
    // off centre.
    ok = pdf.WriteText(date, content, (width_ - pdf.MeasureText(date).width) / 2.0,
                       title_baseline - (date_height + 6.0)) &&
         ok;
    // Leaves y 12 points below the band, where the topic's text begins.
    y = bottom - 12.0;
    return ok;
}

// "Page n" at the foot, in the document's default font when it has one.
bool CTopicPdfReport::WritePageFooter(CPDFInterface& pdf, platform::PdfPage* page,
                                      platform::PdfContent* content, int32_t page_count) {
    // The editor gets the first try at the number; without an editor, or when it reports false,
    // the report's own face is used.
    if (sources_.document != nullptr &&
        sources_.document->GetEditControl().WritePageNumber(
            pdf, CTextEditPdfPage{page, content, 0.0, page_count})) {
        return true;
    }
    pdf.SelectFontByName(ReportFace());
    pdf.SetFontSize(kBodyFontSize);
    return WritePdfPageNumber(pdf, content, page_count);
}

bool CTopicPdfReport::StartNextPage(CPDFInterface& pdf, platform::PdfPage*& page,
                                    platform::PdfContent*& content, double& y, int32_t& page_count,
                                    double font_size) {
    if (page == nullptr || content == nullptr) return false;
    // Must come before page_count goes up, as the footer belongs to the page being closed.
    WritePageFooter(pdf, page, content, page_count);
    // A failed write is kept for the result, but the next page is still set up.
    const bool written = pdf.WritePage(page);
    // The old content goes with its page. If no new page can be made, both pointers are null, and
    // Write then skips its closing footer and page.
    content = nullptr;
    page = pdf.CreatePage();
    if (page == nullptr) return false;
    pdf.SetPageMediaBox(0.0, 0.0, width_, height_);
    content = pdf.StartPageContent();
    y = height_ - kTopMargin;
    ++page_count;
    // The footer may have changed font and size, so the text settings are made afresh for the new
    // page.
    pdf.SelectFontByName(ReportFace());
    pdf.TextOptions.Colour = kTextColour;
    pdf.SetFontSize(font_size);
    return written && content != nullptr;
}

bool CTopicPdfReport::WriteCommentsHeading(CPDFInterface& pdf, platform::PdfPage*& page,
                                           platform::PdfContent*& content, double& y,
                                           int32_t& page_count) {
    const CBrixString heading = ui::Resources::String(kStringTopicCommentsHeading);
    pdf.SetFontSize(12.0);
    platform::PdfTextMeasures size = pdf.MeasureText(heading);
    double band = size.height + 20.0;
    // Asks for twice the band and its gap, so the heading is not left alone at the foot. With a
    // text height of 14 the band is 34 and the need 80: y at 80 moves to a new page, y at 81
    // stays.
    if (y - 2.0 * (band + 6.0) <= 0.0) {
        if (!StartNextPage(pdf, page, content, y, page_count, 12.0)) return false;
        // The new page has selected its own font, so the earlier measurements may no longer hold.
        size = pdf.MeasureText(heading);
        band = size.height + 20.0;
    }
    bool ok = DrawBand(pdf, content, width_, y, y - band, kCommentsBandColour, kCommentsRuleColour);
    pdf.TextOptions.Colour = kTextColour;
    // Of the 20 points added to the text height, 10 lie above the text and 10 below.
    ok = pdf.WriteText(heading, content, (width_ - size.width) / 2.0, y - size.height - 10.0) && ok;
    y -= band + 12.0;
    return ok;
}

// ---- The document ----

bool CTopicPdfReport::Write(const CBrixString& path) {
    CPDFInterface pdf;
    if (!pdf.OpenPDF(path)) return false;
    platform::PdfPage* page = pdf.CreatePage();
    platform::PdfContent* content = page != nullptr ? pdf.StartPageContent() : nullptr;
    if (content == nullptr) {
        pdf.ClosePDF();
        return false;
    }
    CTextEditor* document = sources_.document;
    CCommentEditor* comments = sources_.comments;
    // The width is settled before anything is drawn, because the header, bands and later pages are
    // all laid out from width_ and height_.
    int32_t widest = kMinimumPageWidth;
    if (document != nullptr) {
        CTextEditControl& control = document->GetEditControl();
        widest = std::max({widest, control.GetClientRect().Width(), control.GetWidestPictureExtent()});
    }
    if (comments != nullptr) widest = std::max(widest, comments->GetWidestPictureExtent());
    width_ = widest;
    // An editor 900 wide gives a page about 1273.6 high, so the shape stays that of A4.
    height_ = width_ * kPageProportion;
    pdf.SetPageMediaBox(0.0, 0.0, width_, height_);

    // The fonts are loaded before one is selected by name.
    pdf.GetFontManager().LoadFontFolder();
    pdf.SelectFontByName(ReportFace());
    pdf.SetFontSize(16.0);
    double y = height_ - kTopMargin;
    int32_t page_count = 1;

    WriteTopicHeader(pdf, content, y);
    // The header leaves the size at 10, so the body size is set before the topic's text.
    pdf.SetFontSize(kBodyFontSize);
    pdf.TextOptions.Colour = kTextColour;
    if (document != nullptr) document->RenderToPdf(pdf, page, content, y, page_count);

    // The order matters: without entries no page is started, and the comments are written only
    // once their page and heading have succeeded.
    if (comments != nullptr && comments->GetEntryCount() > 0 &&
        StartNextPage(pdf, page, content, y, page_count, kBodyFontSize) &&
        WriteCommentsHeading(pdf, page, content, y, page_count)) {
        comments->RenderToPdf(pdf, page, content, y, page_count);
    }

    // Both are null or unusable when a new page could not be made, and there is then no last page
    // to finish.
    bool written = page != nullptr && content != nullptr;
    if (written) {
        // The last page gets its footer here, since no further StartNextPage will close it.
        WritePageFooter(pdf, page, content, page_count);
        written = pdf.WritePage(page);
    }
    // ClosePDF stands first so that it runs even after a failure.
    written = pdf.ClosePDF() && written;
    // Removed after the PDF is closed, and on failure as well as success.
    if (document != nullptr) document->GetEditControl().DeleteTemporaryFiles();
    if (comments != nullptr) comments->DeleteTemporaryFiles();
    return written;
}

// The report goes to a file of its own beside the chosen one and replaces
// it only when complete, so a failure never leaves a part-written PDF.
bool CTopicPdfReport::Publish() {
    CMainFrame* frame = sources_.frame;
    if (frame == nullptr) return false;
    const CBrixString path = frame->AskPDFFileName(kStringPublishTopicTitle);
    // An empty path means the chooser was cancelled, which ends quietly without a message.
    if (path.IsEmpty()) return false;
    ui::Window* waiting = sources_.owner != nullptr ? sources_.owner : frame;
    waiting->SetCursorShape(ui::CursorShape::Wait);
    CBrixString folder = GetFolderPart(path);
    // A bare file name has no folder part, so the temporary file goes to the current folder, where
    // the target also lies.
    if (folder.IsEmpty()) folder = "./";
    CBrixString prefix = GetFileNamePart(path);
    prefix.AppendAnsi(".");
    CFileInterface reserved;
    // For "plan.pdf" the prefix is "plan.pdf.", and the unique name ends in ".tmp".
    bool written = reserved.CreateUnique(folder, prefix, ".tmp");
    const CBrixString temporary = reserved.GetPath();
    // This step only reserves the name; the handle is closed before Write opens the same path.
    reserved.Close();
    // Each step depends on the one before, so an existing file at the chosen path is replaced only
    // after a complete write.
    written = written && Write(temporary) && ReplaceFile(temporary, path);
    // Covers a failed replacement too, when the temporary file is complete but still there. An
    // empty path means there is nothing to delete.
    if (!written && !temporary.IsEmpty()) DeleteFile(temporary);
    // Reset on success and failure alike, before a message box waits for the user.
    waiting->SetCursorShape(ui::CursorShape::Arrow);
    if (!written) {
        frame->ShowMessageBox(sources_.owner, FormatMessageText(kStringPublishTopicFailed, path),
                              ui::MB_ICONERROR);
        return false;
    }
    // The argument is evaluated first, so the document is opened before the box appears with the
    // text that call returns.
    frame->ShowMessageBox(sources_.owner, OpenPublishedDocument(path, sources_.owner),
                          ui::MB_ICONINFORMATION);
    return true;
}

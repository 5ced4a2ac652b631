// The item report: the Edit Item dialog's item as a PDF. Lengths are
// points with y growing upwards from the page's bottom; the texts write
// themselves through their editors and the lists through their tables.

#include "client/items/item_report.h"

#include <algorithm>
#include <functional>

#include "client/collaboration/comment_editor.h"
#include "client/collaboration/question_editor.h"
#include "client/items/attachments_control.h"
#include "client/items/cache_filter_names.h"
#include "client/items/item_history_control.h"
#include "client/items/item_link_editor.h"
#include "client/resources/item_save_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client/textedit/text_edit_pdf_page.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_page_number.h"
#include "desktop/pdf/pdf_utilities.h"
#include "desktop/ui/published_document.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kTextColour = ui::RGB(40, 40, 40);
constexpr int32_t kTitleBandColour = ui::RGB(250, 250, 250);
constexpr int32_t kTitleRuleColour = ui::RGB(150, 150, 150);
constexpr int32_t kSectionBandColour = ui::RGB(203, 240, 249);
constexpr int32_t kSectionRuleColour = ui::RGB(0, 0, 220);
constexpr uint32_t kReportErrorIcon = 0x10;

// Floor for the page width in points; 595 times the proportion below gives a height of 842.
constexpr double kMinimumPageWidth = 595.0;
// A4's height over its width, 842 / 595.
constexpr double kPageProportion = 1.4151260504201681;
constexpr double kTopMargin = 10.0;
constexpr double kSummaryX = 10.0;
// The report's face: Calibri's metric twin.
constexpr char kReportFace[] = "Carlito";

// Decides whether a text's section is printed at all. Text is looked for first, then pictures, so
// an editor holding nothing but a picture still gets its section; a null editor counts as empty.
bool HoldsLineOrPicture(CTextEditor* editor) {
    if (editor == nullptr) {
        return false;
    }
    if (!editor->GetText().IsEmpty()) {
        return true;
    }
    CTextEditControl& control = editor->GetEditControl();
    bool picture = false;
    // The walk runs to its end even after a picture is found, so EndImageWalk below is reached on
    // every path. Returning from inside the loop would leave the walk open.
    for (CTextEditDisplayEntryImage* entry = control.GetFirstImageEntry(); entry != nullptr;
         entry = control.GetNextImageEntry()) {
        picture |= entry->shown;
    }
    control.EndImageWalk();
    return picture;
}

bool HasRows(CClientColumnViewControl* list) { return list != nullptr && list->GetDisplayCount() > 0; }

// A list's rows from the current position on; the page it ends on stays open.
bool WriteListRows(CClientColumnViewControl* list, CPDFInterface& pdf, platform::PdfPage*& page,
                   platform::PdfContent*& content, double& y, int32_t& page_count) {
    // The list works on one position struct, so the caller's four separate values are packed here
    // and unpacked after the call.
    CClientColumnViewControl::PdfPosition at{page, content, y, page_count};
    const bool written = list->WritePDFPages(pdf, at);
    // Copied back even when writing failed: the list may have moved on to another page by then,
    // and the caller must not go on with the old pointers.
    page = at.page;
    content = at.content;
    y = at.y;
    page_count = at.page_number;
    return written;
}

}  // namespace

// ---- Page furniture ----

bool CItemReport::WriteReportHeader(CPDFInterface& pdf, platform::PdfPage*& page,
                                    platform::PdfContent*& content, double& y) {
    if (page == nullptr || content == nullptr) {
        return false;
    }
    const CBrixString title = ui::Resources::String(kStringReportTitle);
    const CBrixString date = FormatDateText(GetCurrentFileTime(), false, false);
    pdf.SetFontSize(20.0);
    pdf.TextOptions.Colour = kTextColour;
    const platform::PdfTextMeasures title_size = pdf.MeasureText(title);
    const double date_height = pdf.MeasureText(date).height;
    // Both heights are taken at 20 points. With y at height_ - 10 and heights of 24 each, the band
    // is 74 high and ends at height_ - 84, while the date's baseline comes to height_ - 74, 10
    // points above that edge.
    const double band = title_size.height + date_height + 26.0;

    // PDF paints later content over earlier, so the band has to be drawn before the title and date
    // that stand on it.
    bool ok = pdf.DrawRectangle(0.0, y, width_, y - band, kTitleBandColour, 1.0, content, true);
    // The call stands before "&& ok", so each later step is still drawn after one has failed and
    // the result remembers the failure.
    ok = pdf.DrawLine(0.0, y, width_, y, kTitleRuleColour, 0.5, content) && ok;
    // Counted from the page height and not from y, so the header fits only at the top of a page,
    // where Write calls it.
    const double title_baseline = height_ - (title_size.height + 20.0);
    ok = pdf.WriteText(title, content, (width_ - title_size.width) / 2.0, title_baseline) && ok;
    pdf.SetFontSize(14.0);
    // The width is measured again because the font has dropped to 14 points since the first
    // measurement; the old width would put the date off centre.
    ok = pdf.WriteText(date, content, (width_ - pdf.MeasureText(date).width) / 2.0,
                       title_baseline - (date_height + 6.0)) &&
         ok;
    y -= band;

    // The item's fields as the filter block that heads item lists.
    const CClientDataItem* item = sources_.item;
    // Without an item or a frame the title band stands alone, and that is not a failure.
    if (item != nullptr && sources_.frame != nullptr) {
        CClientDataItemFilter fields;
        fields.ItemNumber.Format("%lld", static_cast<long long>(item->ItemNumber));
        fields.AddProductID(item->ProductID);
        fields.AddReleaseID(item->ProductReleaseID);
        fields.AddTargetReleaseID(item->TargetProductReleaseID);
        fields.AddStepID(item->StepID);
        fields.ItemTypeID = item->ItemTypeID;
        fields.ItemPriorityID = item->ItemPriorityID;
        fields.ItemCategoryID = item->ItemCategoryID;
        fields.WorkflowID = item->WorkflowID;
        fields.CreationUserID = item->CreationUserID;
        fields.AssignedUserID = item->AssignedUserID;
        fields.ResolutionUserID = item->ResolutionUserID;
        fields.SprintDefID = item->SprintDefID;
        fields.ExtraTime = item->DueDate;
        fields.ExtraValue = item->EstimatedHours;
        // The utilities get only a pointer to the names, so the names are declared first and
        // destroyed last.
        CCacheFilterNames names(*sources_.frame);
        CPDFUtilities utilities;
        utilities.SetNameLookup(&names);
        ok = utilities.WriteFilterSummary(&fields, &pdf, content, y, true, true) && ok;
        // Upwards is positive, so this raises the position by 10 points and brings the next
        // section's band closer to the block.
        y += 10.0;
    }
    return ok;
}

// "Page n" at the foot, in the description's default font when it has one.
bool CItemReport::WritePageFooter(CPDFInterface& pdf, platform::PdfPage* page,
                                  platform::PdfContent* content, int32_t page_count) {
    // Without a description editor, or when its control returns false, the plain page number below
    // is written instead.
    if (sources_.description != nullptr &&
        sources_.description->GetEditControl().WritePageNumber(
            pdf, CTextEditPdfPage{page, content, 0.0, page_count})) {
        return true;
    }
    return WritePdfPageNumber(pdf, content, page_count);
}

// Finishes the open page and begins the next, handing the new page, content, y and count back
// through the references. Section titles call it when room runs out, and Write calls it before
// each further section.
bool CItemReport::StartNextReportPage(CPDFInterface& pdf, platform::PdfPage*& page,
                                      platform::PdfContent*& content, double& y,
                                      int32_t& page_count) {
    if (page == nullptr || content == nullptr) {
        return false;
    }
    // The footer belongs to the old page, so it goes in before WritePage and before the count
    // rises: page 1 is numbered 1, then page_count becomes 2. A footer that fails does not stop
    // the page.
    WritePageFooter(pdf, page, content, page_count);
    const bool written = pdf.WritePage(page);
    // The old content ends with its page. Cleared here, it is null if no new page can be made, and
    // the null checks at the head of the steps then refuse to draw.
    content = nullptr;
    page = pdf.CreatePage();
    if (page == nullptr) {
        return false;
    }
    // Each new page gets the size Write chose for the first one.
    pdf.SetPageMediaBox(0.0, 0.0, width_, height_);
    content = pdf.StartPageContent();
    y = height_ - kTopMargin;
    ++page_count;
    // Whatever wrote the last page may have left another font or colour, so the defaults are set
    // again. A caller that needs another size than 8 must set it after this call.
    pdf.SelectFontByName(CBrixString(kReportFace));
    pdf.TextOptions.Colour = kTextColour;
    pdf.SetFontSize(8.0);
    // False can also mean that only the old page failed; the new one may still be open and usable.
    return written && content != nullptr;
}

bool CItemReport::WriteSectionTitle(CPDFInterface& pdf, platform::PdfPage*& page,
                                    platform::PdfContent*& content, double& y,
                                    int32_t& page_count, int32_t string_id) {
    if (page == nullptr || content == nullptr) {
        return false;
    }
    const CBrixString title = ui::Resources::String(string_id);
    pdf.SelectFontByName(CBrixString(kReportFace));
    pdf.SetFontSize(12.0);
    pdf.TextOptions.Colour = kTextColour;
    platform::PdfTextMeasures size = pdf.MeasureText(title);
    // Keeps a title from standing alone at the foot. With a text height of 14 the limit is 2 * (14
    // + 26) = 80: at y = 80 a new page starts, while at 81 the band and its gap take 36 and leave
    // 45 points for the section's first lines.
    if (y - 2.0 * (size.height + 26.0) <= 0.0) {
        if (!StartNextReportPage(pdf, page, content, y, page_count)) {
            return false;
        }
        // The new page has reset the font to 8 points, so the title's size is chosen and measured
        // again before the band is computed from it.
        pdf.SetFontSize(12.0);
        size = pdf.MeasureText(title);
    }
    const double band = size.height + 20.0;
    bool ok = pdf.DrawRectangle(0.0, y, width_, y - band, kSectionBandColour, 1.0, content, true);
    ok = pdf.DrawLine(0.0, y, width_, y, kSectionRuleColour, 0.5, content) && ok;
    ok = pdf.DrawLine(0.0, y - band, width_, y - band, kSectionRuleColour, 0.5, content) && ok;
    pdf.TextOptions.Colour = kTextColour;
    // With a height of 14 the baseline lies 24 below the band's top, which leaves 10 of its 34
    // points beneath.
    ok = pdf.WriteText(title, content, (width_ - size.width) / 2.0, y - (size.height + 10.0)) && ok;
    y -= band + 2.0;
    return ok;
}

// Gives 0 when there are no editors or no pictures; Write then falls back to the minimum width.
int32_t CItemReport::GetReportContentWidth() {
    int32_t widest = 0;
    for (CTextEditor* editor : {sources_.description, sources_.steps, sources_.resolution}) {
        if (editor != nullptr) {
            widest = std::max(widest, editor->GetEditControl().GetWidestPictureExtent());
        }
    }
    // The braced list needs one element type, so both pointers are cast to the comment editor's.
    for (CCommentEditor* editor : {static_cast<CCommentEditor*>(sources_.comments),
                                   static_cast<CCommentEditor*>(sources_.questions)}) {
        if (editor != nullptr) {
            widest = std::max(widest, editor->GetWidestPictureExtent());
        }
    }
    return widest;
}

// ---- The document ----

bool CItemReport::Write(const CBrixString& path) {
    CPDFInterface pdf;
    if (!pdf.OpenPDF(path)) {
        return false;
    }
    platform::PdfPage* page = pdf.CreatePage();
    platform::PdfContent* content = page != nullptr ? pdf.StartPageContent() : nullptr;
    if (content == nullptr) {
        // The file is already open here, so it is closed before giving up.
        pdf.ClosePDF();
        return false;
    }
    // The texts wrap to the page, so only what cannot wrap widens it: never
    // the dialog's width, which a large screen makes as wide as itself.
    width_ = std::max<double>(GetReportContentWidth(), kMinimumPageWidth);
    // Height follows width to keep the proportion: 595 gives 842, and a picture 1190 wide gives
    // 1684.
    height_ = width_ * kPageProportion;
    pdf.SetPageMediaBox(0.0, 0.0, width_, height_);

    // The fonts are loaded before the report's face is selected by name.
    pdf.GetFontManager().LoadFontFolder();
    pdf.SelectFontByName(CBrixString(kReportFace));
    pdf.SetFontSize(16.0);
    double y = height_ - kTopMargin;
    int32_t page_count = 1;

    WriteReportHeader(pdf, page, content, y);
    pdf.SetFontSize(8.0);
    pdf.TextOptions.Colour = kTextColour;
    WriteSectionTitle(pdf, page, content, y, page_count, kStringReportSummary);
    // Text is placed by its baseline, so y drops 16 points first to bring the 12-point summary
    // below the band, and again afterwards to clear it.
    y -= 16.0;
    pdf.SetFontSize(12.0);
    pdf.WriteText(sources_.summary, content, kSummaryX, y);
    y -= 16.0;
    WriteSectionTitle(pdf, page, content, y, page_count, kStringReportDescription);
    // The description's title is printed even without an editor; unlike the parts below, this
    // section is not left out when empty.
    if (sources_.description != nullptr) {
        sources_.description->RenderToPdf(pdf, page, content, y, page_count);
    }

    // Each further part with content starts a page of its own.
    using Writer = std::function<bool(CPDFInterface&, platform::PdfPage*&, platform::PdfContent*&,
                                      double&, int32_t&)>;
    // These factories only capture the pointer, so they may be given null. It is used when the
    // writer runs, and the has_content test in the loop prevents that for a null source.
    const auto editor_writer = [](CTextEditor* editor) -> Writer {
        return [editor](CPDFInterface& p, platform::PdfPage*& pg, platform::PdfContent*& c,
                        double& at, int32_t& n) { return editor->RenderToPdf(p, pg, c, at, n); };
    };
    const auto entries_writer = [](CCommentEditor* editor) -> Writer {
        return [editor](CPDFInterface& p, platform::PdfPage*& pg, platform::PdfContent*& c,
                        double& at, int32_t& n) { return editor->RenderToPdf(p, pg, c, at, n); };
    };
    const auto list_writer = [](CClientColumnViewControl* list) -> Writer {
        return [list](CPDFInterface& p, platform::PdfPage*& pg, platform::PdfContent*& c,
                      double& at, int32_t& n) { return WriteListRows(list, p, pg, c, at, n); };
    };
    CCommentEditor* comments = sources_.comments;
    CQuestionEditor* questions = sources_.questions;
    CClientColumnViewControl* links = sources_.links != nullptr ? &sources_.links->GetDisplay() : nullptr;
    CClientColumnViewControl* files =
        sources_.attachments != nullptr ? &sources_.attachments->GetDisplay() : nullptr;
    CClientColumnViewControl* history =
        sources_.history != nullptr ? &sources_.history->GetDisplay() : nullptr;
    // The order of the rows is the order in the report, and each row's content test is made here,
    // before any of these sections is written.
    const struct {
        int32_t title;
        bool has_content;
        Writer write;
    } sections[] = {
        {kStringReportStepsToReproduce, HoldsLineOrPicture(sources_.steps), editor_writer(sources_.steps)},
        {kStringReportResolution, HoldsLineOrPicture(sources_.resolution),
         editor_writer(sources_.resolution)},
        {kStringReportComments, comments != nullptr && comments->GetEntryCount() > 0,
         entries_writer(comments)},
        {kStringReportQuestions, questions != nullptr && questions->GetEntryCount() > 0,
         entries_writer(questions)},
        {kStringReportItemLinks, HasRows(links), list_writer(links)},
        {kStringReportAttachments, HasRows(files), list_writer(files)},
        {kStringReportEditHistory, HasRows(history), list_writer(history)},
    };
    for (const auto& section : sections) {
        // Once a new page could not be created, page stays null and the remaining sections are
        // skipped.
        if (!section.has_content || page == nullptr) {
            continue;
        }
        StartNextReportPage(pdf, page, content, y, page_count);
        WriteSectionTitle(pdf, page, content, y, page_count, section.title);
        section.write(pdf, page, content, y, page_count);
    }

    // Starting a page writes the one before it, so the last page is still open here and needs its
    // own footer and write.
    bool written = page != nullptr && content != nullptr;
    if (written) {
        WritePageFooter(pdf, page, content, page_count);
        written = pdf.WritePage(page);
    }
    // ClosePDF stands first so that the file is closed even when the last page failed.
    written = pdf.ClosePDF() && written;
    // The editors' temporary files go only after the PDF is closed, whether or not the report
    // succeeded.
    for (CTextEditor* editor : {sources_.description, sources_.steps, sources_.resolution}) {
        if (editor != nullptr) {
            editor->GetEditControl().DeleteTemporaryFiles();
        }
    }
    for (CCommentEditor* editor : {comments, static_cast<CCommentEditor*>(questions)}) {
        if (editor != nullptr) {
            editor->DeleteTemporaryFiles();
        }
    }
    return written;
}

bool CItemReport::Publish() {
    if (sources_.frame == nullptr) {
        return false;
    }
    const CBrixString path = sources_.frame->AskPDFFileName(kStringPublishItemTitle);
    // Cancelling returns the same false as a failed write, but without a message.
    if (path.IsEmpty()) {
        return false;
    }
    ui::Window* waiting = sources_.owner != nullptr ? sources_.owner : sources_.frame;
    waiting->SetCursorShape(ui::CursorShape::Wait);
    const bool written = Write(path);
    // The cursor is restored before either message box appears.
    waiting->SetCursorShape(ui::CursorShape::Arrow);
    if (!written) {
        sources_.frame->ShowMessageBox(
            sources_.owner, FormatMessageText(kStringPublishItemFailed, path), kReportErrorIcon);
        return false;
    }
    // The argument is evaluated first, so the document is opened before the box shows the text
    // that call returned.
    sources_.frame->ShowMessageBox(sources_.owner, OpenPublishedDocument(path, sources_.owner),
                                   ui::MB_ICONINFORMATION);
    return true;
}

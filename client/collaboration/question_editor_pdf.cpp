// The question editor's part of a PDF document: each question as a band
// that says who asked whom, red until it is answered and green after, its
// text, then its responses in light green bands and texts, 50 points in.

#include <mutex>

#include "client/collaboration/question_editor.h"
#include "client/resources/question_resource_ids.h"
#include "client/shell/message_text.h"
#include "desktop/pdf/pdf_interface.h"
#include "platform/ui/colour.h"

namespace {

constexpr double kQuestionHeaderFontSize = 12.0;
constexpr int32_t kQuestionHeaderColour = ui::RGB(40, 40, 40);
constexpr double kQuestionTextInset = 10.0;
// Tied to the screen layout's shift, so changing that constant moves the PDF responses too.
constexpr double kResponseIndent = CQuestionEditor::kResponseShift;

// Must run before any header text is measured, because the measured heights depend on the font
// size. Each header calls it again, as body text is written between headers.
void SetQuestionHeaderFont(CPDFInterface& pdf) {
    pdf.SetFontSize(kQuestionHeaderFontSize);
    pdf.TextOptions.Colour = kQuestionHeaderColour;
}

int32_t PdfColour(ui::COLORREF colour) { return static_cast<int32_t>(colour); }

}  // namespace

// Measures both lines, makes room for the band, then draws it and writes the texts over it. Page,
// content and y are references because making room can move the output to another page, and the
// caller must go on from there.
bool CQuestionEditor::WriteQuestionHeaderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                               platform::PdfContent*& content, double& y,
                                               int32_t& page_number, CQuestionEditorEntry* entry) {
    if (page == nullptr || content == nullptr || entry == nullptr) {
        return false;
    }
    SetQuestionHeaderFont(pdf);
    const CBrixString asked = FormatMessageText(kStringAskedBy, entry->GetAuthorText());
    // The second line stands even when nobody is named.
    const CBrixString asked_for =
        FormatMessageText(kStringQuestionFor, entry->GetTargetUsersText());
    const double h1 = pdf.MeasureText(asked).height;
    const double h2 = pdf.MeasureText(asked_for).height;
    // The 26 is 10 above the first line, 6 between the lines and 10 below the second. With both
    // heights 14 the band is 54: from y 700 it ends at 646, the baselines are 676 and 656, and y
    // leaves as 634.
    const double band = h1 + h2 + 26.0;
    if (!MakeRoomForPdfBand(pdf, page, content, y, page_number, band)) {
        return false;
    }
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    const bool answered = entry->GetChildCount() > 0;
    // Taken only after room has been made, since that call receives y by reference and can change
    // it. PDF y grows upwards, so moving down the page subtracts.
    const double bottom = y - band;
    DrawPdfBand(pdf, content, box.left, y, box.right, bottom,
                PdfColour(answered ? CQuestionEditorEntry::kAnsweredTop
                                   : CQuestionEditorEntry::kOpenTop),
                PdfColour(answered ? CQuestionEditorEntry::kAnsweredFrame
                                   : CQuestionEditorEntry::kOpenFrame));
    const double baseline = y - h1 - 10.0;
    pdf.WriteText(asked, content, kQuestionTextInset, baseline);
    const platform::PdfTextMeasures date = pdf.MeasureText(entry->GetDateText());
    // Right-aligned by its measured width: a right edge of 595 and a width of 80 start the date at
    // 505.
    pdf.WriteText(entry->GetDateText(), content, box.right - kQuestionTextInset - date.width,
                  baseline);
    pdf.WriteText(asked_for, content, kQuestionTextInset, baseline - 6.0 - date.height);
    y = bottom - 12.0;
    return true;
}

bool CQuestionEditor::WriteResponseHeaderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                               platform::PdfContent*& content, double& y,
                                               int32_t& page_number, CQuestionEditorEntry* entry) {
    if (page == nullptr || content == nullptr || entry == nullptr) {
        return false;
    }
    SetQuestionHeaderFont(pdf);
    const double h = pdf.MeasureText(entry->GetAuthorText()).height;
    // One line with 10 above and 10 below. A height of 14 gives 34, so from y 634 the band ends at
    // 600, the baseline is 610 and y leaves as 588.
    const double band = h + 20.0;
    if (!MakeRoomForPdfBand(pdf, page, content, y, page_number, band)) {
        return false;
    }
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    const double bottom = y - band;
    DrawPdfBand(pdf, content, box.left + kResponseIndent, y, box.right, bottom,
                PdfColour(CQuestionEditorEntry::kResponseTop),
                PdfColour(CQuestionEditorEntry::kResponseFrame));
    const double baseline = y - h - 10.0;
    pdf.WriteText(entry->GetAuthorText(), content, kResponseIndent + kQuestionTextInset, baseline);
    const double date_width = pdf.MeasureText(entry->GetDateText()).width;
    pdf.WriteText(entry->GetDateText(), content, box.right - kQuestionTextInset - date_width,
                  baseline);
    y = bottom - 12.0;
    return true;
}

// Walks the questions in list order and writes each header, body and then responses, all under the
// editor's lock so that the entries and their links hold still. The result is true once at least
// one question's body has been written; responses do not affect it.
bool CQuestionEditor::RenderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                  platform::PdfContent*& content, double& y,
                                  int32_t& page_number) {
    std::lock_guard<CBrixLock> hold(GetLock());
    if (GetMainFrame() == nullptr || page == nullptr || content == nullptr ||
        EntryList().empty()) {
        return false;
    }
    bool any = false;
    for (auto& item : EntryList()) {
        auto* question = static_cast<CQuestionEditorEntry*>(item.get());
        // Responses stand in the same list but are written below through their question, so taking
        // them here as well would print them twice.
        if (!question->IsQuestion()) {
            continue;
        }
        WriteQuestionHeaderToPdf(pdf, page, content, y, page_number, question);
        // The header's result is not used. What decides is whether there is still a page and
        // content to write to, because both can be replaced while room is made.
        if (page == nullptr || content == nullptr) {
            break;
        }
        // A question whose body is not written also leaves out its responses, and the walk goes on
        // with the next question.
        if (!question->GetEditControl().RenderToPdf(pdf, page, content, y, page_number)) {
            continue;
        }
        any = true;
        for (CQuestionEditorEntry* response : question->GetResponses()) {
            WriteResponseHeaderToPdf(pdf, page, content, y, page_number, response);
            if (page == nullptr || content == nullptr) {
                return any;
            }
            CCommentEditorEditControl& control = response->GetEditControl();
            // The indent belongs to the control and outlasts the call, so it is set for this one
            // body and put back to 0 afterwards. Left in place, it would shift a later rendering
            // of the same control.
            control.SetPdfIndent(kResponseIndent);
            control.RenderToPdf(pdf, page, content, y, page_number);
            control.SetPdfIndent(0.0);
        }
    }
    return any;
}

// Publishing the sprint board: a title and the summary on the first page,
// then the cards in slices of the board, each slice a JPEG picture filling
// the rest of a page, no card split between two pages.

#include <algorithm>
#include <vector>

#include "client/planning/view_sprint_control.h"
#include "client/planning/view_sprint_panel.h"
#include "client/resources/sprint_board_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_planning_records.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_page_number.h"
#include "desktop/ui/published_document.h"
#include "foundation/files/folders.h"
#include "foundation/images/brix_image.h"
#include "foundation/text/number_text.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/brix_image_bitmap.h"
#include "platform/ui/dc.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kSprintTextColour = ui::RGB(40, 40, 40);
constexpr int32_t kSummaryFill = ui::RGB(250, 250, 250);
constexpr int32_t kPdfSummaryRule = ui::RGB(150, 150, 150);
constexpr double kImageLeft = 10;
constexpr double kImageBottom = 30;

CBrixString Labelled(int32_t label_id, const CBrixString& value) {
    CBrixString text = ui::Resources::String(label_id);
    text += CBrixString(" ");
    text += value;
    return text;
}

void WriteCentredLine(CPDFInterface& pdf, platform::PdfContent* content, const CBrixString& text,
                      double y) {
    const double width = pdf.MeasureText(text).width;
    pdf.WriteText(text, content, (pdf.GetPageMediaBox().right - width) * 0.5, y);
}

}  // namespace

void CViewSprintControl::OnPublishToPDF() {
    if (frame_ == nullptr || GetSprint() == nullptr) {
        return;
    }
    DeselectAll();
    const CBrixString path = frame_->AskPDFFileName(kStringSprintPublishTitle);
    if (!path.IsEmpty()) {
        SetCursorShape(ui::CursorShape::Wait);
        const bool produced = WritePdf(path);
        SetCursorShape(ui::CursorShape::Arrow);
        if (produced) {
            frame_->ShowMessageBox(this, OpenPublishedDocument(path, frame_),
                                   ui::MB_ICONINFORMATION);
        } else {
            frame_->ShowMessageBox(this, FormatMessageText(kStringSprintPublishFailed, path),
                                   ui::MB_ICONERROR);
        }
    }
    Relayout(true);
    Invalidate();
}

bool CViewSprintControl::WritePdf(const CBrixString& path) {
    std::lock_guard hold(lock_);
    for (CViewSprintControlDisplayEntry* card : display_) {
        card->drawn = false;
    }
    CPDFInterface pdf;
    if (!pdf.OpenPDF(path)) {
        return false;
    }
    std::vector<CBrixString> temp_files;
    bool produced = false;
    bool failed = false;
    platform::PdfPage* page = pdf.CreatePage();
    if (page == nullptr) {
        failed = true;
    }
    int32_t board_width = 0;
    int32_t board_bottom = 0;
    GetMaxCardExtent(&board_width, &board_bottom);
    platform::PdfContent* content = nullptr;
    if (!failed) {
        pdf.SetPageA4();
        content = pdf.StartPageContent();
        failed = content == nullptr;
    }
    if (!failed) {
        const platform::PdfRectangle box = pdf.GetPageMediaBox();
        const double page_width = box.right - box.left;
        const double page_height = box.top - box.bottom;
        platform::PdfImageBox image_box;
        image_box.width = page_width - 20;
        image_box.height = page_height - 40;
        image_box.only_when_larger = false;

        // The title: the view, the sprint, today.
        pdf.TextOptions.Colour = kSprintTextColour;
        const struct {
            CBrixString text;
            double size;
        } lines[] = {
            {ui::Resources::String(view_mode_ == kCompletionView ? kStringSprintCompletionViewTitle
                                                                 : kStringSprintPriorityViewTitle),
             16},
            {GetSprint()->Name, 12},
            {FormatDateText(GetCurrentFileTime(), false, false), 10},
        };
        double y = 0;
        bool first = true;
        for (const auto& line : lines) {
            pdf.SetFontSize(line.size);
            const double height = pdf.MeasureText(line.text).height;
            if (first) {
                y = page_height - (height + 10);
                first = false;
            }
            WriteCentredLine(pdf, content, line.text, y);
            y -= height + 6;
        }
        WriteSummaryBlock(pdf, content, &y);

        const double scale = board_width / (page_width - 20);
        const int32_t full_slice = static_cast<int32_t>((page_height - 40) * scale);
        int32_t slice = static_cast<int32_t>((y - 40) * scale);
        int32_t page_number = 1;
        ShiftCardsToTop();
        int32_t drawn_total = 0;
        const int32_t card_count = static_cast<int32_t>(display_.size());
        while (drawn_total < card_count && !failed) {
            const CBrixString image_path = frame_->GetTempImagePath(CBrixString(".jpg"));
            int32_t drawn = 0;
            if (!image_path.IsEmpty()) {
                temp_files.push_back(image_path);
                const QImage image = RenderSlice(board_width, slice, &drawn);
                CBrixImage picture;
                if (drawn > 0 && ui::LoadFromBitmap(picture, image) &&
                    frame_->SaveImageAsJPEG(image_path, board_width, slice, picture)) {
                    pdf.DrawImage(image_path, content, kImageLeft, kImageBottom, image_box);
                }
            }
            // A full page that takes no card would take none ever: the
            // document ends as failed rather than loop.
            if (drawn == 0 && (image_path.IsEmpty() || slice >= full_slice)) {
                failed = true;
            }
            drawn_total += drawn;
            WritePdfPageNumber(pdf, content, page_number, kStringSprintPageNumber);
            ++page_number;
            pdf.EndPageContent(content);
            content = nullptr;
            if (pdf.WritePage(page)) {
                produced = true;
            }
            page = nullptr;
            if (drawn_total < card_count && !failed) {
                page = pdf.CreatePage();
                if (page == nullptr || !pdf.SetPageA4() ||
                    (content = pdf.StartPageContent()) == nullptr) {
                    failed = true;
                    break;
                }
                pdf.SetFontSize(8);
                pdf.TextOptions.Colour = kSprintTextColour;
                slice = full_slice;
                ShiftCardsToTop();
            }
        }
    }
    if (!pdf.ClosePDF()) {
        produced = false;
    }
    for (const CBrixString& file : temp_files) {
        DeleteFile(file);
    }
    return produced && !failed;
}

void CViewSprintControl::ShiftCardsToTop() {
    int32_t top = INT32_MAX;
    for (const CViewSprintControlDisplayEntry* card : display_) {
        if (!card->drawn) {
            top = std::min(top, card->layout_rect.top);
        }
    }
    if (top == INT32_MAX) {
        return;
    }
    const int32_t base = view_mode_ == kCompletionView ? kGroupTop : 0;
    for (CViewSprintControlDisplayEntry* card : display_) {
        card->draw_rect = card->layout_rect;
        card->draw_rect.Offset(0, base - top);
    }
}

QImage CViewSprintControl::RenderSlice(int32_t width, int32_t height, int32_t* drawn) {
    std::lock_guard hold(lock_);
    *drawn = 0;
    if (width < 1 || height < 1) {
        return QImage();
    }
    ui::MemoryDC memory(width, height, ui::RGB(255, 255, 255));
    if (const ui::Font* font = OnGetFont()) {
        memory.SelectFont(*font);
    }
    memory.SetBkMode(ui::TRANSPARENT);
    std::vector<CViewSprintControlDisplayEntry*> in_slice;
    for (CViewSprintControlDisplayEntry* card : display_) {
        const ui::Rect& r = card->draw_rect;
        if (!card->drawn && r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height) {
            in_slice.push_back(card);
        }
    }
    for (CViewSprintControlDisplayEntry* card : in_slice) {
        if (DrawCard(memory, *card)) {
            ++*drawn;
        }
    }
    // The captions name the groups of this slice's cards only.
    if (view_mode_ == kCompletionView) {
        DrawGroupCaptions(memory, 0, in_slice);
    }
    return memory.Image().copy();
}

bool CViewSprintControl::WriteSummaryBlock(CPDFInterface& pdf, platform::PdfContent* content,
                                           double* y) {
    const CClientDataSprintDefinition* sprint = GetSprint();
    if (content == nullptr || pdf.GetCurrentPage() == nullptr || frame_ == nullptr ||
        sprint == nullptr || panel_ == nullptr) {
        return false;
    }
    pdf.TextOptions.Colour = kSprintTextColour;
    pdf.SetFontSize(8);
    const double line_height = pdf.MeasureText(CBrixString("W")).height;
    const double depth = 4 * line_height + 28;
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    pdf.DrawRectangle(box.left, *y, box.right, *y - depth, kSummaryFill, 1.0, content, true);
    pdf.DrawLine(box.left, *y, box.right, *y, kPdfSummaryRule, 0.5, content);
    pdf.DrawLine(box.left, *y - depth, box.right, *y - depth, kPdfSummaryRule, 0.5, content);

    const CViewSprintStatistics& stats = panel_->GetStatistics();
    const int32_t cards = static_cast<int32_t>(display_.size());
    struct Column {
        double x;
        std::vector<CBrixString> lines;
    };
    const Column columns[] = {
        {10,
         {Labelled(kStringProductLabel, panel_->GetProductText()),
          Labelled(kStringTimeRangeLabel, panel_->GetTimeRangeText()),
          Labelled(kStringDaysRemainingLabel, CViewSprintPanel::FormatCount(panel_->GetDaysRemaining())),
          Labelled(kStringPercentCompleteLabel, CViewSprintPanel::FormatPercent(stats.completed, cards))}},
        {210,
         {Labelled(kStringNumberItemsLabel, CViewSprintPanel::FormatCount(sprint->Items.GetCount())),
          Labelled(kStringCompletedItemsLabel, CViewSprintPanel::FormatCount(stats.completed)),
          Labelled(kStringItemsNotCompletedLabel, CViewSprintPanel::FormatCount(cards - stats.completed)),
          Labelled(kStringSprintMembersLabel, panel_->GetMembersText())}},
        {330,
         {Labelled(kStringItemsInProgressLabel, CViewSprintPanel::FormatCount(stats.in_progress)),
          Labelled(kStringItemsResolvedLabel, CViewSprintPanel::FormatCount(stats.resolved)),
          Labelled(kStringTotalHoursLabel, FormatDecimalGrouped(stats.total_hours))}},
        {450,
         {Labelled(kStringHoursInProgressLabel, FormatDecimalGrouped(stats.in_progress_hours)),
          Labelled(kStringHoursResolvedLabel, FormatDecimalGrouped(stats.resolved_hours)),
          Labelled(kStringHoursCompletedLabel, FormatDecimalGrouped(stats.completed_hours))}},
    };
    for (const Column& column : columns) {
        double line_y = *y - 10;
        for (const CBrixString& line : column.lines) {
            pdf.WriteText(line, content, column.x, line_y);
            line_y -= line_height + 6;
        }
    }
    *y -= depth;
    return true;
}

// Publishing the sprint board: a title and the summary on the first page,
// then the cards in slices of the board, each slice filling the rest of a
// page, no card split between two pages. The cards are written as text and
// lines, as the board draws them, so that the document can be searched and
// prints sharp.

#include <algorithm>
#include <vector>

#include "client/items/item_display_names.h"
#include "client/planning/view_sprint_control.h"
#include "client/planning/view_sprint_panel.h"
#include "client/resources/sprint_board_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_planning_records.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_page_number.h"
#include "desktop/ui/published_document.h"
#include "desktop/ui/ui_utilities.h"
#include "foundation/text/number_text.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The colour of the title lines, the summary and the page number; text on the cards and the group
// captions use kCardTextColour instead.
constexpr int32_t kSprintTextColour = ui::RGB(40, 40, 40);
constexpr int32_t kSummaryFill = ui::RGB(250, 250, 250);
constexpr int32_t kPdfSummaryRule = ui::RGB(150, 150, 150);
// The left margin. WritePdf takes 20 off the page's width for both sides, so a change here needs
// the same change there or the cards sit off centre.
constexpr double kSliceLeft = 10;
// The strip kept free under the cards. It is 30 of the 40 that WritePdf takes off the height; the
// other 10 is the gap above the slice.
constexpr double kSliceBottom = 30;
constexpr int32_t kCardTextColour = ui::RGB(0, 0, 0);

// Joins a label from the string resources and its value with one space, as each line of the
// summary block needs.
CBrixString Labelled(int32_t label_id, const CBrixString& value) {
    CBrixString text = ui::Resources::String(label_id);
    text += CBrixString(" ");
    text += value;
    return text;
}

// The colour of a picture's pixel.
int32_t ColourAt(const QImage& picture, int x, int y) {
    // A picture that is not there counts as white, so a card without its image is still written,
    // with its text on white.
    if (picture.isNull())
        return ui::RGB(255, 255, 255);
    // Coordinates outside the picture are pulled to its nearest edge pixel, because QImage::pixel
    // must not be asked for a position out of range.
    const QRgb pixel = picture.pixel(std::clamp(x, 0, picture.width() - 1),
                                     std::clamp(y, 0, picture.height() - 1));
    return ui::RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The first opaque pixel's colour: the ink of a mark drawn in one colour.
int32_t InkOf(const QImage& picture) {
    // Rows are searched from the top. Only full opacity counts, as the half-transparent pixels at
    // a smoothed edge do not carry the plain ink. An empty picture skips the loops and gives
    // black.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) == 255)
                return ColourAt(picture, x, y);
        }
    }
    return ui::RGB(0, 0, 0);
}

// The two rings of the 24-pixel link mark: centres and radius in its
// pixels.
struct MarkRing {
    // The centres lie 7 apart each way, about 9.9 in a straight line, less than two radii (11), so
    // the rings overlap like links of a chain.
    double x;
    double y;
};
constexpr MarkRing kMarkRings[] = {{8.5, 15.5}, {15.5, 8.5}};
constexpr double kMarkRingRadius = 5.5;

// The em of a font of the board in pixels: a negative height is the
// character height, a positive one the whole cell.
double EmPixels(int32_t height) {
    // A height of -11 gives 11; a height of 12 is a cell of 1.2 em and gives 10.
    return height < 0 ? -height : height / 1.2;
}

// Board pixels of a slice placed on a page.
struct SlicePlace {
    // Left and top are page coordinates, where y grows upwards, while board pixels count
    // downwards; hence Y subtracts. With top 430 and scale 0.5, board y 20 lands at 420.
    double left;
    double top;
    double scale;
    double X(double x) const { return left + x * scale; }
    double Y(double y) const { return top - y * scale; }
    // The baseline of a text whose cell starts at y: one em below.
    double Baseline(double y, double size) const { return Y(y) - size; }
};

void WriteCentredLine(CPDFInterface& pdf, platform::PdfContent* content, const CBrixString& text,
                      double y) {
    // Measured with the font and size selected at the time, so the caller sets them before this
    // call. The right edge is taken as the page's width, which holds for a page box that starts at
    // 0.
    const double width = pdf.MeasureText(text).width;
    pdf.WriteText(text, content, (pdf.GetPageMediaBox().right - width) * 0.5, y);
}

}  // namespace

void CViewSprintControl::OnPublishToPDF() {
    if (frame_ == nullptr || GetSprint() == nullptr) {
        return;
    }
    // The selection goes before the file name is asked for, so it is gone even when the user
    // cancels.
    DeselectAll();
    const CBrixString path = frame_->AskPDFFileName(kStringSprintPublishTitle);
    if (!path.IsEmpty()) {
        SetCursorShape(ui::CursorShape::Wait);
        const bool produced = WritePdf(path);
        SetCursorShape(ui::CursorShape::Arrow);
        if (produced) {
            // The text of the box is what OpenPublishedDocument returns, so that call has finished
            // before the box appears.
            frame_->ShowMessageBox(this, OpenPublishedDocument(path, frame_),
                                   ui::MB_ICONINFORMATION);
        } else {
            frame_->ShowMessageBox(this, FormatMessageText(kStringSprintPublishFailed, path),
                                   ui::MB_ICONERROR);
        }
    }
    // Writing moves the cards' draw_rect page by page; laying out again puts them back for the
    // screen. It runs after a failure or a cancel as well.
    Relayout(true);
    Invalidate();
}

// Writes page after page until each card has been drawn. Every round draws one slice, adds the
// page number, writes the page and, if cards remain, starts another page and shifts those cards
// up. The result is true only if a page was written, nothing stopped the loop and the file closed
// properly.
bool CViewSprintControl::WritePdf(const CBrixString& path) {
    // Held for the whole document, so the cards stay put between slices. WriteSlice takes the same
    // lock again on this thread, so lock_ has to be recursive.
    std::lock_guard hold(lock_);
    // The flags tell which cards still need a page. One left set from an earlier run would keep
    // its card out of this document.
    for (CViewSprintControlDisplayEntry* card : display_) {
        card->drawn = false;
    }
    CPDFInterface pdf;
    if (!pdf.OpenPDF(path)) {
        return false;
    }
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
        // The scale divides by the board's width, so a width below 1 ends the attempt here.
        failed = content == nullptr || board_width < 1;
    }
    if (!failed) {
        const platform::PdfRectangle box = pdf.GetPageMediaBox();
        const double page_width = box.right - box.left;
        const double page_height = box.top - box.bottom;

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
        // The baseline of the next line, counted from the page's foot. On a page 842 high, with
        // measured heights of 16, 12 and 10, the lines stand at 816, 794 and 776, and the summary
        // starts at 760.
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
        // Moves y down past the block. If the block is refused, y stays as it is and the cards
        // start right below the title.
        WriteSummaryBlock(pdf, content, &y);

        // The board's width fills the page less its margins; a slice is as
        // tall as the rest of the page holds.
        const double scale = (page_width - 20) / board_width;
        // In board pixels, rounded down so that a slice never outgrows its page. A page of 595 by
        // 842 and a board 1150 wide give a scale of 0.5 and a full slice of 1604.
        const int32_t full_slice = static_cast<int32_t>((page_height - 40) / scale);
        // What is left under the summary: with y at 700 and a scale of 0.5 it is 1320 board
        // pixels, whose top edge lies at 30 + 660 = 690, 10 below the summary.
        int32_t slice = static_cast<int32_t>((y - 40) / scale);
        int32_t page_number = 1;
        // WriteSlice picks cards by draw_rect, which this call sets, so it has to come before the
        // first slice.
        ShiftCardsToTop();
        int32_t drawn_total = 0;
        const int32_t card_count = static_cast<int32_t>(display_.size());
        while (drawn_total < card_count && !failed) {
            // On the first page 0 is no failure: the room under the summary may be too short for a
            // card. That page is then written with the title and summary alone, and the next one
            // offers a full slice.
            const int32_t drawn = WriteSlice(pdf, content, board_width, slice, kSliceLeft,
                                             kSliceBottom + slice * scale, scale);
            // A full page that takes no card would take none ever: the
            // document ends as failed rather than loop.
            if (drawn == 0 && slice >= full_slice) {
                failed = true;
            }
            drawn_total += drawn;
            // The slice leaves the board's font and size selected, so the page number sets its
            // own.
            pdf.LoadDefaultFont();
            pdf.SetFontSize(8);
            pdf.TextOptions.Colour = kSprintTextColour;
            WritePdfPageNumber(pdf, content, page_number, kStringSprintPageNumber);
            ++page_number;
            pdf.EndPageContent(content);
            content = nullptr;
            if (pdf.WritePage(page)) {
                produced = true;
            }
            page = nullptr;
            // A new page is started only while cards remain, so the document does not end with an
            // empty one.
            if (drawn_total < card_count && !failed) {
                page = pdf.CreatePage();
                if (page == nullptr || !pdf.SetPageA4() ||
                    (content = pdf.StartPageContent()) == nullptr) {
                    failed = true;
                    break;
                }
                pdf.SetFontSize(8);
                pdf.TextOptions.Colour = kSprintTextColour;
                // Later pages carry neither title nor summary, so the whole height goes to cards.
                slice = full_slice;
                ShiftCardsToTop();
            }
        }
    }
    // The file is closed after a failure too, and a close that fails turns the result to false
    // even if the pages were written.
    if (!pdf.ClosePDF()) {
        produced = false;
    }
    return produced && !failed;
}

// Moves all cards by one distance, so that the highest card not yet drawn comes to the top of the
// slice and the cards keep their places relative to each other. Undrawn tops of 300 and 420 become
// 0 and 120 when the base is 0.
void CViewSprintControl::ShiftCardsToTop() {
    int32_t top = INT32_MAX;
    for (const CViewSprintControlDisplayEntry* card : display_) {
        if (!card->drawn) {
            top = std::min(top, card->layout_rect.top);
        }
    }
    // Either there are no cards or all of them are drawn; the positions are left alone.
    if (top == INT32_MAX) {
        return;
    }
    // The completion view keeps kGroupTop free above the cards for the group captions that
    // WriteSlice adds.
    const int32_t base = view_mode_ == kCompletionView ? kGroupTop : 0;
    for (CViewSprintControlDisplayEntry* card : display_) {
        // Starts from layout_rect each time, so the shifts of earlier pages do not add up.
        card->draw_rect = card->layout_rect;
        card->draw_rect.Offset(0, base - top);
    }
}

// Draws the undrawn cards that lie wholly inside the slice, marks them and returns their number.
// Width and height are board pixels; left and top are the slice's corner on the page.
int32_t CViewSprintControl::WriteSlice(CPDFInterface& pdf, platform::PdfContent* content,
                                       int32_t width, int32_t height, double left, double top,
                                       double scale) {
    std::lock_guard hold(lock_);
    if (width < 1 || height < 1 || content == nullptr) {
        return 0;
    }
    const SlicePlace place{left, top, scale};
    std::vector<CViewSprintControlDisplayEntry*> in_slice;
    for (CViewSprintControlDisplayEntry* card : display_) {
        const ui::Rect& r = card->draw_rect;
        // An edge that just touches the limit still fits: in a slice of 1320 a card ending at 1320
        // is taken, one ending at 1321 waits for the next page.
        if (!card->drawn && r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height) {
            in_slice.push_back(card);
        }
    }
    int32_t drawn = 0;
    for (CViewSprintControlDisplayEntry* card : in_slice) {
        // A card that could not be written stays unmarked and is tried again on the next page. If
        // a full page then takes no card, WritePdf stops.
        if (WriteCard(pdf, content, *card, left, top, scale)) {
            card->drawn = true;
            ++drawn;
        }
    }
    // The captions name the groups of this slice's cards only.
    if (view_mode_ == kCompletionView) {
        const ui::LogFont font = OnGetFont() != nullptr ? OnGetFont()->GetLogFont() : ui::LogFont{};
        const double size = EmPixels(kCaptionHeight) * scale;
        // The cards have left their own font and size behind, so the captions select theirs before
        // measuring.
        pdf.SelectFontByName(font.face);
        pdf.SetFontSize(size);
        pdf.TextOptions.Colour = kCardTextColour;
        for (bool completed_group : {true, false}) {
            int32_t group_left = 0;
            int32_t group_right = 0;
            // A group without a span in this slice gets no caption on this page.
            if (!GetGroupSpan(in_slice, completed_group, &group_left, &group_right)) {
                continue;
            }
            const CBrixString text = ui::Resources::String(
                completed_group ? kStringItemsCompleted : kStringItemsNotCompleted);
            const double text_width = pdf.MeasureText(text).width;
            // Centred over the group: for a span from 100 to 500, a scale of 0.5 and a text 60
            // wide, it starts (200 - 60) / 2 = 70 right of the group's left edge. The text's cell
            // begins at board y 0, the top of the slice.
            pdf.WriteText(
                text, content,
                place.X(group_left) + ((group_right - group_left) * scale - text_width) / 2,
                place.Baseline(0, size));
        }
    }
    return drawn;
}

// Writes one card at its draw_rect. It returns false before anything is drawn if the card has no
// item or the control no frame.
bool CViewSprintControl::WriteCard(CPDFInterface& pdf, platform::PdfContent* content,
                                   const CViewSprintControlDisplayEntry& card, double left,
                                   double top, double scale) {
    using Card = CViewSprintControlDisplayEntry;
    const CClientDataItem* item = card.GetItem();
    if (item == nullptr || frame_ == nullptr) {
        return false;
    }
    const SlicePlace place{left, top, scale};
    const ui::Rect& r = card.draw_rect;
    // The card's picture is a fill inside an edge: the same two colours.
    const QImage picture = card_images_.GetImage(card.GetImageIndex());
    // The middle pixel gives the fill and the corner pixel the edge. The fill goes first, since it
    // would otherwise cover the inner half of the outline.
    pdf.DrawRectangle(place.X(r.left), place.Y(r.top), place.X(r.right), place.Y(r.bottom),
                      ColourAt(picture, picture.width() / 2, picture.height() / 2), 1.0, content,
                      true);
    pdf.DrawRectangle(place.X(r.left), place.Y(r.top), place.X(r.right), place.Y(r.bottom),
                      ColourAt(picture, 0, 0), 0.75, content, false);
    if (item->HasLinks != 0) {
        // The link mark's picture: two rings, drawn as rings.
        const double x = r.right - Card::kMarkFromRight;
        const double y = r.top + Card::kMarkTop;
        // The ink is read from the mark's own picture, so the rings follow its colour.
        const int32_t colour = InkOf(marker_images_.GetImage(0));
        for (const MarkRing& centre : kMarkRings) {
            pdf.DrawCircle(place.X(x + centre.x), place.Y(y + centre.y), kMarkRingRadius * scale,
                           colour, 1.5 * scale, content, false);
        }
    }
    const ui::LogFont font = OnGetFont() != nullptr ? OnGetFont()->GetLogFont() : ui::LogFont{};
    if (!pdf.SelectFontByName(font.face)) {
        pdf.LoadDefaultFont();
    }
    pdf.TextOptions.Colour = kCardTextColour;

    // The number, larger, centred across the top.
    const double number_size = EmPixels(Card::kNumberHeight) * scale;
    // The size is set before the number is measured; the centring below depends on the width at
    // this size.
    pdf.SetFontSize(number_size);
    const CBrixString number = GetCardNumber(*item);
    pdf.WriteText(number, content,
                  place.X(r.left) + (r.Width() * scale - pdf.MeasureText(number).width) / 2,
                  place.Baseline(r.top + Card::kNumberTop, number_size));

    const double size = EmPixels(font.height) * scale;
    pdf.SetFontSize(size);
    // Runs in board pixels from here on; place turns it into page coordinates at each write.
    int32_t y = r.top + Card::kLinesTop;
    for (const CBrixString& line : GetCardLines(*item)) {
        if (!line.IsEmpty()) {
            pdf.WriteText(line, content, place.X(r.left + Card::kTextLeft),
                          place.Baseline(y, size));
        }
        // An empty line still takes its pitch, so the lines after it keep their places on the
        // card.
        y += Card::kLinePitch;
    }

    pdf.DrawLine(place.X(r.left + Card::kTextLeft), place.Y(r.top + Card::kRuleTop),
                 place.X(r.right - Card::kTextLeft), place.Y(r.top + Card::kRuleTop), kRuleColour,
                 scale, content);

    // A working copy: the loop below uses the text up line by line, and the item keeps its
    // summary.
    CBrixString remaining = item->Summary;
    // In page units, like the widths that measure returns, so that lines break according to the
    // document's font and not the screen's.
    const double width = (r.Width() - 2 * Card::kTextLeft) * scale;
    const auto measure = [&pdf](const QString& text) {
        return pdf.MeasureText(ui::FromQString(text)).width;
    };
    // Whole lines only: the page does not cut a line at the card's foot.
    for (y = r.top + Card::kSummaryTop;
         !remaining.IsEmpty() && y + EmPixels(font.height) <= r.bottom; y += Card::kLinePitch) {
        // With an em of 11 and the card's bottom at 120, a line starting at 109 is still written
        // and one at 110 is not; the rest of a longer summary is left out.
        pdf.WriteText(WrapLine(remaining, width, measure), content,
                      place.X(r.left + Card::kTextLeft), place.Baseline(y, size));
    }
    return true;
}

// Draws a band across the page with its top at *y, and lowers *y to the band's foot. When it
// returns false, nothing is drawn and *y is unchanged.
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
    // Room for four lines, the longest column here. With a line height of 9 the depth is 64 and
    // the baselines lie 10, 25, 40 and 55 below the top. A fifth line would need a larger depth.
    const double depth = 4 * line_height + 28;
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    // The fill comes before the two rules, which run along its edges and would be partly covered
    // by it.
    pdf.DrawRectangle(box.left, *y, box.right, *y - depth, kSummaryFill, 1.0, content, true);
    pdf.DrawLine(box.left, *y, box.right, *y, kPdfSummaryRule, 0.5, content);
    pdf.DrawLine(box.left, *y - depth, box.right, *y - depth, kPdfSummaryRule, 0.5, content);

    const CViewSprintStatistics& stats = panel_->GetStatistics();
    // The percentage and the items not completed are counted against the cards on the board, while
    // the number of items comes from the sprint's own list, so the figures need not add up to it.
    const int32_t cards = static_cast<int32_t>(display_.size());
    struct Column {
        double x;
        std::vector<CBrixString> lines;
    };
    // The x positions are page units from the left edge and do not follow the board's scale.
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

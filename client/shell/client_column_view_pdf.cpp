// Publishing a client list as a PDF table: a title and date on the first
// page, a band of column titles on every page, the rows in display order,
// and "Page n" at the foot of each page. Lengths are points, y grows up.

#include <QString>
#include <algorithm>

#include "client/resources/client_list_resource_ids.h"
#include "client/shell/client_column_view_control.h"
#include "client/shell/main_frame.h"
#include "client/shell/pdf_char_metrics.h"
#include "client/shell/pdf_table_fit.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_page_number.h"
#include "desktop/pdf/pdf_separator_rule.h"
#include "desktop/ui/published_document.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

// Turns the displayed rows into pages in two passes: WritePDFCell measures the cells, then
// WriteRows draws them in the widths FitPdfWidths made of those measures. PublishToPDF owns a
// whole document and sizes its page from the fitted widths, while WritePDFPages adds rows to a
// page its caller already has open. Both carry a PdfPosition, whose y falls as blocks are drawn
// and whose page and content are replaced at a page break. Text is measured in the font current in
// the CPDFInterface, so the row font has to be set before measuring or wrapping.
constexpr int32_t kTextColour = ui::RGB(40, 40, 40);
constexpr int32_t kBandColour = ui::RGB(250, 250, 250);
constexpr int32_t kBandRuleColour = ui::RGB(150, 150, 150);
constexpr double kMargin = 10.0;
constexpr double kLineGap = 6.0;
// Part of every width WritePDFCell returns, so code that needs the room for the text itself takes
// it off again, as the wrapping and right alignment in WriteRows do.
constexpr double kColumnPadding = 12.0;

double PageWidth(const CPDFInterface& pdf) {
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    return box.right - box.left;
}

double PageTop(const CPDFInterface& pdf) { return pdf.GetPageMediaBox().top; }

void UseRowFont(CPDFInterface& pdf) {
    pdf.SetFontSize(CClientColumnViewControl::kPdfFontSize);
    pdf.TextOptions.Colour = kTextColour;
}

// A text written centred across the page with its baseline at y; its height.
double WriteCentred(CPDFInterface& pdf, platform::PdfContent* content, const CBrixString& text,
                    double y) {
    // An empty text takes no height, so a list without a title moves the date down by the line gap
    // alone.
    if (text.IsEmpty()) {
        return 0.0;
    }
    const platform::PdfTextMeasures measures = pdf.MeasureText(text);
    pdf.WriteText(text, content, (PageWidth(pdf) - measures.width) / 2.0, y);
    return measures.height;
}

CBrixString FormatWithText(int32_t string_id, const CBrixString& argument) {
    CBrixString format = ui::Resources::String(string_id);
    format.MakeAnsi();
    // The argument is const, so a local copy is converted; it must outlive the Format call, which
    // receives a bare pointer into it.
    CBrixString value(argument);
    value.MakeAnsi();
    CBrixString text;
    text.Format(&format, value.GetAnsi());
    return text;
}

}  // namespace

// Blank lines are kept: "a\r\n\r\nb" gives "a", "" and "b", and an empty text gives one empty
// line. A carriage return without a line feed vanishes and splits nothing.
std::vector<CBrixString> CClientColumnViewControl::CellLines(const CBrixString& text) {
    std::vector<CBrixString> lines;
    QString value = ui::ToQString(text);
    value.remove(QChar('\r'));
    for (const QString& line : value.split(QChar('\n'))) {
        lines.push_back(ui::FromQString(line));
    }
    return lines;
}

// ---- Measures ----

CPDFCharMetrics* CClientColumnViewControl::AllocatePDFCharMetrics() { return new CPDFCharMetrics(); }

// Pairs with AllocatePDFCharMetrics: an override that obtains the metrics in another way than new
// needs an override here too.
bool CClientColumnViewControl::FreePDFCharMetrics(CPDFCharMetrics* metrics) {
    if (metrics == nullptr) {
        return false;
    }
    delete metrics;
    return true;
}

bool CClientColumnViewControl::GetPDFColumnLayout(CPDFInterface& pdf, CPDFCharMetrics* metrics) {
    // The metrics are built against the current page, so a page must have been created first.
    return metrics != nullptr && pdf.GetCurrentPage() != nullptr && metrics->Build(pdf);
}

double CClientColumnViewControl::MeasurePDFText(const CBrixString& text,
                                                const CPDFCharMetrics* metrics) {
    if (text.IsEmpty() || metrics == nullptr) {
        return 0.0;
    }
    return metrics->MaxHeight(text);
}

double CClientColumnViewControl::WritePDFCell(CPDFInterface& pdf, std::vector<double>& widths,
                                              const CPDFCharMetrics*) {
    const int32_t columns = GetColumnCount();
    // Sized by the column count before anything is measured, because WriteRows indexes the widths
    // by column without a check.
    widths.assign(static_cast<size_t>(columns), 0.0);
    for (int32_t column = 0; column < columns; ++column) {
        widths[column] = pdf.MeasureText(GetColumn(column)->GetTitle()).width;
    }
    // Every line is measured: the line of most characters need not be the
    // widest ("WWWW" against "iiiiii"), and a column as wide as that one
    // let a wider cell run into the next.
    for (int32_t row = 0; row < GetDisplayCount(); ++row) {
        CColumnViewControlEntry* entry = GetEntryAt(row);
        for (int32_t column = 0; entry != nullptr && column < columns; ++column) {
            for (const CBrixString& line : CellLines(entry->GetColumnText(column))) {
                if (!line.IsEmpty()) {
                    widths[column] = std::max(widths[column], pdf.MeasureText(line).width);
                }
            }
        }
    }
    double total = 0.0;
    for (double& width : widths) {
        // Padding is added once, after the maximum is known: a title 40 wide over a longest line
        // of 300 gives a column of 312.
        width += kColumnPadding;
        total += width;
    }
    return total;
}

double CClientColumnViewControl::FitPdfWidths(CPDFInterface& pdf, std::vector<double>& widths,
                                              double available) {
    std::vector<double> floors(widths.size(), 0.0);
    for (int32_t column = 0; column < GetColumnCount() && column < static_cast<int32_t>(widths.size());
         ++column) {
        // The floor is the title with its padding, or the measured width where an override of
        // WritePDFCell made that smaller. With a title 40 wide and a column of 312 the floor is
        // 52, so the column can give up 260 points to the others.
        floors[column] = std::min(
            widths[column], pdf.MeasureText(GetColumn(column)->GetTitle()).width + kColumnPadding);
    }
    widths = FitPdfColumns(widths, floors, available);
    double total = 0.0;
    for (double width : widths) {
        total += width;
    }
    return total;
}

// ---- Blocks ----

bool CClientColumnViewControl::WritePDFRow(CPDFInterface& pdf, platform::PdfContent* content,
                                           double& y) {
    pdf.TextOptions.Colour = kTextColour;
    pdf.SetFontSize(16.0);
    // Sets y from the top of the page and ignores the value passed in, so this block has to come
    // first. On a page 842 high the title's baseline is at 816.
    y = PageTop(pdf) - (16.0 + kMargin);
    y -= WriteCentred(pdf, content, GetPDFTitle(), y) + kLineGap;
    pdf.SetFontSize(10.0);
    y -= WriteCentred(pdf, content, FormatDateText(GetCurrentFileTime(), false, false), y) + kLineGap;
    return true;
}

bool CClientColumnViewControl::WritePDFHeader(CPDFInterface& pdf, platform::PdfContent* content,
                                              double& y, const std::vector<double>& widths) {
    // The title block leaves a 10 point font behind; the band height and the column titles need
    // the row font back.
    UseRowFont(pdf);
    const double band = pdf.MeasureText(CBrixString("W")).height + 10.0;
    const double right = PageWidth(pdf);
    bool ok = pdf.DrawRectangle(0.0, y, right, y - band, kBandColour, 1.0, content, true);
    // The drawing call stands left of && so that it runs even after an earlier one has failed; the
    // same holds for the texts below.
    ok = pdf.DrawLine(0.0, y, right, y, kBandRuleColour, 0.5, content) && ok;
    ok = pdf.DrawLine(0.0, y - band, right, y - band, kBandRuleColour, 0.5, content) && ok;
    double x = kMargin;
    for (int32_t column = 0; column < GetColumnCount(); ++column) {
        ok = pdf.WriteText(GetColumn(column)->GetTitle(), content, x, y - 10.0) && ok;
        x += column < static_cast<int32_t>(widths.size()) ? widths[column] : 0.0;
    }
    // Leaves y at the baseline of the first row under the band. With a letter height of 8 the band
    // is 18: from y = 800 it reaches down to 782, the titles stand at 790 and the first row at
    // 770.
    y = (y - 10.0) - (band + 2.0);
    return ok;
}

bool CClientColumnViewControl::WritePDFPageNumber(CPDFInterface& pdf,
                                                  platform::PdfContent* content,
                                                  int32_t page_number) {
    return WritePdfPageNumber(pdf, content, page_number);
}

bool CClientColumnViewControl::DrawPDFLine(CPDFInterface& pdf, platform::PdfContent* content,
                                           double& y, double separator_height) {
    return DrawPdfSeparatorRule(pdf, content, y, separator_height);
}

// ---- Pages ----

void CClientColumnViewControl::StartPdfPage(CPDFInterface& pdf, PdfPosition& at,
                                            const platform::PdfRectangle& box) {
    at.page = pdf.CreatePage();
    // The box is set without naming a page, so it applies to the page just created. Every later
    // page gets the box of the first, which keeps the fitted widths valid for the whole table.
    pdf.SetPageMediaBox(box.left, box.bottom, box.right, box.top);
    at.content = pdf.StartPageContent();
    at.y = box.top - kMargin;
}

bool CClientColumnViewControl::WriteRows(CPDFInterface& pdf, PdfPosition& at,
                                         const std::vector<double>& widths,
                                         const CPDFCharMetrics* metrics,
                                         const platform::PdfRectangle& box, bool* page_written) {
    // Set again here because the callers' earlier blocks are virtual and may leave another font;
    // the separator height and the wrapping below are measured with it.
    UseRowFont(pdf);
    const double separator = 2.0 * pdf.MeasureText(CBrixString("W")).height;
    const bool has_separators = GetSeparatorLineCount() > 0;
    const int32_t rows = GetDisplayCount();
    const int32_t columns = GetColumnCount();
    bool ok = true;
    for (int32_t row = 0; row < rows; ++row) {
        CColumnViewControlEntry* entry = GetEntryAt(row);
        if (entry == nullptr) {
            continue;
        }
        // The rule belongs above its row, so it is drawn before the row's text. The baseline goes
        // in by reference, which lets DrawPDFLine move it.
        if (has_separators && FindSeparatorLine(entry->GetId()) != nullptr) {
            DrawPDFLine(pdf, at.content, at.y, separator);
        }
        // A cell wider than its fitted column goes on over more lines.
        auto measure = [&pdf](const CBrixString& text) { return pdf.MeasureText(text).width; };
        std::vector<std::vector<CBrixString>> cells;
        // Starts at 1 so that even a row without any cell lines moves the baseline down.
        size_t line_count = 1;
        for (int32_t column = 0; column < columns; ++column) {
            std::vector<CBrixString> lines;
            for (const CBrixString& line : CellLines(entry->GetColumnText(column))) {
                // Wraps to the column without its padding, so a column of 62 offers 50 points to
                // the text.
                for (CBrixString& part : WrapPdfLine(line, widths[column] - kColumnPadding, measure)) {
                    lines.push_back(std::move(part));
                }
            }
            cells.push_back(std::move(lines));
            line_count = std::max(line_count, cells.back().size());
        }
        // Kept across the lines of the row, so a later line never advances by less than an earlier
        // one. A row of empty cells leaves it 0 and takes up the line gap alone.
        double line_height = 0.0;
        for (size_t line = 0; line < line_count; ++line) {
            double x = kMargin;
            for (int32_t column = 0; column < columns; ++column) {
                if (line < cells[column].size() && !cells[column][line].IsEmpty()) {
                    const CBrixString& text = cells[column][line];
                    line_height = std::max(line_height, MeasurePDFText(text, metrics));
                    // Numbers align right, as on the screen.
                    const bool right = GetColumn(column)->IsRightAligned();
                    // The right edge stops short of the padding: at x = 10 in a column of 62, a
                    // number 20 wide starts at 40 and ends at 60, 12 points before the next
                    // column. The max below keeps a text wider than its room from starting left of
                    // its own column.
                    const double left =
                        right ? x + widths[column] - kColumnPadding - pdf.MeasureText(text).width
                              : x;
                    ok = pdf.WriteText(text, at.content, std::max(left, x), at.y) && ok;
                }
                x += widths[column];
            }
            at.y -= line_height + kLineGap;
        }
        // Closes the page when less than about two more lines would fit: with a line height of 9,
        // as soon as y is 30 or lower. The test follows a whole row, so the lines of one row stay
        // on one page.
        if (at.y - 2.0 * (line_height + kLineGap) <= 0.0) {
            WritePDFPageNumber(pdf, at.content, at.page_number);
            *page_written = pdf.WritePage(at.page) || *page_written;
            at.page = nullptr;
            at.content = nullptr;
            // No new page after the last row, which avoids a page of column titles alone. The page
            // and content then stay null, and callers must test for that before they go on
            // drawing.
            if (row + 1 < rows) {
                StartPdfPage(pdf, at, box);
                WritePDFHeader(pdf, at.content, at.y, widths);
                ++at.page_number;
                // The page number and header are virtual and may change the font, while the next
                // row is wrapped and measured at once.
                UseRowFont(pdf);
            }
        }
    }
    return ok;
}

bool CClientColumnViewControl::WritePDFPages(CPDFInterface& pdf, PdfPosition& at) {
    // The page and its content must be open already. No column titles are written on this first
    // page, only on those started at a page break.
    if (frame_ == nullptr || GetDisplayCount() == 0 || at.page == nullptr || at.content == nullptr) {
        return false;
    }
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    UseRowFont(pdf);
    CPDFCharMetrics* metrics = AllocatePDFCharMetrics();
    GetPDFColumnLayout(pdf, metrics);
    std::vector<double> widths;
    WritePDFCell(pdf, widths, metrics);
    // The caller's page has a fixed size, so the table is fitted to it, less a margin on both
    // sides; PublishToPDF instead fits first and sizes the page afterwards.
    FitPdfWidths(pdf, widths, (box.right - box.left) - 2.0 * kMargin);
    bool page_written = false;
    const bool ok = WriteRows(pdf, at, widths, metrics, box, &page_written);
    FreePDFCharMetrics(metrics);
    return ok;
}

bool CClientColumnViewControl::PublishToPDF(int32_t title_string_id, int32_t failure_string_id) {
    if (frame_ == nullptr || GetDisplayCount() == 0) {
        return false;
    }
    const CBrixString path = frame_->AskPDFFileName(title_string_id);
    // No file name ends the command quietly, without the failure text.
    if (path.IsEmpty()) {
        return false;
    }
    frame_->SetCursorShape(ui::CursorShape::Wait);
    CPDFInterface pdf;
    bool page_written = false;
    bool closed = false;
    if (pdf.OpenPDF(path)) {
        PdfPosition at;
        // The page comes before the measuring because GetPDFColumnLayout refuses to work without a
        // current one. Its box and content follow once the widths are known.
        at.page = pdf.CreatePage();
        UseRowFont(pdf);
        CPDFCharMetrics* metrics = AllocatePDFCharMetrics();
        GetPDFColumnLayout(pdf, metrics);
        std::vector<double> widths;
        WritePDFCell(pdf, widths, metrics);
        const double total =
            FitPdfWidths(pdf, widths, kPdfMaximumPageWidth - 2.0 * kMargin);

        platform::PdfRectangle box;
        // A total of 400 gives the minimum page, 595 by 842; a total of 700 gives one 720 wide and
        // about 1019 high.
        box.right = std::max(total + 2.0 * kMargin, kPdfMinimumPageWidth);
        box.top = box.right * kPdfPageProportion;
        pdf.SetPageMediaBox(box.left, box.bottom, box.right, box.top);
        at.content = pdf.StartPageContent();
        at.y = box.top - kMargin;

        WritePDFRow(pdf, at.content, at.y);
        WritePDFPrologue(pdf, at.content, at.y);
        WritePDFHeader(pdf, at.content, at.y, widths);
        at.page_number = 1;
        WriteRows(pdf, at, widths, metrics, box, &page_written);
        // Null when the last row filled its page, which WriteRows has then already numbered and
        // written.
        if (at.page != nullptr) {
            WritePDFPageNumber(pdf, at.content, at.page_number);
            page_written = pdf.WritePage(at.page) || page_written;
        }
        FreePDFCharMetrics(metrics);
        closed = pdf.ClosePDF();
    }
    bool published = false;
    // Both are needed: a file that closed without any page written counts as a failure, as does
    // one that could not be opened for writing. A single text that failed to draw does not, since
    // the result of WriteRows is not used.
    if (closed && page_written) {
        // The text returned here is shown as information only; the publication still counts as
        // done and the result stays true.
        const CBrixString unopened = OpenPublishedDocument(path, frame_);
        if (!unopened.IsEmpty()) {
            ShowListMessage(unopened, ui::MB_ICONINFORMATION);
        }
        published = true;
    } else {
        ShowListMessage(FormatWithText(failure_string_id, path), ui::MB_ICONERROR);
    }
    frame_->SetCursorShape(ui::CursorShape::Arrow);
    return published;
}

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/textedit/text_edit_bullet_info.h"
#include "client/textedit/text_edit_display_entry.h"
#include "client/textedit/text_edit_display_line.h"
#include "client/textedit/text_edit_line_info.h"
#include "client/textedit/text_edit_string.h"
#include "platform/ui/colour.h"

// A document line: one paragraph of styled text, its bullet or horizontal
// line, and the display lines into which it is wrapped. The text is the
// stored truth; display lines and character sizes are rebuilt at every wrap.
class CTextEditDisplayEntryText : public CTextEditDisplayEntryBase {
public:
    CTextEditDisplayEntryText() : CTextEditDisplayEntryBase(kTextKind) {}
    ~CTextEditDisplayEntryText() override = default;

    bool Layout(int32_t* y) override;
    bool Draw() override;

    // Fills characters first..last of the display line that the selection
    // covers and draws them over the fill.
    virtual bool DrawSelection(const CTextEditDisplayLine* display_line, int32_t x, int32_t y,
                               int32_t first, int32_t last);
    // The number font: the default font's face and size without styles.
    virtual bool SelectNumberFont(const CTextEditDisplayLine* display_line);
    virtual bool DrawBullet(const CTextEditDisplayLine* display_line, int32_t x, int32_t y);
    virtual bool DrawStraightLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  int32_t pen_width, ui::COLORREF colour);

    // ---- PDF output (text_edit_display_entry_text_pdf.cpp) ----
    // Each display line at the next baseline, a new page first when the
    // line and its spacing twice over do not fit above the bottom; a
    // horizontal line as a rule across the page instead of its text.
    bool RenderToPdf(CPDFInterface& pdf, CTextEditPdfPage& at) override;
    // The bullet or list number of the first display line, at baseline y.
    virtual bool RenderBulletToPdf(CPDFInterface& pdf, CTextEditPdfPage& at,
                                   const CTextEditDisplayLine* display_line);
    // level x 24 (without the extra step the screen adds).
    virtual double GetPdfBulletIndent() const;
    // 16 for a bullet; for a number 1.5 x the width of "W" in the default
    // font.
    virtual double GetPdfBulletWidth() const;
    // The characters' widths (and the largest height) in their PDF fonts.
    virtual double MeasurePdfText(const CTextEditString& styled) const;
    virtual double GetPdfLineHeight(const CTextEditString& styled) const;
    // The wrap for a page whose right edge is page_right: the screen's
    // rules, a line being as long as its characters and the screen's bullet
    // indent stay within page_right - 20.
    bool WrapForPdf(double page_right);

    // The screen wrap: rebuilds character sizes and display lines.
    bool Wrap();
    void CapitalizeFirstLetter();
    void ComputeListNumber();
    // A range with last < first adds nothing.
    bool AddDisplayLine(int32_t first, int32_t last);
    // The text becomes the display lines' texts joined.
    bool JoinDisplayLines();
    void ClearDisplayLines();

    CTextEditDisplayLine* GetDisplayLine(int32_t index) const;
    int32_t GetDisplayLineCount() const { return static_cast<int32_t>(display_lines.size()); }
    int32_t GetDisplayLineOffset(int32_t index) const;
    int32_t FirstVisibleDisplayLine(const ui::Rect& rect) const;
    CTextEditDisplayLine* FindDisplayLineAt(ui::Point point) const;

    int32_t line_number = 0;
    std::vector<std::unique_ptr<CTextEditDisplayLine>> display_lines;
    CTextEditString text;
    std::vector<ui::Size> character_sizes;
    CTextEditBulletInfo bullet;
    int32_t first_offset = 0;
    CTextEditLineInfo line;

private:
    // Width of characters a..b from the stored sizes (indexes past the end
    // count 0), from running sums so that long lines wrap in linear time.
    double SumWidths(int32_t a, int32_t b) const;
    // Characters a..b fit when their widths sum below room (up to room
    // when not strict).
    bool Fits(int32_t a, int32_t b, double room, bool strict) const;
    int32_t LastFitting(int32_t start, double room, bool strict) const;
    // Display lines over the widths of width_sums_: each ends after the
    // last word-break character that fits, a word too long for the room
    // being cut at its last fitting character.
    void AddWrappedLines(double room, bool strict);
    // The per-character widths of the PDF fonts.
    std::vector<double> PdfCharacterWidths() const;
    void SetWidthSums(const std::vector<double>& widths);

    std::vector<double> width_sums_;  // width_sums_[i]: characters 0..i-1
};

// "1." for even levels, "a." for odd ones; above 26 two letters (27 "aa").
CBrixString FormatListLabel(int32_t number, int32_t level);

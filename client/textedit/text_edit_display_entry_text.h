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
    // PDF output of the line; filled in with the document's PDF output.
    virtual bool RenderBulletToPdf() { return false; }
    virtual double GetPdfBulletIndent() { return 0; }
    virtual double GetPdfBulletWidth() { return 0; }
    virtual double MeasurePdfText(const CTextEditString&) { return 0; }
    virtual double GetPdfLineHeight(const CTextEditString&) { return 0; }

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
    int32_t SumWidths(int32_t a, int32_t b) const;
    bool Fits(int32_t a, int32_t b, int32_t inner_width) const;
    int32_t LastFitting(int32_t start, int32_t inner_width) const;

    std::vector<int64_t> width_sums_;  // width_sums_[i]: characters 0..i-1
};

// "1." for even levels, "a." for odd ones; above 26 two letters (27 "aa").
CBrixString FormatListLabel(int32_t number, int32_t level);

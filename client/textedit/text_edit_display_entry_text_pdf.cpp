// A document line in PDF: wrapped with the PDF fonts' widths, then written
// character by character in each character's font, with its bullet or list
// number, underlines and strike-outs, or drawn as a rule across the page.
// Every character is written, whatever its script; a surrogate pair is one
// character.

#include <algorithm>
#include <cstdlib>

#include "client/textedit/text_edit_control.h"
#include "client/textedit/text_edit_display_entry_text.h"
#include "desktop/pdf/pdf_interface.h"

namespace {

// The margin is left clear on both sides of the page: text and rules start 10 right of at.indent,
// rules end 10 short of the right edge, and WrapForPdf takes it off twice.
constexpr double kEntryMargin = 10.0;
constexpr double kLineGap = 6.0;
constexpr double kBulletWidth = 16.0;
constexpr int32_t kBulletColour = 0x646464;
// Underlines and strike-outs of a face that states no thickness.
constexpr double kDefaultStroke = 0.75;
constexpr char32_t kReplacement = 0xFFFD;

// The character that starts at index and how many units it takes; 0 units
// for the second half of a pair, which belongs to the unit before it.
char32_t CharacterAt(const CTextEditString& text, int32_t index, int32_t* units) {
    const char16_t c = text.GetCharAt(index);
    *units = 1;
    if (text.IsPairStart(index)) {
        *units = 2;
        const char16_t low = text.GetCharAt(index + 1);
        // The high half supplies the upper ten bits and the low half the lower ten. D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    // A low half counts as taken only when the unit before it really starts a pair. A lone half
    // falls through to the last line and is looked up as kReplacement.
    if (c >= 0xDC00 && c <= 0xDFFF && text.IsPairStart(index - 1)) {
        *units = 0;
        return 0;
    }
    return c >= 0xD800 && c <= 0xDFFF ? kReplacement : c;
}

// The font each character is written in: its own, or for a character
// without one the font before it (the default font at the start).
class FontWalk {
public:
    explicit FontWalk(const CTextFontManager& fonts) : id_(fonts.GetDefaultFontId()) {}
    // Next keeps state, so it must be called once for each index in rising order. Ids 5, none, 7
    // yield 5, 5, 7.
    int64_t Next(const CTextEditString& text, int32_t index) {
        const int64_t id = text.GetFontId(index);
        if (id != CTextEditString::kNoFont) {
            id_ = id;
        }
        return id_;
    }

private:
    int64_t id_;
};

// Calls visit(index, units, font id, size) for every character of the text
// that its PDF font has a size for.
template <typename Visit>
void ForEachPdfCharacter(CTextEditControl& owner, const CTextEditString& text, Visit&& visit) {
    // Each call starts a walk of its own, so a display line that opens with characters without a
    // font starts from the default font, not from the end of the previous display line.
    FontWalk fonts(owner.GetFonts());
    // The loop counts UTF-16 units, so the index a visitor receives can be used directly on the
    // text. The second half of a pair comes up with 0 units and is passed over.
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        int32_t units = 0;
        const char32_t c = CharacterAt(text, i, &units);
        // The walk advances before the size is looked up, so a character that is skipped below
        // still hands its font on to the next one.
        const int64_t font_id = fonts.Next(text, i);
        const CTextEditPdfCharSize* size =
            units > 0 ? owner.GetPdfCharacterSize(font_id, c) : nullptr;
        // A character without a size is not visited at all: it takes no width, adds no height and
        // is not written.
        if (size != nullptr) {
            visit(i, units, font_id, *size);
        }
    }
}

}  // namespace

// There is one entry for each unit, so indexes match the text. A pair has its whole width on the
// first half and 0 on the second; characters without a size also stay 0.
std::vector<double> CTextEditDisplayEntryText::PdfCharacterWidths() const {
    std::vector<double> widths(static_cast<size_t>(std::max(text.GetLength(), 0)), 0.0);
    ForEachPdfCharacter(*owner, text,
                        [&](int32_t i, int32_t, int64_t, const CTextEditPdfCharSize& size) {
                            widths[static_cast<size_t>(i)] = size.width;
                        });
    return widths;
}

// This replaces the same display lines that the screen wrap builds, so pointers to the earlier
// ones are invalid afterwards, and Wrap() has to run before the screen's lines can be used again.
bool CTextEditDisplayEntryText::WrapForPdf(double page_right) {
    display_lines.clear();
    if (owner == nullptr) {
        return false;
    }
    // An empty text still gets one display line, so that RenderToPdf steps down the page for it.
    if (text.GetLength() == 0) {
        return AddDisplayLine(0, 0);
    }
    // AddWrappedLines reads only the running sums, so they have to hold the PDF widths before it
    // is called.
    SetWidthSums(PdfCharacterWidths());
    // With a right edge of 595 and no indent the room is 575. Passing false for strict lets a line
    // fill that room exactly.
    AddWrappedLines(page_right - 2 * kEntryMargin - bullet.GetIndent(), false);
    return true;
}

double CTextEditDisplayEntryText::MeasurePdfText(const CTextEditString& styled) const {
    double width = 0.0;
    if (owner != nullptr) {
        ForEachPdfCharacter(*owner, styled,
                            [&](int32_t, int32_t, int64_t, const CTextEditPdfCharSize& size) {
                                width += size.width;
                            });
    }
    return width;
}

// The tallest character decides, so mixed sizes share one line height. Text without a measured
// character, or an entry without an owner, gives 0.
double CTextEditDisplayEntryText::GetPdfLineHeight(const CTextEditString& styled) const {
    double height = 0.0;
    if (owner != nullptr) {
        ForEachPdfCharacter(*owner, styled,
                            [&](int32_t, int32_t, int64_t, const CTextEditPdfCharSize& size) {
                                height = std::max(height, size.height);
                            });
    }
    return height;
}

double CTextEditDisplayEntryText::GetPdfBulletIndent() const {
    return bullet.level * CTextEditBulletInfo::kIndentStep;
}

double CTextEditDisplayEntryText::GetPdfBulletWidth() const {
    if (bullet.type != CTextEditBulletInfo::kTypeNumber) {
        return kBulletWidth;
    }
    // Each step needs the one before it: without an owner, a default font or a size for "W" the
    // width is 0. A "W" 10 wide gives 15.
    const CTextFontDefinitionEntry* base =
        owner != nullptr ? owner->GetFonts().GetDefaultFont() : nullptr;
    const CTextEditPdfCharSize* w =
        base != nullptr ? owner->GetPdfCharacterSize(base->id, U'W') : nullptr;
    return w != nullptr ? 1.5 * w->width : 0.0;
}

// The mark is placed from at.indent and at.y, and neither is changed. RenderToPdf must therefore
// have lowered at.y to the first display line's baseline already.
bool CTextEditDisplayEntryText::RenderBulletToPdf(CPDFInterface& pdf, CTextEditPdfPage& at,
                                                  const CTextEditDisplayLine* display_line) {
    if (owner == nullptr || display_line == nullptr || at.content == nullptr) {
        return false;
    }
    const CTextFontManager& fonts = owner->GetFonts();
    const CTextFontDefinitionEntry* base = fonts.GetDefaultFont();
    const CTextFontDefinitionEntry* first = fonts.GetFont(display_line->text.GetFontId(0));
    if (first == nullptr) {
        first = base;
    }
    // This test comes after the fallback above, so past it both fonts are present: first is either
    // its own font or base.
    if (base == nullptr) {
        return false;
    }
    // A first character larger than the default font lifts the mark to its
    // middle.
    const int32_t base_size = std::abs(base->size);
    const int32_t first_size = std::abs(first->size);
    const double lift = first_size > base_size ? (first_size - base_size) / 2.0 : 0.0;
    const double left = at.indent + bullet.level * CTextEditBulletInfo::kIndentStep;
    // The text starts 26 right of left (margin 10 plus bullet width 16), so the circle at 14 lies
    // in the column before it. The last argument alternates with the level.
    if (bullet.type != CTextEditBulletInfo::kTypeNumber) {
        return pdf.DrawCircle(left + 14.0, at.y + 4.0 + lift, 2.0, kBulletColour, 1.0, at.content,
                              bullet.level % 2 == 0);
    }
    if (!pdf.SelectFont(base->id)) {
        return false;
    }
    // The number keeps the default font's face and size but takes the colour of the line's first
    // character.
    pdf.SetFontSize(base_size);
    pdf.TextOptions.Colour = static_cast<int32_t>(first->colour);
    return pdf.WriteText(FormatListLabel(bullet.number, bullet.level), at.content,
                         left + kEntryMargin, at.y + lift);
}

// The display lines are drawn as they stand, so WrapForPdf has to run first for the same page
// width. Moving down the page lowers at.y, which is left below this entry for the next one. The
// result tells whether anything was drawn.
bool CTextEditDisplayEntryText::RenderToPdf(CPDFInterface& pdf, CTextEditPdfPage& at) {
    if (at.page == nullptr || at.content == nullptr || owner == nullptr) {
        return false;
    }
    const double page_right = pdf.GetPageMediaBox().right;
    // The rule sits at the middle of the entry's laid-out height. From y 700 with height 20 and
    // width 4 it is drawn at 700 - 10 + 1 = 691 with stroke 2, and y ends at 691 - 10 - 6 = 675.
    if (line.on) {
        const double h = rectangle.Height();
        at.y -= h / 2.0;
        if (line.width > 1) {
            at.y += line.width / 4.0;
        }
        const bool drawn =
            pdf.DrawLine(at.indent + kEntryMargin, at.y, page_right - kEntryMargin, at.y,
                         static_cast<int32_t>(line.colour), line.width / 2.0, at.content);
        at.y -= h / 2.0 + kLineGap;
        return drawn;
    }
    bool any = false;
    for (const auto& display_line : display_lines) {
        const double height = GetPdfLineHeight(display_line->text);
        // For a height of 12 the line needs more than 2 x 18 = 36 left, so a y of 36 breaks the
        // page and 37 does not. If no new page can be made, the remaining display lines are
        // dropped.
        if (at.y - 2.0 * (height + kLineGap) <= 0.0 && !owner->BreakPdfPage(pdf, at)) {
            return any;
        }
        at.y -= height;
        double x = at.indent + kEntryMargin;
        if (bullet.on) {
            // Only the first display line carries the mark, but every one is indented past it, so
            // wrapped text lines up under the first.
            if (display_line->index_in_line == 0) {
                any |= RenderBulletToPdf(pdf, at, display_line.get());
            }
            x += GetPdfBulletIndent() + GetPdfBulletWidth();
        }
        const CTextEditString& characters = display_line->text;
        ForEachPdfCharacter(*owner, characters, [&](int32_t i, int32_t units, int64_t font_id,
                                                    const CTextEditPdfCharSize& size) {
            const CTextFontDefinitionEntry* font = owner->GetFonts().GetFont(font_id);
            // Leaving the visitor skips this character alone, and x does not move for it.
            if (font == nullptr || !pdf.SelectFont(font_id)) {
                return;
            }
            const double font_size = std::abs(font->size);
            const int32_t colour = static_cast<int32_t>(font->colour);
            pdf.SetFontSize(font_size);
            pdf.TextOptions.Colour = colour;
            // For a single unit the second element is already the terminator, so the string ends
            // after one character.
            const char16_t written[3] = {characters.GetCharAt(i),
                                         units == 2 ? characters.GetCharAt(i + 1) : u'\0', u'\0'};
            any |= pdf.WriteText(CBrixString(written), at.content, x, at.y);
            if (font->underline || font->strike_out) {
                const platform::PdfFontFace* face = pdf.GetCurrentFont();
                double stroke = kDefaultStroke;
                // The face's thickness is scaled to the font size: 50 in a height of 1000 at size
                // 12 gives 0.6. The height test also keeps the division from dividing by 0.
                if (face->underline_thickness() > 0 && face->height() > 0) {
                    stroke = static_cast<double>(face->underline_thickness()) / face->height() *
                             font_size;
                }
                if (font->underline) {
                    pdf.DrawLine(x, at.y - stroke, x + size.width, at.y - stroke, colour, stroke,
                                 at.content);
                }
                if (font->strike_out) {
                    const double middle = at.y + size.height / 2.0 - stroke;
                    pdf.DrawLine(x, middle, x + size.width, middle, colour, stroke, at.content);
                }
            }
            // The position moves on only after the strokes are drawn, because they run from this
            // character's x to its right edge.
            x += size.width;
        });
        at.y -= kLineGap;
    }
    return any;
}

/*
 * Builds lists of palette colours, stretches or shrinks them to a number of rows, and draws them
 * as a vertical gradient bar with rounded corners. BuildStandardPalettes fills three lists through
 * AddPaletteEntry, DrawGradientBar has SpreadPalette turn one list into a colour per pixel row,
 * and DeleteListValues frees the entries at the end. The lists hold plain pointers to entries
 * allocated here. Separately, ComputeGradientSteps and GradientColourAt work as a pair to blend
 * between two colours, the steps of the first being passed to the second.
 */
#include "desktop/ui/colour_palettes.h"

#include <cmath>
#include <vector>

namespace {

// An optional entry may be left out when the bar has fewer rows than the palette has entries. Each
// table has six of them, so it shrinks from 21 to 15 rows without losing another colour.
struct FixedEntry {
    uint8_t r, g, b;
    bool optional;
};

// The three fixed palettes, in the order they are appended.
constexpr FixedEntry kBlue[21] = {
    {132, 172, 221, false}, {241, 247, 254, false}, {235, 244, 254, false},
    {234, 243, 254, false}, {232, 242, 254, true},  {231, 241, 254, false},
    {229, 241, 254, true},  {227, 239, 254, false}, {226, 238, 254, false},
    {223, 237, 254, true},  {221, 236, 254, false}, {219, 235, 254, false},
    {217, 233, 254, true},  {214, 232, 254, false}, {212, 231, 254, true},
    {211, 230, 254, false}, {209, 229, 254, false}, {208, 229, 254, true},
    {207, 228, 254, false}, {222, 237, 254, false}, {132, 172, 221, false},
};
constexpr FixedEntry kPaleBlue[21] = {
    {184, 214, 251, false}, {252, 253, 254, false}, {250, 251, 253, false},
    {249, 251, 253, false}, {249, 251, 253, true},  {248, 250, 253, false},
    {247, 250, 253, false}, {246, 249, 253, true},  {245, 249, 253, false},
    {243, 248, 253, false}, {243, 247, 253, true},  {241, 247, 253, false},
    {240, 246, 253, true},  {239, 245, 253, false}, {238, 245, 253, false},
    {237, 244, 253, true},  {236, 244, 253, false}, {235, 243, 253, false},
    {235, 243, 253, true},  {242, 247, 253, false}, {184, 214, 251, false},
};
constexpr FixedEntry kGrey[21] = {
    {165, 165, 165, false}, {246, 246, 246, false}, {242, 242, 242, false},
    {241, 241, 241, false}, {240, 240, 240, false}, {239, 239, 239, true},
    {238, 238, 238, false}, {237, 237, 237, true},  {236, 236, 236, false},
    {234, 234, 234, false}, {233, 233, 233, true},  {232, 232, 232, false},
    {230, 230, 230, false}, {229, 229, 229, false}, {227, 227, 227, true},
    {227, 227, 227, false}, {225, 225, 225, false}, {225, 225, 225, true},
    {224, 224, 224, true},  {234, 234, 234, false}, {165, 165, 165, false},
};

constexpr int32_t kMaxBarHeight = 1000;

bool AppendFixed(CBrixList* palette, const FixedEntry (&entries)[21]) {
    for (const FixedEntry& e : entries) {
        if (!AddPaletteEntry(palette, ui::RGB(e.r, e.g, e.b), e.optional)) return false;
    }
    return true;
}

// The cast is unchecked, so the list must hold nothing but PaletteEntry pointers.
std::vector<PaletteEntry*> Entries(CBrixList* palette) {
    std::vector<PaletteEntry*> entries;
    for (int32_t i = 0; i < palette->GetCount(); ++i) {
        entries.push_back(static_cast<PaletteEntry*>(palette->GetAt(i)));
    }
    return entries;
}

}  // namespace

void ComputeGradientSteps(int32_t count, ui::COLORREF from, ui::COLORREF to, double* red_step,
                          double* green_step, double* blue_step) {
    // A count of 0 divides by 1 instead. The steps run from the end colour back to the start, so
    // they are positive where the start value is larger: 200 to 100 in 10 steps gives 10.
    const double n = count != 0 ? count : 1;
    *red_step = (ui::GetRValue(from) - ui::GetRValue(to)) / n;
    *green_step = (ui::GetGValue(from) - ui::GetGValue(to)) / n;
    *blue_step = (ui::GetBValue(from) - ui::GetBValue(to)) / n;
}

ui::COLORREF GradientColourAt(int32_t count, ui::COLORREF from, ui::COLORREF to, int32_t index,
                              double red_step, double green_step, double blue_step) {
    // Counts the steps left to the end colour: index 0 gives the start colour and index equal to
    // count the end colour.
    const int32_t d = count - index;
    auto channel = [d](int32_t from_value, int32_t to_value, double step) {
        // From 200 to 100 with count 10 and step 10, index 3 leaves 7 steps: 100 + 70 = 170. The
        // fraction is cut towards zero, and the limits below stop a channel from passing its start
        // value, as a negative index would make it.
        const auto delta = static_cast<int32_t>(std::trunc(d * step));
        int32_t value = to_value + delta;
        if (delta > 0) value = std::min(value, from_value);
        if (delta < 0) value = std::max(value, from_value);
        return static_cast<uint8_t>(std::clamp(value, 0, 255));
    };
    return ui::RGB(channel(ui::GetRValue(from), ui::GetRValue(to), red_step),
                   channel(ui::GetGValue(from), ui::GetGValue(to), green_step),
                   channel(ui::GetBValue(from), ui::GetBValue(to), blue_step));
}

bool AddPaletteEntry(CBrixList* palette, ui::COLORREF colour, bool optional) {
    if (palette == nullptr) return false;
    auto* entry = new PaletteEntry{colour, optional};
    if (!palette->AddTail(entry)) {
        // The list did not take the entry, so it is freed here; otherwise it lives until
        // DeleteListValues.
        delete entry;
        return false;
    }
    return true;
}

bool DeleteListValues(CBrixList* palette) {
    if (palette == nullptr || palette->GetCount() == 0) return false;
    // The entries are deleted from a separate vector of pointers, then the list is emptied so that
    // it keeps none to freed memory.
    for (PaletteEntry* entry : Entries(palette)) delete entry;
    palette->RemoveAll();
    return true;
}

bool BuildStandardPalettes(CBrixList* first, CBrixList* second, CBrixList* third) {
    if (first == nullptr || second == nullptr || third == nullptr) return false;
    // Entries are appended to what the lists already hold, so a second call on the same lists
    // doubles them unless DeleteListValues ran in between.
    AppendFixed(first, kBlue);
    AppendFixed(second, kPaleBlue);
    AppendFixed(third, kGrey);
    return first->GetCount() > 0 && second->GetCount() > 0 && third->GetCount() > 0;
}

// The colours array needs room for the larger of count and the number of entries. Entries that are
// not optional are written even when count is smaller: a standard palette with count 10 still
// writes 15.
bool SpreadPalette(ui::COLORREF* colours, CBrixList* palette, int32_t count) {
    if (colours == nullptr || palette == nullptr || palette->GetCount() == 0 || count < 1) {
        return false;
    }
    const std::vector<PaletteEntry*> entries = Entries(palette);
    const auto n = static_cast<int32_t>(entries.size());
    // Optional entries are dropped from the start of the list until enough are gone: 21 entries
    // for 18 rows lose their first three optional ones.
    int32_t to_skip = count < n ? n - count : 0;
    const int32_t extra = count > n ? count - n : 0;
    const int32_t middle = n / 2;
    int32_t out = 0;
    for (int32_t i = 0; i < n; ++i) {
        const PaletteEntry* entry = entries[static_cast<size_t>(i)];
        if (to_skip > 0 && entry->optional) {
            --to_skip;
            continue;
        }
        if (i == middle) {
            // All surplus rows go to the middle entry: 21 entries for 30 rows show the one at
            // index 10 ten times, nine here and once below.
            for (int32_t k = 0; k < extra; ++k) colours[out++] = entry->colour;
        }
        colours[out++] = entry->colour;
    }
    return true;
}

bool DrawGradientBar(ui::DC* dc, int32_t x, int32_t y, int32_t right, int32_t bottom,
                     CBrixList* palette) {
    if (dc == nullptr || palette == nullptr || palette->GetCount() == 0) return false;
    const int32_t height = bottom - y;
    const int32_t width = right - x;
    if (height > kMaxBarHeight) return false;
    if (height <= 0 || width <= 0) return false;
    // Sized for the tallest bar or the whole palette, whichever is larger, which meets the need of
    // SpreadPalette even for a very low bar.
    std::vector<ui::COLORREF> colours(
        static_cast<size_t>(std::max(kMaxBarHeight, palette->GetCount())), ui::RGB(255, 255, 255));
    if (!SpreadPalette(colours.data(), palette, height)) return false;
    ui::MemoryDC bar(width, height);
    for (int32_t i = 0; i < height; ++i) {
        bar.SelectPen(ui::Pen{ui::PS_SOLID, 1, colours[static_cast<size_t>(i)]});
        bar.MoveTo(0, i);
        bar.LineTo(width, i);
    }
    // The sides take the first row's colour. The standard palettes begin and end with the same
    // dark colour, so from 15 rows up the border matches all round.
    const ui::COLORREF edge = colours[0];
    bar.SelectPen(ui::Pen{ui::PS_SOLID, 1, edge});
    bar.MoveTo(0, 0);
    bar.LineTo(0, height - 1);
    bar.MoveTo(width - 1, 0);
    bar.LineTo(width - 1, height - 1);
    // Darkening the pixel diagonally inside each corner, and whitening the corner itself below,
    // makes the corners look rounded. The white comes last because the side lines start in the
    // corners.
    bar.SetPixel(1, 1, edge);
    bar.SetPixel(width - 2, 1, edge);
    bar.SetPixel(1, height - 2, edge);
    bar.SetPixel(width - 2, height - 2, edge);
    const ui::COLORREF white = ui::RGB(255, 255, 255);
    bar.SetPixel(0, 0, white);
    bar.SetPixel(width - 1, 0, white);
    bar.SetPixel(0, height - 1, white);
    bar.SetPixel(width - 1, height - 1, white);
    return dc->BitBlt(x, y, width, height, bar, 0, 0);
}

#pragma once

#include <cstdint>

#include "foundation/text/brix_list.h"
#include "platform/ui/colour.h"
#include "platform/ui/dc.h"

// One colour of a palette; optional entries may be left out when a palette
// is spread over fewer colours than it has.
struct PaletteEntry {
    ui::COLORREF colour = 0;
    bool optional = false;
};

// Gradients between two colours.
void ComputeGradientSteps(int32_t count, ui::COLORREF from, ui::COLORREF to, double* red_step,
                          double* green_step, double* blue_step);
// The colour at index of a gradient of count steps: `from` at 0, `to` at
// count.
ui::COLORREF GradientColourAt(int32_t count, ui::COLORREF from, ui::COLORREF to, int32_t index,
                              double red_step, double green_step, double blue_step);

// Palettes are lists of PaletteEntry pointers that the list owns.
bool AddPaletteEntry(CBrixList* palette, ui::COLORREF colour, bool optional);
// Deletes every entry and empties the list; false when it was empty.
bool DeleteListValues(CBrixList* palette);
// Appends the three fixed palettes (blue, pale blue, grey; 21 entries each).
bool BuildStandardPalettes(CBrixList* first, CBrixList* second, CBrixList* third);
// Writes the palette's colours to colours, spread over count: optional
// entries are skipped while there are more entries than count, the middle
// entry repeated while there are fewer. `colours` must hold max(count, the
// palette's size) values.
bool SpreadPalette(ui::COLORREF* colours, CBrixList* palette, int32_t count);
// A vertical bar of the palette's colours with a frame of its edge colour;
// false for a height above 1000 or an empty palette.
bool DrawGradientBar(ui::DC* dc, int32_t x, int32_t y, int32_t right, int32_t bottom,
                     CBrixList* palette);

#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// A font as the text editor describes it (the fields of a logical font).
// The PDF font manager reads the face name, the weight (above 400 is bold)
// and the italic flag; the rest travels along for the callers.
struct CPDFFontDescription {
    int32_t Height = 12;
    int32_t Weight = 400;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = 1;
    uint8_t OutPrecision = 0;
    uint8_t Quality = 5;
    uint8_t PitchAndFamily = 0;
    CBrixString FaceName;
};

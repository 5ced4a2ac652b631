#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

class CTextFontDefinitionEntry;

// A format command's change to the fonts of the selected characters.
class CTextEditApplyFontChangeParams {
public:
    virtual ~CTextEditApplyFontChangeParams() = default;

    void SetFaceName(const CBrixString& face) { face_name = face; }
    // The definition the change makes of font: toggles invert, the set
    // values replace (a positive size s is stored as -s).
    void ApplyTo(CTextFontDefinitionEntry* font) const;

    bool toggle_bold = false;
    bool toggle_underline = false;
    bool toggle_strike_out = false;
    bool toggle_italic = false;
    bool set_colour = false;
    bool set_size = false;
    bool set_face = false;
    ui::COLORREF colour = 0;
    CBrixString face_name;
    int32_t size = 0;
};

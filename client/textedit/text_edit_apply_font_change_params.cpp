/*
 * Applies a format command to one font definition in place; fields whose flag is off stay as they
 * were, and a null font is ignored.
 */
#include "client/textedit/text_edit_apply_font_change_params.h"

#include "client/textedit/text_font_definition_entry.h"

void CTextEditApplyFontChangeParams::ApplyTo(CTextFontDefinitionEntry* font) const {
    if (font == nullptr) {
        return;
    }
    if (toggle_bold) font->bold = !font->bold;
    if (toggle_underline) font->underline = !font->underline;
    if (toggle_strike_out) font->strike_out = !font->strike_out;
    if (toggle_italic) font->italic = !font->italic;
    if (set_colour) font->colour = colour;
    if (set_face) font->face_name = face_name;
    // 12 is stored as -12, while -12 and 0 pass unchanged.
    if (set_size) font->size = size > 0 ? -size : size;
}

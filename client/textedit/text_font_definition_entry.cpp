/*
 * Resets a font entry to blank values, and rebuilds its style fields and drawable font from
 * log_font, which wins over whatever those fields held.
 */
#include "client/textedit/text_font_definition_entry.h"

void CTextFontDefinitionEntry::Reset() {
    owner = nullptr;
    id = -1;
    font.Delete();
    log_font = ui::LogFont{};
    log_font.weight = 0;
    log_font.charset = 0;
    log_font.quality = 0;
    face_name = "MS Shell Dlg";
    size = 14;
    bold = underline = italic = strike_out = false;
    colour = 0x00530000;
    used = false;
    is_default = false;
}

bool CTextFontDefinitionEntry::SyncFromLogFont() {
    font.Delete();
    face_name = log_font.face;
    size = log_font.height;
    // The weight of 0 that Reset leaves also reads as bold.
    bold = log_font.weight != ui::FW_NORMAL;
    underline = log_font.underline;
    italic = log_font.italic;
    strike_out = log_font.strike_out;
    return font.Create(log_font);
}

/*
 * Hands the document's fonts to the PDF font manager under the ids its characters carry, pruning
 * before renumbering so that the ids run from 0 without gaps.
 */
#include "client/textedit/text_font_manager.h"
#include "desktop/pdf/pdf_font_description.h"
#include "desktop/pdf/pdf_interface.h"

bool CTextFontManager::RegisterFontsForPdf(CPDFInterface& pdf) {
    if (document_ == nullptr) {
        return false;
    }
    RemoveUnusedFonts();
    RenumberFonts();
    CPDFFontManager& pdf_fonts = pdf.GetFontManager();
    if (!pdf_fonts.IsFolderLoaded()) {
        pdf_fonts.LoadFontFolder();
    }
    bool any = false;
    for (const auto& entry : fonts_) {
        CPDFFontDescription description;
        description.Height = entry->log_font.height;
        description.Weight = entry->log_font.weight;
        description.Italic = entry->log_font.italic ? 1 : 0;
        description.Underline = entry->log_font.underline ? 1 : 0;
        description.StrikeOut = entry->log_font.strike_out ? 1 : 0;
        description.CharSet = static_cast<uint8_t>(entry->log_font.charset);
        description.Quality = static_cast<uint8_t>(entry->log_font.quality);
        description.FaceName = entry->log_font.face;
        // The call must run for each font: with a short-circuiting || the fonts after the first
        // success would not be registered.
        any |= pdf_fonts.SetFontForFace(description, entry->id);
    }
    return any;
}

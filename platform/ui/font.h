#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>

#include "foundation/text/brix_string.h"

namespace ui {

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr int32_t DEFAULT_CHARSET = 1;
constexpr int32_t CLEARTYPE_QUALITY = 5;

// The description a font is made from. A positive height is the cell height
// (ascent + descent) in pixels, a negative one the character height (the
// cell less its internal leading).
struct LogFont {
    int32_t height = 0;
    int32_t weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    int32_t charset = DEFAULT_CHARSET;
    int32_t quality = CLEARTYPE_QUALITY;
    CBrixString face;
};

struct TextMetrics {
    int32_t height = 0;  // the cell
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internal_leading = 0;
    int32_t external_leading = 0;
    int32_t average_char_width = 0;
    int32_t max_char_width = 0;
};

// A font with the measures the programs rely on: the cell height follows the
// height rule above exactly, and text is placed by the top of its cell. The
// faces the programs name map to metric-compatible free fonts (MapFaceName).
// Copies share the font.
class Font {
public:
    Font() = default;

    // False for an empty face (nothing changes).
    bool Create(const LogFont& description);
    bool Create(const CBrixString& face, int32_t height, int32_t weight = FW_NORMAL);
    void Delete() { data_.reset(); }
    bool IsNull() const { return data_ == nullptr; }

    // Empty descriptions and zero measures for a null font.
    LogFont GetLogFont() const;
    const TextMetrics& GetMetrics() const;
    QFont GetQFont() const;
    // The sum of the characters' advances (no kerning).
    int32_t GetTextWidth(const QString& text) const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

// The free font that stands in for a face the programs name ("Calibri" ->
// "Carlito", "Tahoma" and "MS Shell Dlg" -> "Tahoma" from Wine, "Arial",
// "Times New Roman" and "Courier New" -> Liberation, "MS Mincho" -> "DejaVu
// Sans"); DejaVu Sans for any other face.
QString MapFaceName(const QString& face);

// Loads the stand-in fonts from their files, so that measurements are the
// same on every machine whatever the font configuration. True when every
// file was found and loaded. Needs the application object.
bool LoadLayerFonts();

// The dialogs' font: "MS Shell Dlg" with an 11-pixel character height.
Font GetDialogFont();

}  // namespace ui

#include "platform/ui/font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/ui/text.h"

namespace ui {

// Filled completely in Create before it is shared, and read-only from then on.
struct Font::Data {
    LogFont description;
    QFont font;
    TextMetrics metrics;
};

namespace {

struct FaceMapping {
    const char* face;
    const char* stand_in;
};

// Compared without regard to case.
constexpr FaceMapping kFaceMappings[] = {
    {"Calibri", "Carlito"},
    {"Tahoma", "Tahoma"},
    {"MS Shell Dlg", "Tahoma"},
    {"MS Shell Dlg 2", "Tahoma"},
    {"MS Sans Serif", "Tahoma"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Mincho", "DejaVu Sans"},
};

constexpr const char* kFallbackFace = "DejaVu Sans";

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
    "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf",
    "/usr/share/fonts/truetype/crosextra/Carlito-Italic.ttf",
    "/usr/share/fonts/truetype/crosextra/Carlito-BoldItalic.ttf",
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// Font tables are big-endian: bytes 0x08 0x00 read as 2048. A missing or short table gives 0,
// which ReadFontTables takes as unreadable. The casts to uint8_t keep a byte above 0x7F from being
// sign-extended into the upper bits.
uint16_t ReadU16(const QByteArray& table, int offset) {
    if (offset + 2 > table.size()) {
        return 0;
    }
    return static_cast<uint16_t>((static_cast<uint8_t>(table[offset]) << 8) |
                                 static_cast<uint8_t>(table[offset + 1]));
}

// The cell (ascent + descent) per pixel of em height, and the ascent's share
// of the cell. As the desktop programs' measures do, the cell spans the
// font's Windows ascent and descent (OS/2 table), which cover every glyph;
// Qt's own ascent and descent stand in when the tables cannot be read.
void ReadFontTables(QFont font, double* cell_per_em, double* ascent_share) {
    // A large size keeps rounding small in Qt's measures, and the fallback below divides by the
    // same 1000. The font is a by-value copy, so the caller's size is untouched.
    font.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    // Offset 18 of "head" is the units per em; 74 and 76 of "OS/2" are the Windows ascent and
    // descent, in those units. With 2048 units, ascent 1950 and descent 550, the cell is 2500 /
    // 2048 = 1.2207 per em and the ascent's share 0.78.
    const double units = ReadU16(head, 18);
    const double win_ascent = ReadU16(os2, 74);
    const double win_descent = ReadU16(os2, 76);
    if (units > 0 && win_ascent + win_descent > 0) {
        *cell_per_em = (win_ascent + win_descent) / units;
        *ascent_share = win_ascent / (win_ascent + win_descent);
        return;
    }
    const QFontMetricsF metrics(font);
    const double cell = metrics.ascent() + metrics.descent();
    *cell_per_em = cell > 0 ? cell / 1000.0 : 1.0;
    *ascent_share = cell > 0 ? metrics.ascent() / cell : 0.8;
}

// The proportions only depend on the face and style; reading the tables
// each time a font is made would slow every paint.
void ReadProportions(const QFont& font, double* cell_per_em, double* ascent_share) {
    struct Proportions {
        double cell_per_em;
        double ascent_share;
    };
    static std::mutex mutex;
    static std::map<QString, Proportions> known;
    // The size is left out of the key because both values are ratios that hold at any size.
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) +
                        QLatin1Char('/') + QString::number(font.italic());
    // Held while the tables are read too, so a second thread asking for the same face waits and
    // then finds the entry.
    std::lock_guard<std::mutex> hold(mutex);
    const auto found = known.find(key);
    if (found != known.end()) {
        *cell_per_em = found->second.cell_per_em;
        *ascent_share = found->second.ascent_share;
        return;
    }
    ReadFontTables(font, cell_per_em, ascent_share);
    known[key] = Proportions{*cell_per_em, *ascent_share};
}

}  // namespace

QString MapFaceName(const QString& face) {
    for (const FaceMapping& mapping : kFaceMappings) {
        if (face.compare(QLatin1String(mapping.face), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(mapping.stand_in);
        }
    }
    for (const FaceMapping& mapping : kFaceMappings) {
        if (face.compare(QLatin1String(mapping.stand_in), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(mapping.stand_in);
        }
    }
    if (face.compare(QLatin1String("DejaVu Sans Mono"), Qt::CaseInsensitive) == 0) {
        return face;
    }
    return QString::fromLatin1(kFallbackFace);
}

bool LoadLayerFonts() {
    bool all = true;
    for (const char* path : kFontFiles) {
        // A file that fails to load does not stop the rest; it only turns the result false.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0) {
            all = false;
        }
    }
    return all;
}

bool Font::Create(const CBrixString& face, int32_t height, int32_t weight) {
    LogFont description;
    description.face = face;
    description.height = height;
    description.weight = weight;
    return Create(description);
}

bool Font::Create(const LogFont& description) {
    const QString face = ToQString(description.face);
    if (face.isEmpty()) {
        return false;
    }
    auto data = std::make_shared<Data>();
    data->description = description;
    QFont font(MapFaceName(face));
    font.setStyleStrategy(QFont::PreferDefault);
    // Kerning would shift pairs of letters, and GetTextWidth would no longer be the sum of the
    // advances.
    font.setKerning(false);
    // Weights collapse to two, matching the regular and bold files: 500 becomes normal, 600 bold.
    font.setWeight(description.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strike_out);

    double cell_per_em = 1.0;
    double ascent_share = 0.8;
    ReadProportions(font, &cell_per_em, &ascent_share);
    // Height 0 asks for the default size, as a 12-pixel cell.
    const int32_t requested = description.height == 0 ? 12 : description.height;
    TextMetrics& m = data->metrics;
    int32_t em = 0;
    if (requested > 0) {
        // The largest whole em whose glyphs fit the cell.
        m.height = requested;
        // With 1.2207 per em, a 20-pixel cell gives 20 / 1.2207 = 16.38, so em 16. The small
        // addend keeps a quotient that should be whole, but came out a hair below, from losing a
        // pixel.
        em = static_cast<int32_t>(std::floor(requested / cell_per_em + 1e-6));
    } else {
        em = -requested;
        // Here the em is given and the cell follows: height -11 gives em 11 and a cell of 13.43,
        // rounded to 13.
        m.height = static_cast<int32_t>(std::lround(em * cell_per_em));
    }
    // Qt needs a pixel size above zero, and a cell no smaller than the em keeps the internal
    // leading from going negative. A requested height of 1 ends as em 1, cell 1.
    em = std::max(em, 1);
    m.height = std::max(m.height, em);
    font.setPixelSize(em);
    // Only the ascent is rounded; the descent takes the remainder, so the two always add up to the
    // cell. For the 20-pixel cell with em 16 and share 0.78, the ascent is 15, the descent 5 and
    // the internal leading 4.
    m.ascent = std::min(m.height, static_cast<int32_t>(std::lround(em * cell_per_em * ascent_share)));
    m.descent = m.height - m.ascent;
    m.internal_leading = m.height - em;
    const QFontMetricsF metrics(font);
    m.average_char_width = static_cast<int32_t>(std::lround(metrics.averageCharWidth()));
    m.max_char_width = static_cast<int32_t>(std::lround(metrics.maxWidth()));
    data->font = font;
    // Replaces this object's pointer only; copies made earlier keep the old font.
    data_ = std::move(data);
    return true;
}

LogFont Font::GetLogFont() const { return data_ ? data_->description : LogFont{}; }

// The reference points into the shared data, so it must not be kept past a Create or Delete on
// this font. The static zero measures give a null font something lasting to refer to.
const TextMetrics& Font::GetMetrics() const {
    static const TextMetrics kNone;
    return data_ ? data_->metrics : kNone;
}

QFont Font::GetQFont() const { return data_ ? data_->font : QFont(); }

int32_t Font::GetTextWidth(const QString& text) const {
    if (!data_ || text.isEmpty()) {
        return 0;
    }
    return static_cast<int32_t>(QFontMetrics(data_->font).horizontalAdvance(text));
}

Font GetDialogFont() {
    // Made once, on the first call; later calls return copies sharing the same data.
    static const Font font = [] {
        Font made;
        made.Create(CBrixString("MS Shell Dlg"), -11);
        return made;
    }();
    return font;
}

}  // namespace ui

/*
 * Supplies a fixed palette for the Windows system colour indexes and converts between COLORREF and
 * QColor. The palette does not follow the desktop's theme, so programs look the same wherever they
 * run.
 */
#include "platform/ui/colour.h"

#include <QColor>

namespace ui {

namespace {

struct SystemColourEntry {
    int32_t index;
    COLORREF value;
};

// Entries are found by their index field, so their order is free. RGB packs red into the lowest
// byte: RGB(0, 120, 215) is 0x00D77800.
constexpr SystemColourEntry kSystemColours[] = {
    {COLOR_SCROLLBAR, RGB(200, 200, 200)},
    {COLOR_BACKGROUND, RGB(0, 0, 0)},
    {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
    {COLOR_INACTIVECAPTION, RGB(191, 205, 219)},
    {COLOR_MENU, RGB(240, 240, 240)},
    {COLOR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
    {COLOR_MENUTEXT, RGB(0, 0, 0)},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_CAPTIONTEXT, RGB(0, 0, 0)},
    {COLOR_ACTIVEBORDER, RGB(180, 180, 180)},
    {COLOR_INACTIVEBORDER, RGB(244, 247, 252)},
    {COLOR_APPWORKSPACE, RGB(171, 171, 171)},
    {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(240, 240, 240)},
    {COLOR_BTNSHADOW, RGB(160, 160, 160)},
    {COLOR_GRAYTEXT, RGB(109, 109, 109)},
    {COLOR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_INACTIVECAPTIONTEXT, RGB(67, 78, 84)},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
    {COLOR_3DLIGHT, RGB(227, 227, 227)},
    {COLOR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, RGB(255, 255, 225)},
    {COLOR_HOTLIGHT, RGB(0, 102, 204)},
    {COLOR_GRADIENTACTIVECAPTION, RGB(185, 209, 234)},
    {COLOR_GRADIENTINACTIVECAPTION, RGB(215, 228, 242)},
    {COLOR_MENUHILIGHT, RGB(0, 120, 215)},
    {COLOR_MENUBAR, RGB(240, 240, 240)},
};

}  // namespace

COLORREF GetSysColor(int32_t index) {
    for (const SystemColourEntry& entry : kSystemColours) {
        if (entry.index == index) {
            return entry.value;
        }
    }
    // An index not in the table gives black, which a caller cannot tell from a real black entry
    // such as COLOR_WINDOWTEXT.
    return RGB(0, 0, 0);
}

QColor ToQColor(COLORREF colour) {
    // Unpacking by channel matters because QRgb keeps red and blue the other way round. The result
    // is fully opaque.
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF FromQColor(const QColor& colour) {
    // COLORREF has no room for alpha, so a half-transparent colour comes back from a round trip
    // opaque.
    return RGB(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
               static_cast<uint8_t>(colour.blue()));
}

}  // namespace ui

#include "platform/ui/title_bar.h"

#include "platform/ui/font.h"

namespace ui {

namespace {

// A bold sans with a 16-pixel cell: a little larger than the 8-point bold
// sans window managers title with, so that a title measured here fits theirs.
constexpr int32_t kTitleCellHeight = 16;
// The window's icon left of the title, the close box right of it, and the
// frame's margins around them.
constexpr int32_t kTitleBarRoom = 96;

}  // namespace

int32_t TitleBarWidth(const QString& title) {
    Font font;
    font.Create(CBrixString("Sans"), kTitleCellHeight, FW_BOLD);
    return font.GetTextWidth(title) + kTitleBarRoom;
}

Qt::WindowFlags CloseBoxOnlyFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace ui

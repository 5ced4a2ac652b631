#pragma once

#include <QString>
#include <qnamespace.h>
#include <cstdint>

namespace ui {

// The width a window manager's title bar needs to show the title whole: the
// text in the title bar's font (a bold sans, measured a size larger than the
// window managers' usual one) with room for the window's icon, its close box
// and the frame's margins. A window narrower than this shows its own title
// cut.
int32_t TitleBarWidth(const QString& title);

// The window flags of a dialog whose title bar has a close box alone: no
// minimise or maximise box. Qt publishes them as the window's Motif hints,
// which the window manager draws its buttons from.
Qt::WindowFlags CloseBoxOnlyFlags();

}  // namespace ui

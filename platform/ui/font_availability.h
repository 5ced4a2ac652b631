#pragma once

#include <QString>

namespace ui {

// Whether the face a program names resolves to an installed font: the face
// itself, or the stand-in MapFaceName gives it (so "calibri" is available
// when Carlito is).
bool IsFontFaceAvailable(const QString& face);

}  // namespace ui

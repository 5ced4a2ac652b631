#pragma once

#include <QString>

#include "foundation/text/brix_string.h"

namespace ui {

// Texts cross between the programs' strings and Qt's whole: 8-bit text is
// UTF-8 and wide text UTF-16, so nothing is lost either way.
QString ToQString(const CBrixString& text);
// The text as a UTF-16 string.
CBrixString FromQString(const QString& text);
// The text as an 8-bit (UTF-8) string.
CBrixString FromQStringAnsi(const QString& text);

}  // namespace ui

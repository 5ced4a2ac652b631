#include "platform/ui/font_availability.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/ui/font.h"

namespace ui {

bool IsFontFaceAvailable(const QString& face) {
    if (face.isEmpty()) {
        return false;
    }
    const QStringList families = QFontDatabase::families();
    if (families.contains(face, Qt::CaseInsensitive)) {
        return true;
    }
    const QString stand_in = MapFaceName(face);
    // Anything unknown maps to the last fallback, which says nothing about
    // the face asked for.
    if (stand_in == MapFaceName(QStringLiteral("no such face"))) {
        return false;
    }
    return families.contains(stand_in, Qt::CaseInsensitive);
}

}  // namespace ui

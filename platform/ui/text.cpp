/*
 * Converts text between CBrixString and QString: the stored width picks the decoder on the way in,
 * and the called function picks the width on the way out.
 */
#include "platform/ui/text.h"

namespace ui {

QString ToQString(const CBrixString& text) {
    const void* buffer = text.GetBuffer();
    if (buffer == nullptr || text.IsEmpty()) {
        return QString();
    }
    if (text.IsWide()) {
        // The count is in 16-bit units here, but in bytes for the UTF-8 call below.
        return QString::fromUtf16(static_cast<const char16_t*>(buffer), text.GetLength());
    }
    return QString::fromUtf8(static_cast<const char*>(buffer), text.GetByteLength());
}

CBrixString FromQString(const QString& text) {
    CBrixString result;
    const std::u16string wide = text.toStdU16String();
    result.AssignWide(wide.c_str());
    return result;
}

CBrixString FromQStringAnsi(const QString& text) {
    CBrixString result;
    const QByteArray bytes = text.toUtf8();
    result.AssignAnsi(bytes.constData());
    return result;
}

}  // namespace ui

/*
 * Carries a formatting string over the clipboard as raw bytes under a private MIME type. Writer
 * and reader share that type and the closing NUL.
 */
#include "platform/ui/clipboard_formatting.h"

#include <QByteArray>
#include <QString>

#include "platform/ui/services.h"

namespace ui {

namespace {

QString FormattingType() { return QString::fromLatin1(kFormattingMimeType); }

}  // namespace

bool PutFormattingOnClipboard(const CBrixString& formatting) {
    if (formatting.IsEmpty()) {
        return false;
    }
    CBrixString bytes(formatting);
    QByteArray data(bytes.GetAnsi(), bytes.GetLength());
    // The NUL becomes part of the stored size: three characters make four bytes.
    data.append('\0');
    return Services::Current().SetClipboardData(FormattingType(), data);
}

bool HasFormattingOnClipboard() {
    QByteArray data;
    return Services::Current().GetClipboardData(FormattingType(), &data);
}

bool GetFormattingFromClipboard(CBrixString* formatting) {
    QByteArray data;
    if (!Services::Current().GetClipboardData(FormattingType(), &data)) {
        return false;
    }
    // Data without a NUL is taken whole; anything after the first one is dropped.
    const int nul = data.indexOf('\0');
    if (nul >= 0) {
        data.truncate(nul);
    }
    *formatting = CBrixString(data.constData());
    return true;
}

}  // namespace ui

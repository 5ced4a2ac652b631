/*
 * Moves plain text between the layer's strings and Qt's clipboard.
 */
#include "platform/ui/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/ui/text.h"

namespace ui {

bool PutClipboardText(const CBrixString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // This replaces the clipboard's whole content, including other formats held there.
    clipboard->setText(ToQString(text));
    return true;
}

bool GetClipboardText(CBrixString* text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    // On failure the caller's string stays unchanged; an image alone, for example, has no text.
    if (data == nullptr || !data->hasText()) {
        return false;
    }
    *text = FromQString(data->text());
    return true;
}

}  // namespace ui

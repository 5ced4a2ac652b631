/*
 * Holds at most one entry of its own on Qt's override cursor stack: the first Show pushes it,
 * later ones change it in place, and Restore or the destructor pops it.
 */
#include "platform/ui/wait_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

WaitPointer::~WaitPointer() { Restore(); }

void WaitPointer::Show(bool over_open_window) {
    if (qGuiApp == nullptr) {
        return;
    }
    const QCursor cursor(over_open_window ? Qt::ArrowCursor : Qt::WaitCursor);
    if (!shown_) {
        QGuiApplication::setOverrideCursor(cursor);
        shown_ = true;
    } else if (const QCursor* now = QGuiApplication::overrideCursor();
               now != nullptr && now->shape() != cursor.shape()) {
        QGuiApplication::changeOverrideCursor(cursor);
    }
}

void WaitPointer::Restore() {
    if (!shown_) {
        return;
    }
    shown_ = false;
    // The application object may already be gone when a destructor gets here.
    if (qGuiApp != nullptr) QGuiApplication::restoreOverrideCursor();
}

}  // namespace ui

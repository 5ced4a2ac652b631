#include "platform/ui/file_chooser_typing.h"

#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

namespace ui {

void SelectOnlyTypedNames(QFileDialog& dialog) {
    // The chooser's own parts, by the names Qt gives them; a chooser built
    // otherwise keeps its own behaviour.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (name == nullptr || list == nullptr) return;
    // A typed change is told before the text change the chooser selects
    // from, so the chooser then selects what the new text names, and only
    // that. A name put there by a click in the list is no typed change.
    QObject::connect(name, &QLineEdit::textEdited, list, [list] {
        if (list->selectionModel() != nullptr) list->selectionModel()->clearSelection();
    });
}

}  // namespace ui

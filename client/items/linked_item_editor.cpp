/*
 * Keeps one replaceable callback for the whole program and runs it on request, answering false
 * while none is set.
 */
#include "client/items/linked_item_editor.h"

#include <utility>

namespace {

LinkedItemEditor& TheEditor() {
    static LinkedItemEditor editor;
    return editor;
}

}  // namespace

void SetLinkedItemEditor(LinkedItemEditor editor) { TheEditor() = std::move(editor); }

bool EditLinkedItem(CMainFrame* frame, ui::Window* parent, CClientDataItem* item) {
    return TheEditor() && TheEditor()(frame, parent, item);
}

#pragma once

#include <functional>

class CClientDataItem;
class CMainFrame;
namespace ui {
class Window;
}

// The Edit Item dialog a link editor opens on a linked item, given by the
// program where the item dialogs are made. It edits the copy it is handed,
// with the item's own links read only, saves it to the server itself and
// answers true on OK. Without one, Edit Item does nothing.
using LinkedItemEditor = std::function<bool(CMainFrame* frame, ui::Window* parent, CClientDataItem* item)>;

void SetLinkedItemEditor(LinkedItemEditor editor);
// True when the item was edited and saved (OK).
bool EditLinkedItem(CMainFrame* frame, ui::Window* parent, CClientDataItem* item);

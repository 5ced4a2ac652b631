#pragma once

class CClientDataItem;
class CMainFrame;
namespace ui {
class Window;
}

// The item dialog as the planning views open it. The dialog itself lives
// with the item views; the program registers it here, so the planning
// views need not know it.
class CItemEditDialogRunner {
public:
    virtual ~CItemEditDialogRunner() = default;
    // Edits the copy of an item; true when the user ended with OK (the
    // copy then holds the item as saved).
    virtual bool EditItem(CMainFrame* frame, ui::Window* owner, CClientDataItem& item) = 0;
};

// The registered dialog; null while none is (Edit then does nothing).
void SetItemEditDialogRunner(CItemEditDialogRunner* runner);
CItemEditDialogRunner* GetItemEditDialogRunner();

#include "client/main/item_dialogs.h"

#include "client/items/edit_item_dialog.h"
#include "client/items/linked_item_editor.h"
#include "client/planning/item_edit_dialog_seam.h"

namespace {

class CEditItemDialogRunner : public CItemEditDialogRunner {
public:
    bool EditItem(CMainFrame* frame, ui::Window*, CClientDataItem& item) override {
        return RunEditItemDialog(frame, item, true);
    }
};

}  // namespace

void RegisterItemDialogs() {
    static CEditItemDialogRunner runner;
    SetItemEditDialogRunner(&runner);
    // A linked item opens in a nested dialog whose own links stay read only.
    SetLinkedItemEditor([](CMainFrame* frame, ui::Window*, CClientDataItem* item) {
        return item != nullptr && RunEditItemDialog(frame, *item, false);
    });
}

#include "client/main/item_dialogs.h"

#include "client/items/edit_item_dialog.h"
#include "client/items/linked_item_editor.h"
#include "client/planning/item_edit_dialog_seam.h"
#include "platform/ui/messages.h"

namespace {

// Edits the copy; on OK the copy takes the item as saved.
bool EditItemCopy(CMainFrame* frame, CClientDataItem& item, bool links_editable) {
    if (frame == nullptr) return false;
    CEditItemDialog dialog(frame);
    dialog.SetItem(item);
    dialog.SetLinksEditable(links_editable);
    if (dialog.DoModal() != ui::IDOK) return false;
    item = dialog.GetItem();
    return true;
}

class CEditItemDialogRunner : public CItemEditDialogRunner {
public:
    bool EditItem(CMainFrame* frame, ui::Window*, CClientDataItem& item) override {
        return EditItemCopy(frame, item, true);
    }
};

}  // namespace

void RegisterItemDialogs() {
    static CEditItemDialogRunner runner;
    SetItemEditDialogRunner(&runner);
    // A linked item opens in a nested dialog whose own links stay read only.
    SetLinkedItemEditor([](CMainFrame* frame, ui::Window*, CClientDataItem* item) {
        return item != nullptr && EditItemCopy(frame, *item, false);
    });
}

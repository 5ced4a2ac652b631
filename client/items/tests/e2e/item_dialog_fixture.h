#pragma once

// The item dialogs' end-to-end tests: the seeded server and frame of
// ItemDetailsTest, and the dialogs opened modally and driven while open.

#include <functional>
#include <string>

#include "client/items/add_item_dialog.h"
#include "client/items/edit_item_dialog.h"
#include "foundation/text/brix_string.h"
#include "item_details_fixture.h"
#include "platform/ui/messages.h"

class ItemDialogTest : public ItemDetailsTest {
protected:
    // Opens the Add (or Copy) Item dialog and acts on it while open; the
    // dialog's result.
    int32_t RunAdd(const std::function<void(CAddItemDialog&)>& act, const CClientDataItem* copy = nullptr) {
        CAddItemDialog dialog(frame_.get());
        dialog.SetCopySource(copy);
        int32_t result = -1;
        WhileOpen<CAddItemDialog>([&] { result = dialog.DoModal(); },
                                  [&](CAddItemDialog& open) { Act(open, act); });
        added_ = dialog.GetItem();
        return result;
    }

    // Opens the Edit Item dialog on the item as the server holds it now.
    int32_t RunEdit(int64_t item_id, const std::function<void(CEditItemDialog&)>& act,
                    const std::function<void(CEditItemDialog&)>& before = nullptr) {
        CEditItemDialog dialog(frame_.get());
        dialog.SetItem(*Fetch(item_id));
        if (before) before(dialog);
        int32_t result = -1;
        WhileOpen<CEditItemDialog>([&] { result = dialog.DoModal(); },
                                   [&](CEditItemDialog& open) { Act(open, act); });
        return result;
    }

    // Runs act once the dialog's posted opening messages are done; a dialog
    // act did not end is cancelled without questions.
    template <class D>
    void Act(D& dialog, const std::function<void(D&)>& act) {
        ProcessEvents(20);
        act(dialog);
        if (dialog.GetResult() == -1) {
            dialog.SetModified(false);
            dialog.GetDescriptionEditor().SetChanged(false);
            dialog.GetStepsEditor().SetChanged(false);
            dialog.GetAttachments().SetModified(false);
            dialog.EndDialog(ui::IDCANCEL);
        }
    }

    // The text of a list's current entry.
    static std::string Current(ui::ComboBox& list) {
        const int32_t index = list.GetCurSel();
        return index >= 0 ? Ansi(list.GetLBText(index)) : std::string();
    }
    static std::string Ansi(CBrixString text) { return std::string(text.GetAnsi()); }

    CClientDataItem added_;
};

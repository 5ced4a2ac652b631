/*
 * Routes keys and the lost-connection message of a fixed-size dialog. Keys go from PreTranslateKey
 * through DialogKeys::PreTranslate to FilterKeyMessage and then HandleDialogKeys, both virtual, so
 * a derived dialog can step in at either stage. The message reaches OnConnectionLost by way of
 * OnMessage and ends in CloseForLostConnection, which works on any ui::Dialog.
 */
#include "desktop/ui/non_resizable_dialog.h"

#include "desktop/ui/dialog_keys.h"
#include "desktop/ui/toolkit_messages.h"

bool CloseForLostConnection(ui::Dialog& dialog) {
    for (int32_t id : {ui::IDCANCEL, ui::IDCLOSE}) {
        if (ui::Window* button = dialog.GetDlgItem(id)) {
            button->EnableWindow(true);
        }
    }
    // Posted rather than sent, so the current message handler returns before the dialog starts to
    // close.
    return dialog.PostMessage(ui::WM_CLOSE);
}

bool CNonResizableDialog::OnConnectionLost() { return CloseForLostConnection(*this); }

bool CNonResizableDialog::HandleDialogKeys(const ui::KeyMessage& key) {
    if (key.message != ui::WM_KEYDOWN || DialogKeys::LeftToDialogWindow(*this, key)) {
        return false;
    }
    if (key.key != ui::VK_TAB && key.key != ui::VK_RETURN && key.key != ui::VK_ESCAPE) {
        return false;
    }
    return DialogKeys::NavigateDialog(*this, key);
}

bool CNonResizableDialog::FilterKeyMessage(const ui::KeyMessage& key) { return HandleDialogKeys(key); }

bool CNonResizableDialog::PreTranslateKey(const ui::KeyMessage& key) {
    return DialogKeys::PreTranslate(*this, key,
                                    [this](const ui::KeyMessage& k) { return FilterKeyMessage(k); });
}

int64_t CNonResizableDialog::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == ui::kMsgConnectionLost) {
        return OnConnectionLost() ? 1 : 0;
    }
    return ui::Dialog::OnMessage(message, w, l);
}


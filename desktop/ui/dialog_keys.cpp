#include "desktop/ui/dialog_keys.h"

#include "desktop/ui/toolkit_messages.h"

ui::Window* DialogKeys::Target() { return ui::Window::GetFocus(); }

bool DialogKeys::PressCancelFromMultiline(ui::Dialog& dialog) {
    ui::Window* target = Target();
    if (target == nullptr || (target->GetStyle() & ui::ES_MULTILINE) == 0) {
        return false;
    }
    ui::Window* cancel = dialog.GetDlgItem(ui::IDCANCEL);
    if (cancel == nullptr || !cancel->IsWindowEnabled()) {
        return false;
    }
    dialog.SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
    return true;
}

bool DialogKeys::NavigateDialog(ui::Dialog& dialog, const ui::KeyMessage& key) {
    ui::Window* target = Target();
    // A multi-line edit keeps Esc, as it keeps every key the dialog would
    // otherwise take from it.
    if (key.key == ui::VK_ESCAPE && target != nullptr && target != &dialog &&
        (target->GetStyle() & ui::ES_MULTILINE) != 0) {
        return false;
    }
    // Tab moves the focus through the layer's own chain.
    if (key.key == ui::VK_TAB) {
        return false;
    }
    return dialog.Dialog::PreTranslateKey(key);
}

bool DialogKeys::LeftToDialogWindow(const ui::Dialog& dialog, const ui::KeyMessage& key) {
    return Target() == &dialog && key.key != ui::VK_ESCAPE;
}

#pragma once

#include "platform/ui/dialog.h"

// The key handling both dialog bases share, before the focused control
// sees the key.
class DialogKeys {
public:
    // F1 posts ID_HELP; Esc in a multi-line edit presses an enabled Cancel;
    // otherwise filter(key). True consumes the key.
    template <typename Filter>
    static bool PreTranslate(ui::Dialog& dialog, const ui::KeyMessage& key, Filter filter) {
        if (key.message != ui::WM_KEYDOWN && key.message != ui::WM_SYSKEYDOWN) {
            return false;
        }
        if (key.key == ui::VK_F1) {
            dialog.PostMessage(ui::WM_COMMAND, ui::ID_HELP);
            return true;
        }
        if (key.key == ui::VK_ESCAPE && PressCancelFromMultiline(dialog)) {
            return true;
        }
        return filter(key);
    }

    // The window the key is aimed at: the focused one.
    static ui::Window* Target();

    // Esc (or Ctrl+Break) in a window with the multi-line style: sends
    // IDCANCEL when the dialog has an enabled Cancel button.
    static bool PressCancelFromMultiline(ui::Dialog& dialog);

    // The dialog navigation for Tab, Enter and Esc: what the key would do
    // in the dialog when the focused control does not want it.
    static bool NavigateDialog(ui::Dialog& dialog, const ui::KeyMessage& key);

    // A key aimed at the dialog window itself (no control has the keyboard)
    // is left to the window, except Esc: that cancels the dialog from there
    // as from any control.
    static bool LeftToDialogWindow(const ui::Dialog& dialog, const ui::KeyMessage& key);
};


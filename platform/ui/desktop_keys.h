#pragma once

#include "platform/ui/key_codes.h"

namespace ui {

class Window;

// The keys the desktop gives every window of both programs, whatever has
// the keyboard. Application hands a key here once no window took it in its
// pre-translation, before the focused window sees it. They act only within
// the top-level window that has the keyboard: in a window Qt draws itself
// (a message box, a file chooser) they are that window's own.
//  - Shift+F10 and the Menu key open the focused window's context menu
//    (Window::OnContextMenuKey).
//  - Ctrl+PageDown and Ctrl+PageUp, and Ctrl+Tab and Ctrl+Shift+Tab, show
//    the next or previous page of the nearest tab strip around the
//    keyboard (Window::ShowAdjacentPage), in a dialog of its first shown
//    tab strip where none is around the keyboard, unless the focused
//    window uses the key itself (Window::UsesKey: a text editor's Ctrl+Tab).
//  - F6 and Shift+F6 move the keyboard to the next or previous pane of the
//    window (Window::SetPane), tool bars included, in the order the panes
//    stand in the window; a pane left gets the keyboard back where it was.
// Nothing is taken while a pop-up (a menu, a drop-down list) is open.
// True when the key was taken.
bool HandleDesktopKey(const KeyMessage& key);

// Moves the keyboard from the pane that holds it to the next (or previous)
// pane of its top-level window that can take it, round from the last to
// the first; false when no other pane took it.
bool FocusNextPane(bool forward);

}  // namespace ui

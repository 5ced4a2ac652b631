#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testing/display/display_journey.h"

// The display tests of where the desktop programs' keys go in their
// dialogs: the checks both programs' tables of dialogs share.
class DialogKeysJourney : public DisplayJourney {
protected:
    // A dialog whose enabling rule greys OK: how it opens, what greys OK
    // there (nothing where it opens so), the control that has the keyboard
    // when Enter is pressed, and what closes the windows it opened over.
    struct GreyedDialog {
        std::string title;
        std::function<void()> open;
        std::function<void()> grey;
        NodeMatch field;
        std::function<void()> close_below = nullptr;
    };

    // Opens the dialog with OK grey and presses Enter in its field: the
    // dialog stays open and active with no window over it. Then closes it.
    void ExpectEnterWithOkGreyDoesNothing(const GreyedDialog& dialog);

    // Opens a pop-up of the dialog by open (a click on a drop-down list, a
    // right click for a menu), sends the keys, and waits until the pop-up
    // has closed and the program has taken them. The dialog is still open
    // and active, with no other window come (when alone) or with the
    // windows the keys opened over it; false (with a failure) otherwise.
    bool ExpectPopupKeysLeaveTheDialog(const std::string& title, const std::function<void()>& open,
                                       const std::vector<std::string>& keys, bool alone);

    // Gives the control the keyboard by a click; the list a click on a
    // drop-down opens is closed again.
    void Focus(const std::string& title, const NodeMatch& control);

    // Closes the dialog by its Cancel or Close button, or by its close box
    // where it has neither; a question whether to throw away what was
    // typed (asked now, or already) is answered Yes.
    void CancelDialog(const std::string& title);

    // An open pop-up: a window without a title that shows the entries of a
    // drop-down list or of a menu.
    static bool PopupOpen(const platform::ScreenState& state);
    // The titles of the shown windows that have one.
    static std::vector<std::string> Titled(const platform::ScreenState& state);
};

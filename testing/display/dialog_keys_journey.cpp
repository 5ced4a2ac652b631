/*
 * Drives the dialogs of a running desktop program by keys and clicks and fails the test when a key
 * does more than it should. A check notes the titles of the shown windows first, sends its keys,
 * waits until the program has taken them, and then compares, so that a dialog gone or a window
 * come over it shows up. The ASSERT macros return only from the method they stand in, which is why
 * HasFatalFailure is asked after helpers and callbacks before the next step. Closing goes through
 * CancelDialog, so that the next dialog starts from the windows below.
 */
#include "testing/display/dialog_keys_journey.h"

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

void DialogKeysJourney::ExpectEnterWithOkGreyDoesNothing(const GreyedDialog& dialog) {
    Step(dialog.title + ": open with OK grey");
    dialog.open();
    if (HasFatalFailure()) return;
    if (dialog.grey) dialog.grey();
    if (HasFatalFailure()) return;
    Focus(dialog.title, dialog.field);
    if (HasFatalFailure()) return;
    // WaitForNode hands back an empty node when the wait fails, so an empty qt means that OK was
    // not found grey.
    ASSERT_FALSE(WaitForNode(dialog.title, "OK grey", [](const ScreenNode& node) {
                     return Caption("OK")(node) && !node.enabled;
                 }).qt.empty());

    Step(dialog.title + ": Enter");
    const std::vector<std::string> windows = Titled(Screen());
    ASSERT_TRUE(Key("Return"));
    // Without this wait the look below could come before Enter was handled, and would pass
    // whatever Enter does.
    ASSERT_TRUE(WaitForInputTaken());
    const ScreenState state = Screen();
    const ScreenWindow* shown = state.Window(dialog.title);
    if (shown == nullptr) {
        ADD_FAILURE() << "Enter closed \"" << dialog.title << "\"";
    } else {
        EXPECT_TRUE(shown->active) << "a window came over \"" << dialog.title << "\"";
        EXPECT_EQ(Titled(state), windows);
        SavePicture("after-enter");
    }

    Step(dialog.title + ": cancelled");
    // A message that came over the dialog is answered first.
    if (shown != nullptr && !shown->active) {
        ASSERT_TRUE(Key("Return"));
    }
    // Looked up afresh: had Enter closed the dialog, CancelDialog would wait for it in vain and
    // add a second failure.
    if (Screen().Window(dialog.title) != nullptr) CancelDialog(dialog.title);
    if (dialog.close_below) dialog.close_below();
}

bool DialogKeysJourney::ExpectPopupKeysLeaveTheDialog(const std::string& title,
                                                      const std::function<void()>& open,
                                                      const std::vector<std::string>& keys, bool alone) {
    const std::vector<std::string> windows = Titled(Screen());
    open();
    if (HasFatalFailure() || !WaitUntil("the pop-up open", PopupOpen)) return false;
    for (const std::string& key : keys) {
        if (!Key(key)) return false;
    }
    if (!WaitUntil("the pop-up closed", [](const ScreenState& state) { return !PopupOpen(state); }) ||
        !WaitForInputTaken()) {
        return false;
    }
    const ScreenState state = Screen();
    const ScreenWindow* shown = state.Window(title);
    if (shown == nullptr) {
        ADD_FAILURE() << "a key meant for the open pop-up closed \"" << title << "\"";
        return false;
    }
    // With alone false the dialog only has to be open still: the windows the keys opened over it
    // are left to the caller.
    if (!alone) return true;
    EXPECT_TRUE(shown->active) << "a window came over \"" << title << "\"";
    EXPECT_EQ(Titled(state), windows);
    return shown->active && Titled(state) == windows;
}

void DialogKeysJourney::Focus(const std::string& title, const NodeMatch& control) {
    ASSERT_TRUE(ClickOn(title, "the control to type in", control));
    ASSERT_TRUE(WaitForInputTaken());
    // An open list would take the next key, Enter for one, in place of the dialog.
    if (PopupOpen(Screen())) {
        ASSERT_TRUE(Key("Escape"));
        ASSERT_TRUE(WaitUntil("the list closed", [](const ScreenState& state) { return !PopupOpen(state); }));
    }
    // The focus may lie on a part inside the control, so the parts of the node are searched as
    // well.
    ASSERT_FALSE(WaitForNode(title, "the control with the keyboard", [&](const ScreenNode& node) {
                     return control(node) &&
                            node.Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
                 }).qt.empty());
}

void DialogKeysJourney::CancelDialog(const std::string& title) {
    const ScreenWindow dialog = WaitForWindow(title);
    ASSERT_FALSE(dialog.title.empty());
    // A question already over the dialog is answered alone.
    bool clicked = !dialog.active;
    // Cancel goes before Close, and clicked lets only the first one found be pressed. A dialog
    // that was not active starts as clicked, so neither a button nor the close box is tried.
    for (const char* button : {"Cancel", "Close"}) {
        if (!clicked && dialog.root.Find(Caption(button)) != nullptr) {
            ASSERT_TRUE(ClickButton(title, button));
            clicked = true;
        }
    }
    if (!clicked) ClickCloseBox(title);
    ScreenNode yes;
    // Either end is fine: the dialog gone leaves yes empty and nothing more is clicked, while a
    // question over it fills yes with its button.
    ASSERT_TRUE(WaitUntil("\"" + title + "\" closed, or its question", [&](const ScreenState& state) {
        if (state.Window(title) == nullptr) return true;
        for (const ScreenWindow& window : state.windows) {
            if (window.title == title || !window.active) continue;
            if (const ScreenNode* button = window.root.Find(Caption("Yes"))) {
                yes = *button;
                return true;
            }
        }
        return false;
    }));
    if (!yes.qt.empty()) Click(yes);
    ASSERT_TRUE(WaitForWindowGone(title));
}

bool DialogKeysJourney::PopupOpen(const ScreenState& state) {
    for (const ScreenWindow& window : state.windows) {
        if (window.title.empty() && window.root.Find([](const ScreenNode& node) {
                return node.qt == "row" || node.qt == "menu-entry";
            }) != nullptr) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> DialogKeysJourney::Titled(const ScreenState& state) {
    std::vector<std::string> titles;
    for (const ScreenWindow& window : state.windows) {
        if (!window.title.empty()) titles.push_back(window.title);
    }
    return titles;
}

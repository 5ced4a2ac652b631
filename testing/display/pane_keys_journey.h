#pragma once

#include <string>
#include <vector>

#include "testing/display/display_journey.h"

// The display tests of how the keyboard moves between the panes of a
// program's main window (F6, Shift+F6) and into a pane's command bar (Tab):
// the checks both programs share.
class PaneKeysJourney : public DisplayJourney {
protected:
    // The pane of the window that holds the keyboard (the innermost pane
    // around the focused control), named by its class and, where several
    // panes share it, its place among them ("ToolBar 2"); "" when none.
    static std::string KeyboardPane(const platform::ScreenState& state,
                                    const std::string& window_title);
    // The panes the window shows, outer before inner, named as above.
    static std::vector<std::string> ShownPanes(const platform::ScreenState& state,
                                               const std::string& window_title);

    // Presses the key until the pane the keyboard started in has it again
    // (at most once per shown pane and one more); the pane with the
    // keyboard after each press, "" where none had it.
    std::vector<std::string> PanesVisited(const std::string& window_title, const std::string& key);

    // F6 moves the keyboard to another pane at each press and comes back
    // to where it started after visiting each shown pane once; Shift+F6
    // goes the same round backwards. The round F6 went, starting pane last.
    std::vector<std::string> ExpectPaneRound(const std::string& window_title);

    // Presses Tab from where the keyboard is in the panel (a window of
    // the class) until a button of a command bar inside the panel has it
    // (at most presses times); its caption, "" (with a failure) when the
    // keyboard left the panel first or never came there.
    std::string TabToCommandButton(const std::string& window_title, const std::string& panel_class,
                                   int presses);

    // Presses F6 until the pane has the keyboard (at most once per shown
    // pane); false (with a failure) when it never came.
    bool F6To(const std::string& window_title, const std::string& pane);

    // The command button of the window that has the keyboard; a node with
    // qt "" when none has.
    static platform::ScreenNode FocusedCommandButton(const platform::ScreenState& state,
                                                     const std::string& window_title);
    // The command button with the keyboard shows a focus mark: its picture
    // changes once Right has moved the keyboard on to the next button of
    // its bar. The keyboard is left on that next button.
    void ExpectFocusMark(const std::string& window_title);
};

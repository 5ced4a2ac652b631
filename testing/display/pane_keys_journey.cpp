/*
 * Walks the keyboard through a window with real key presses and checks where it lands, reading the
 * answer from the screen state. The static methods only read a state they are given; the others
 * press a key, wait until the input is taken and then read a fresh state. Panes are compared by
 * name alone, so the naming helper below underlies the checks of the round. The keyboard's place
 * carries over between calls: a walk starts wherever the one before left it.
 */
#include "testing/display/pane_keys_journey.h"

#include <algorithm>
#include <map>
#include <sstream>

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

namespace {

// The window's panes in the order the probe lists them, each with the
// name the tests know it by.
struct NamedPane {
    const ScreenNode* node;
    std::string name;
};

// Names a pane by its class, or by its qt when the class is empty. Numbers can only be settled
// after counting, hence two passes: panes ToolBar, View, ToolBar first become "ToolBar", "View",
// "ToolBar 2", then the first turns into "ToolBar 1". A name thus depends on how many panes share
// the class and on their order. The result points at nodes of root, which must outlive it.
std::vector<NamedPane> NamedPanes(const ScreenNode& root) {
    std::vector<NamedPane> panes;
    std::map<std::string, int> seen;
    for (const ScreenNode* node : root.FindAll([](const ScreenNode& each) { return each.pane; })) {
        const std::string cls = node->cls.empty() ? node->qt : node->cls;
        const int place = ++seen[cls];
        panes.push_back(NamedPane{node, place == 1 ? cls : cls + " " + std::to_string(place)});
    }
    // The first of several keeps no number; give it one, as its siblings have.
    for (NamedPane& pane : panes) {
        const std::string cls = pane.node->cls.empty() ? pane.node->qt : pane.node->cls;
        // Only the first of a class still has the bare class as its name, so later ones keep their
        // number and a class seen once stays without one.
        if (seen[cls] > 1 && pane.name == cls)
            pane.name = cls + " 1";
    }
    return panes;
}

bool HoldsFocus(const ScreenNode& node) {
    // A node whose qt is "shown" does not count, even with its focus flag set.
    return node.Find([](const ScreenNode& each) { return each.focus && each.qt != "shown"; }) !=
           nullptr;
}

// The quotes keep an empty name visible in a failure message: a pane A followed by no pane reads
// "A", "".
std::string Listed(const std::vector<std::string>& names) {
    std::ostringstream out;
    for (size_t i = 0; i < names.size(); ++i)
        out << (i > 0 ? ", " : "") << '"' << names[i] << '"';
    return out.str();
}

}  // namespace

std::string PaneKeysJourney::KeyboardPane(const ScreenState& state,
                                          const std::string& window_title) {
    const ScreenWindow* window = state.Window(window_title);
    if (window == nullptr)
        return std::string();
    // Panes are listed outer before inner: the last one holding the
    // keyboard is the innermost.
    std::string found;
    for (const NamedPane& pane : NamedPanes(window->root)) {
        if (HoldsFocus(*pane.node))
            found = pane.name;
    }
    return found;
}

std::vector<std::string> PaneKeysJourney::ShownPanes(const ScreenState& state,
                                                     const std::string& window_title) {
    std::vector<std::string> names;
    const ScreenWindow* window = state.Window(window_title);
    if (window == nullptr)
        return names;
    for (const NamedPane& pane : NamedPanes(window->root))
        names.push_back(pane.name);
    return names;
}

std::vector<std::string> PaneKeysJourney::PanesVisited(const std::string& window_title,
                                                       const std::string& key) {
    const ScreenState before = Screen();
    const std::string start = KeyboardPane(before, window_title);
    // One press more than there are panes leaves room to show a fault: with three panes a clean
    // round takes three presses, and a fourth still fits when one press stayed in place. The limit
    // also ends a walk that never returns to start.
    const size_t most = ShownPanes(before, window_title).size() + 1;
    std::vector<std::string> visited;
    while (visited.size() < most && (visited.empty() || visited.back() != start)) {
        // A key that fails ends the walk with the panes seen so far; the caller notices because
        // the last entry is then not the start.
        if (!Key(key) || !WaitForInputTaken())
            break;
        visited.push_back(KeyboardPane(Screen(), window_title));
    }
    return visited;
}

std::vector<std::string> PaneKeysJourney::ExpectPaneRound(const std::string& window_title) {
    const ScreenState before = Screen();
    const std::string start = KeyboardPane(before, window_title);
    const std::vector<std::string> shown = ShownPanes(before, window_title);
    EXPECT_FALSE(start.empty()) << "no pane has the keyboard before F6; panes: " << Listed(shown);

    const std::vector<std::string> forward = PanesVisited(window_title, "F6");
    // Saved before the backward walk moves the keyboard again.
    SavePicture("after-f6-round");
    const std::string told =
        "the round from \"" + start + "\": " + Listed(forward) + "; panes shown: " + Listed(shown);
    EXPECT_TRUE(!forward.empty() && forward.back() == start) << "F6 did not come back; " << told;
    // Sorting puts equal names side by side for adjacent_find: B, B, C, A becomes A, B, B, C. The
    // copy leaves forward in press order for the messages and the return value.
    std::vector<std::string> sorted = forward;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        << "F6 visited a pane twice or stayed; " << told;
    EXPECT_TRUE(std::find(forward.begin(), forward.end(), std::string()) == forward.end())
        << "F6 left the keyboard in no pane; " << told;
    std::vector<std::string> all = shown;
    std::sort(all.begin(), all.end());
    // Both lists are sorted, so only the set of panes counts, not the order F6 takes. A pane that
    // contains other panes must also come up as the innermost one at some press.
    EXPECT_EQ(sorted, all) << "F6 did not visit each shown pane once; " << told;

    // Backwards: the same panes in the other order, back at the start.
    std::vector<std::string> expected_back(forward.rbegin() + 1, forward.rend());
    // Started in A, a forward round B, C, A reversed without its final A is C, B; adding the start
    // gives C, B, A.
    expected_back.push_back(start);
    EXPECT_EQ(PanesVisited(window_title, "shift+F6"), expected_back) << "Shift+F6; " << told;
    return forward;
}

// Looks at the focus after every press and ends in one of three ways: on a command button, outside
// the panel, or with the presses used up. The path gathered on the way serves only the failure
// messages.
std::string PaneKeysJourney::TabToCommandButton(const std::string& window_title,
                                                const std::string& panel_class, int presses) {
    std::vector<std::string> path;
    for (int press = 0; press < presses; ++press) {
        if (!Key("Tab") || !WaitForInputTaken())
            return std::string();
        const ScreenState state = Screen();
        const ScreenWindow* window = state.Window(window_title);
        const ScreenNode* panel =
            window != nullptr ? window->root.Find(WindowClass(panel_class)) : nullptr;
        // The innermost: a bar reports the keyboard its button has.
        const std::vector<const ScreenNode*> focused =
            panel != nullptr ? panel->FindAll([](const ScreenNode& node) { return node.focus; })
                             : std::vector<const ScreenNode*>();
        const ScreenNode* focus = focused.empty() ? nullptr : focused.back();
        if (focus == nullptr) {
            // Also reached when the window or panel was not found. The search of the whole window
            // only tells the message where the keyboard went.
            const ScreenNode* outside =
                window != nullptr
                    ? window->root.Find([](const ScreenNode& node) { return node.focus; })
                    : nullptr;
            if (outside != nullptr)
                path.push_back("(out) " + outside->cls + "/" + outside->qt);
            ADD_FAILURE() << "Tab left " << panel_class << " after " << Listed(path)
                          << " without reaching its command bar";
            return std::string();
        }
        // A tool button with id 0 is just another step on the path; FocusedCommandButton draws the
        // same line.
        if (focus->qt == "QToolButton" && focus->id != 0)
            return focus->text;
        path.push_back(focus->cls.empty() ? focus->qt + " \"" + focus->text + "\"" : focus->cls);
    }
    ADD_FAILURE() << presses << " presses of Tab in " << panel_class << " went " << Listed(path)
                  << " and reached no command button";
    return std::string();
}

// The pane is checked before each press, so one that already has the keyboard costs none. The name
// must be spelled as ShownPanes gives it, number included.
bool PaneKeysJourney::F6To(const std::string& window_title, const std::string& pane) {
    const size_t most = ShownPanes(Screen(), window_title).size();
    for (size_t press = 0; press < most && KeyboardPane(Screen(), window_title) != pane; ++press) {
        if (!Key("F6") || !WaitForInputTaken())
            return false;
    }
    // Checked once more because the loop may have run out of presses on the very one that reached
    // the pane.
    if (KeyboardPane(Screen(), window_title) == pane)
        return true;
    ADD_FAILURE() << "F6 never gave " << pane << " the keyboard";
    return false;
}

ScreenNode PaneKeysJourney::FocusedCommandButton(const ScreenState& state,
                                                 const std::string& window_title) {
    const ScreenWindow* window = state.Window(window_title);
    const ScreenNode* button =
        window == nullptr ? nullptr : window->root.Find([](const ScreenNode& node) {
            return node.qt == "QToolButton" && node.focus && node.id != 0;
        });
    // Returned as a copy, since the state may be a temporary that is gone after the call, as in
    // ExpectFocusMark.
    return button != nullptr ? *button : ScreenNode();
}

void PaneKeysJourney::ExpectFocusMark(const std::string& window_title) {
    const ScreenNode marked = FocusedCommandButton(Screen(), window_title);
    ASSERT_FALSE(marked.qt.empty()) << "no command button has the keyboard";
    const platform::ScreenImage with_mark = Picture();
    SavePicture("focus-mark");
    ASSERT_TRUE(Key("Right"));
    // Buttons are told apart by their rectangle, so a neighbour with the same caption still counts
    // as another one. The second picture must wait for this, or it could still show the mark.
    ASSERT_TRUE(WaitUntil("the keyboard on the button after \"" + marked.text + "\"",
                          [&](const ScreenState& state) {
                              const ScreenNode now = FocusedCommandButton(state, window_title);
                              return !now.qt.empty() && !(now.rect == marked.rect);
                          }));
    ASSERT_TRUE(WaitForInputTaken());
    const platform::ScreenImage without = Picture();
    int changed = 0;
    // Compares the first button's rectangle in both pictures, so that button has to stay in place;
    // a single differing pixel is enough.
    for (int32_t y = marked.rect.y; y < marked.rect.Bottom(); ++y) {
        for (int32_t x = marked.rect.x; x < marked.rect.Right(); ++x) {
            if (with_mark.At(x, y) != without.At(x, y))
                ++changed;
        }
    }
    EXPECT_GT(changed, 0) << "\"" << marked.text
                          << "\" looks the same with the keyboard and without";
}

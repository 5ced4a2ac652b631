#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

// A command whose control shows another state than its target's
// OnUpdateCommand gives it now.
struct StaleCommand {
    int32_t id = 0;
    bool shown_enabled = false;
    bool target_enabled = false;
};

// A bar of command controls (a tool bar, the ribbon) whose enabled and
// checked states follow its command target's OnUpdateCommand (the parent
// unless another target is set).
//
// Every bar alive takes part in one idle update, wherever it stands (frame,
// panel, pane or dialog): each bar whose window shows asks its target for
// its commands' states soon after user input, after a command ran, and on
// a timer for changes that come from elsewhere (replies, posted messages).
// Without it a bar would keep the states it had when it was made.
class CommandBar : public Window {
public:
    // The period of the timer's part of the idle update.
    static constexpr int32_t kIdleUpdateMs = 500;

    CommandBar();
    ~CommandBar() override;

    void SetCommandTarget(Window* target);
    // The target, or the parent when none is set or it is gone.
    Window* GetCommandTarget() const;

    // Asks the target for the state of every command of the bar now.
    void UpdateCommands();
    // The commands whose shown enabled state differs from what the target
    // says now (commands it does not handle are left out).
    std::vector<StaleCommand> FindStaleCommands() const;

    // Updates every bar whose window shows.
    static void UpdateAll();
    // UpdateAll once the events queued now are handled; many requests
    // before then make one update.
    static void RequestUpdate();
    // How many idle updates ran, for tests that wait for one.
    static int64_t GetUpdateCount();
    // The bars alive, in creation order.
    static std::vector<CommandBar*> GetAll();

protected:
    // The commands of the bar in order, with the states their controls show.
    virtual std::vector<CommandState> GetShownStates() const = 0;
    // Shows a state the target gave for one command.
    virtual void ShowState(const CommandState& state) = 0;

private:
    bool Ask(int32_t id, CommandState* state) const;

    WindowHandle target_;
};

}  // namespace ui

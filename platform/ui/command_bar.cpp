/*
 * Keeps the controls of every living command bar in line with what the command targets answer.
 * Bars enter a shared list when made and leave it when destroyed; UpdateAll walks that list,
 * driven by a repeating timer and by the queued call RequestUpdate makes. For each command a
 * visible bar shows, Ask puts a fresh state to the target, and only a handled answer reaches
 * ShowState.
 */
#include "platform/ui/command_bar.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/ui_timer.h"

namespace ui {

namespace {

// The bars alive; only the GUI thread makes and destroys bars.
std::vector<CommandBar*>& Bars() {
    static std::vector<CommandBar*> bars;
    return bars;
}

int64_t update_count = 0;
bool update_requested = false;

// The timer's part of the idle update. Made once and kept for the
// process: it runs only while bars exist.
UiTimer& IdleTimer() {
    static UiTimer* timer = [] {
        auto* made = new UiTimer();
        made->SetInterval(CommandBar::kIdleUpdateMs);
        made->SetCallback([] { CommandBar::UpdateAll(); });
        return made;
    }();
    return *timer;
}

}  // namespace

CommandBar::CommandBar() {
    Bars().push_back(this);
    if (QCoreApplication::instance() != nullptr && !IdleTimer().IsEnabled()) {
        IdleTimer().Enable(true);
    }
}

CommandBar::~CommandBar() {
    std::vector<CommandBar*>& bars = Bars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    if (bars.empty()) IdleTimer().Enable(false);
}

void CommandBar::SetCommandTarget(Window* target) {
    // Held as a handle, not a pointer, so that GetCommandTarget notices a target destroyed later
    // and falls back to the parent.
    target_ = target != nullptr ? target->GetHandle() : WindowHandle();
}

Window* CommandBar::GetCommandTarget() const {
    if (const std::shared_ptr<WindowAnchor> anchor = target_.lock(); anchor && anchor->window) {
        return anchor->window;
    }
    return GetParent();
}

bool CommandBar::Ask(int32_t id, CommandState* state) const {
    Window* target = GetCommandTarget();
    if (target == nullptr || !target->IsWindow()) return false;
    *state = CommandState{};
    state->id = id;
    // Both the return value and the handled flag must say yes; otherwise the control keeps what it
    // shows.
    return target->OnUpdateCommand(*state) && state->handled;
}

void CommandBar::UpdateCommands() {
    if (!IsWindow()) return;
    for (const CommandState& shown : GetShownStates()) {
        CommandState state;
        if (Ask(shown.id, &state)) ShowState(state);
    }
}

std::vector<StaleCommand> CommandBar::FindStaleCommands() const {
    std::vector<StaleCommand> stale;
    if (!IsWindow()) return stale;
    for (const CommandState& shown : GetShownStates()) {
        CommandState state;
        // Only the enabled state is compared; a difference in the checked state is not reported.
        if (Ask(shown.id, &state) && state.enabled != shown.enabled) {
            stale.push_back(StaleCommand{shown.id, shown.enabled, state.enabled});
        }
    }
    return stale;
}

void CommandBar::UpdateAll() {
    ++update_count;
    // Handles first: a target's handler may destroy windows.
    std::vector<WindowHandle> handles;
    for (CommandBar* bar : Bars()) handles.push_back(bar->GetHandle());
    for (const WindowHandle& handle : handles) {
        // Each handle is looked up again just before its use, since the update of an earlier bar
        // may have destroyed this one.
        const std::shared_ptr<WindowAnchor> anchor = handle.lock();
        if (!anchor || anchor->window == nullptr || !anchor->window->IsWindow()) continue;
        auto* bar = static_cast<CommandBar*>(anchor->window);
        if (bar->GetWidget()->isVisible()) bar->UpdateCommands();
    }
}

void CommandBar::RequestUpdate() {
    if (update_requested || Bars().empty() || QCoreApplication::instance() == nullptr) return;
    update_requested = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // Cleared before the update, so that a request made by a handler during it queues another.
        // Ten requests made before this runs still give one update.
        update_requested = false;
        // A wait for a reply runs no handlers of ours; the timer's next
        // tick after the wait catches up.
        if (!ReplyWaitLoop::Instance().IsWaiting()) UpdateAll();
    });
}

int64_t CommandBar::GetUpdateCount() { return update_count; }

std::vector<CommandBar*> CommandBar::GetAll() { return Bars(); }

}  // namespace ui

#pragma once

#include <cstdint>
#include <functional>

namespace ui {

// A modal loop (a modal dialog, a message box, a menu, a chooser, a wait for
// a server's reply) runs on top of the handler that opened it: while it
// runs, that handler's window must not be destroyed under it. Whatever
// would destroy windows from a message that may arrive inside such a loop
// (a lost connection replacing the panels) waits for the loops to unwind.
//
// Only the GUI thread runs modal loops and asks about them.

// Held for as long as a modal loop runs.
class ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// How many modal loops run now, one inside the other.
int32_t GetModalLoopDepth();

// Runs work at once when no modal loop runs; otherwise from the event loop
// once the last of them has ended and the code that ran it has returned
// (a handler that opens another loop before returning makes it wait
// again). Works wait their turn in the order they came.
void RunWhenModalLoopsEnd(std::function<void()> work);
// The same, but never at once: from the event loop, once the handler that
// asks (and any loop it runs) has returned. For what must follow all of a
// handler's work, whatever requests it waits for meanwhile.
void RunAfterHandlers(std::function<void()> work);

}  // namespace ui

#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/window.h"

namespace ui {

// Posts a message to a window; any thread may call it. The message is
// delivered on the GUI thread in the order posted (WM_COMMAND to OnCommand,
// any other to OnMessage). A message to a window that no longer exists when
// its turn comes is dropped. False when there is no application to deliver
// it or the handle was already empty.
bool PostMessage(const WindowHandle& window, uint32_t message, uint64_t w = 0, int64_t l = 0);
bool PostMessage(Window* window, uint32_t message, uint64_t w = 0, int64_t l = 0);

// Runs task on the GUI thread, in turn with the messages posted to the
// window, while the window still exists then (else the task is dropped
// unrun); any thread may call it. False as PostMessage.
bool PostTask(const WindowHandle& window, std::function<void()> task);

// A direct call on the GUI thread; 0 for a null window.
int64_t SendMessage(Window* window, uint32_t message, uint64_t w = 0, int64_t l = 0);

// Ends the program's main event loop (Application::exec) with the exit
// code once the messages queued now are delivered. Nothing when no main
// loop runs, as in tests that drive windows without one.
void PostQuitMessage(int exit_code = 0);

// Delivers a posted message; the application calls it for the layer's
// message events.
void DeliverPostedMessage(const WindowHandle& window, uint32_t message, uint64_t w, int64_t l);
void DeliverPostedTask(const WindowHandle& window, const std::function<void()>& task);

}  // namespace ui

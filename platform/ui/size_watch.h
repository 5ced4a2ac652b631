#pragma once

#include <functional>
#include <memory>

class QObject;

namespace ui {

class Window;

// Calls back on the GUI thread whenever a watched window's client area
// takes a new size, after the window's own OnSize; for a window that
// follows another's size without that window's help.
class SizeWatch {
public:
    SizeWatch();
    ~SizeWatch();
    SizeWatch(const SizeWatch&) = delete;
    SizeWatch& operator=(const SizeWatch&) = delete;

    // Watches window (replacing an earlier watch) and calls back once soon
    // for the size it has now; false without a window.
    bool Watch(Window* window, std::function<void()> resized);
    void Stop();
    bool IsWatching() const { return filter_ != nullptr; }

private:
    std::unique_ptr<QObject> filter_;
};

}  // namespace ui

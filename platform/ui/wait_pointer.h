#pragma once

namespace ui {

// The pointer's look while a wait for a reply shuts input out: the wait
// cursor over the windows that take nothing, the plain arrow over those that
// still take input (the wait dialog, a box asked during the wait). It is
// the application's cursor over every window it shows until Restore.
class WaitPointer {
public:
    WaitPointer() = default;
    ~WaitPointer();
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

    // Shows the wait, or the arrow where the pointer's window takes input.
    void Show(bool over_open_window);
    // The windows' own cursors again.
    void Restore();

private:
    bool shown_ = false;
};

}  // namespace ui

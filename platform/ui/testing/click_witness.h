#pragma once

#include <QTimer>
#include <functional>

#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window.h"

namespace ui::testing {

// A window of the test's own that is clicked, as the window system would
// click it, 20 ms after ready() first holds (asked every 5 ms from the
// event loop): whether the click arrived shows whether input made while
// the program is busy reaches it, and WaitingAtClick whether a reply was
// awaited on the window's thread at that moment.
//
//   ClickWitness witness([&] { return asked.load() > 0; });
//   ... start what may wait ...
//   EXPECT_TRUE(WaitUntil([&] { return witness.Clicked(); }, 15000));
//   EXPECT_FALSE(witness.WaitingAtClick());
//   EXPECT_EQ(witness.Clicks(), 1);
class GuiTest::ClickWitness {
public:
    explicit ClickWitness(std::function<bool()> ready);
    ~ClickWitness();
    ClickWitness(const ClickWitness&) = delete;
    ClickWitness& operator=(const ClickWitness&) = delete;

    bool Clicked() const { return clicked_; }
    bool WaitingAtClick() const { return waiting_at_click_; }
    // The presses the window received.
    int Clicks() const { return window_.clicks; }

private:
    struct Counter : Window {
        void OnLButtonDown(uint32_t, Point) override { ++clicks; }
        int clicks = 0;
    };

    std::function<bool()> ready_;
    Counter window_;
    QTimer watch_;
    QTimer click_;
    bool clicked_ = false;
    bool waiting_at_click_ = true;
};

}  // namespace ui::testing

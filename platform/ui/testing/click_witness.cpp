/*
 * Clicks its own small window once ready_ returns true and notes whether ReplyWaitLoop was waiting
 * then. watch_ polls every 5 ms and starts the one-shot click_, which fires 20 ms later.
 */
#include "platform/ui/testing/click_witness.h"

#include <utility>

#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/window_styles.h"

namespace ui::testing {

GuiTest::ClickWitness::ClickWitness(std::function<bool()> ready) : ready_(std::move(ready)) {
    EXPECT_TRUE(window_.CreateEx(nullptr, 0, WS_VISIBLE, Rect{0, 0, 80, 40}));
    click_.setSingleShot(true);
    QObject::connect(&click_, &QTimer::timeout, [this] {
        // Read before the press, so handling the click cannot change the result.
        waiting_at_click_ = ReplyWaitLoop::Instance().IsWaiting();
        SystemPress(&window_, Point{5, 5});
        SystemRelease(&window_, Point{5, 5});
        clicked_ = true;
    });
    QObject::connect(&watch_, &QTimer::timeout, [this] {
        // Both guards keep it to a single click.
        if (!clicked_ && !click_.isActive() && ready_()) click_.start(20);
    });
    watch_.start(5);
}

GuiTest::ClickWitness::~ClickWitness() {
    watch_.stop();
    click_.stop();
}

}  // namespace ui::testing

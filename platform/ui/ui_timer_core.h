#pragma once

#include <QTimer>
#include <functional>
#include <memory>

namespace ui {

// The shared state of a UiTimer, which a wait may hold on to (weakly) for a
// held-back tick.
class UiTimerCore : public std::enable_shared_from_this<UiTimerCore> {
public:
    UiTimerCore();
    void OnTimeout();
    void Tick();

    QTimer timer_;
    std::function<void()> callback_;
    int32_t interval_ = 1000;
    bool first_ = false;
};

}  // namespace ui

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "server/app/server_interface.h"

// The server object with its events dropped and the computer clock left
// alone: setting it only counts.
class JobsTestServer : public CKorvaneServerInterface {
public:
    ~JobsTestServer() override {
        // Its tick calls the override below, which ends with this object.
        GetSynchronizationTimer().Shutdown();
    }
    void ReportEvent(uint32_t) override {}
    bool SynchronizeClockNow() override {
        ++clock_settings;
        return false;
    }

    std::atomic<int32_t> clock_settings{0};
};

// Waits up to limit_ms for the condition; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition, int limit_ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

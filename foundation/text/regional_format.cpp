#include "foundation/text/regional_format.h"

#include <atomic>

namespace {

// Written by the user-interface thread and read by formatting on any thread.
std::atomic<int32_t> g_format{kRegionalFormatMonthFirst};

}  // namespace

void SetRegionalFormat(int32_t format) {
    g_format.store(format, std::memory_order_relaxed);
}

int32_t GetRegionalFormat() {
    return g_format.load(std::memory_order_relaxed);
}

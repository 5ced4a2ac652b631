#include "client/shell/chart_types.h"

namespace {

// By chart type index.
constexpr int32_t kChartTypeCommands[kChartTypeCount] = {
    24016,  // New Items
    24013,  // Items in Entry Step
    24004,  // Closed Items
    24019,  // Resolved Items
    24014,  // Items in Specified Step
    24015,  // Modified Items
    24006,  // New to Resolved Comparison
    24005,  // New to Closed Comparison
    24007,  // Resolved to Closed Comparison
    24012,  // Items by Step
    24020,  // Percentage Complete by Date
    24021,  // Overall Percentage Complete
    24011,  // My Activity
    24009,  // Item Transition History
    24010,  // Items Modified by User
    24008,  // Activity In System
    24017,  // Past Due Items
    24023,  // Sprint Completion
    24024,  // Sprint Velocity
    24022,  // Sprint Burndown
};

}  // namespace

int32_t GetChartTypeCommand(int32_t index) {
    return index >= 0 && index < kChartTypeCount ? kChartTypeCommands[index] : 0;
}

int32_t GetChartTypeIndex(int32_t command) {
    for (int32_t index = 0; index < kChartTypeCount; ++index) {
        if (kChartTypeCommands[index] == command) {
            return index;
        }
    }
    return -1;
}

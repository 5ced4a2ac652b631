/*
 * Keeps one replaceable callback for picking releases and one for picking a sprint, and forwards
 * each pick to it. The function-local statics are built on first use, so a setter works even
 * during static initialisation. With no picker set, the output stays untouched.
 */
#include "client/shell/planning_pickers.h"

#include <utility>

namespace {

ReleasePicker& TheReleasePicker() {
    static ReleasePicker picker;
    return picker;
}

SprintPicker& TheSprintPicker() {
    static SprintPicker picker;
    return picker;
}

}  // namespace

void SetReleasePicker(ReleasePicker picker) { TheReleasePicker() = std::move(picker); }
void SetSprintPicker(SprintPicker picker) { TheSprintPicker() = std::move(picker); }

bool PickReleases(CMainFrame* frame, const std::vector<int64_t>& products, bool single,
                  std::vector<int64_t>* releases) {
    return TheReleasePicker() && TheReleasePicker()(frame, products, single, releases);
}

bool PickSprint(CMainFrame* frame, bool clearing_allowed, int64_t* sprint) {
    return TheSprintPicker() && TheSprintPicker()(frame, clearing_allowed, sprint);
}

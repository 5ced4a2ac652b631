/*
 * Keeps one process-wide picker function, stored by the setter and called by the pick, which
 * returns false and leaves the sprint untouched while none is set.
 */
#include "client/items/item_sprint_picker.h"

#include <utility>

namespace {

ItemSprintPicker& ThePicker() {
    static ItemSprintPicker picker;
    return picker;
}

}  // namespace

void SetItemSprintPicker(ItemSprintPicker picker) { ThePicker() = std::move(picker); }

bool PickSprintForItems(CMainFrame* frame, ui::Window* parent, int64_t product_id, int64_t target_release_id,
                        int64_t* sprint) {
    return ThePicker() && ThePicker()(frame, parent, product_id, target_release_id, sprint);
}

#pragma once

#include <cstdint>
#include <functional>

class CMainFrame;
namespace ui {
class Window;
}

// The Select Sprint dialog of Add to Sprint: the sprints of one product and
// target release, given by the program where the planning dialogs are made.
// True on OK with a sprint in *sprint; without a picker the pick counts as
// cancelled.
using ItemSprintPicker = std::function<bool(CMainFrame* frame, ui::Window* parent, int64_t product_id,
                                            int64_t target_release_id, int64_t* sprint)>;

void SetItemSprintPicker(ItemSprintPicker picker);
bool PickSprintForItems(CMainFrame* frame, ui::Window* parent, int64_t product_id, int64_t target_release_id,
                        int64_t* sprint);

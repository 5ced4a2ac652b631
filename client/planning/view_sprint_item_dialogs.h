#pragma once

#include <cstdint>

class CMainFrame;
namespace ui {
class Window;
}

// The item views' Transition (23057) and Assign User (23023) dialogs for
// one item of the sprint board.

// True on OK; the chosen transition, or -1 when none was chosen.
bool RunSprintTransitionDialog(CMainFrame* frame, ui::Window* owner, int64_t item_id,
                               int64_t step_id, int64_t* transition_id);
// True on OK; the chosen user, and the transition picked with it (-1 for
// none). *user_id holds the item's assignee on entry: the dialog opens on it.
bool RunSprintAssignUserDialog(CMainFrame* frame, ui::Window* owner, int64_t item_id,
                               int64_t* user_id, int64_t* transition_id);

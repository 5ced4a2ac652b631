// The workflow drawing at the keyboard: Tab and the arrows move the
// selection between steps and transitions, Enter edits it or places what
// Add Step and Add Transition started, Shift+F10 opens the pane's commands.

#include <algorithm>
#include <tuple>

#include "admin/workflow_editor/diagram_pane_control.h"
#include "admin/workflow_editor/workflow_edit_control.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"

namespace workflow_edit_keys {

// The room kept between a step placed by keys and the steps around it:
// its name may widen it, and a transition's label goes between.
constexpr int32_t kSpotMargin = 60;

// Reading order: by rows of the drawing, then from the left.
bool ReadsBefore(const CWorkflowEditEntityBase* a, const CWorkflowEditEntityBase* b) {
    const ui::Rect& first = a->GetDrawingRect();
    const ui::Rect& second = b->GetDrawingRect();
    return std::tie(first.top, first.left) < std::tie(second.top, second.left);
}

}  // namespace workflow_edit_keys

// The pointers are borrowed from the lists of steps and transitions, so callers build the order
// afresh for each key. Transitions come after the last step in their stored order; the stable sort
// keeps steps with the same corner in theirs.
std::vector<CWorkflowEditEntityBase*> CWorkflowEditControl::GetKeyOrder() const {
    std::vector<CWorkflowEditEntityBase*> steps;
    for (const auto& step : GetSteps()) {
        steps.push_back(step.get());
    }
    std::stable_sort(steps.begin(), steps.end(), workflow_edit_keys::ReadsBefore);
    if (transitions_selectable_) {
        for (const auto& t : GetTransitions()) {
            steps.push_back(t.get());
        }
    }
    return steps;
}

// The entity must not be null. The old selection is unlit first, so selecting the same entity
// again leaves it lit.
void CWorkflowEditControl::SelectByKey(CWorkflowEditEntityBase* entity) {
    if (selection_ != nullptr) {
        selection_->SetHighlighted(false);
        selection_->SetDragging(false);
    }
    selection_ = entity;
    entity->SetHighlighted(true);
    entity->ScrollIntoView();
    Invalidate();
}

bool CWorkflowEditControl::SelectAdjacent(bool forward, bool wrap) {
    const std::vector<CWorkflowEditEntityBase*> order = GetKeyOrder();
    if (order.empty() || IsSelectionPending()) {
        return false;
    }
    const auto at = std::find(order.begin(), order.end(), selection_);
    const int32_t count = static_cast<int32_t>(order.size());
    int32_t next = 0;
    // No selection, or one outside the order such as a transition while transitions are not
    // selectable, starts at the first or last entity.
    if (at == order.end()) {
        next = forward ? 0 : count - 1;
    } else {
        next = static_cast<int32_t>(at - order.begin()) + (forward ? 1 : -1);
        if (next < 0 || next >= count) {
            if (!wrap) {
                return false;
            }
            // Adding count first keeps the remainder from going negative: with 5 entities, -1
            // becomes 4 and 5 becomes 0.
            next = (next + count) % count;
        }
    }
    SelectByKey(order[next]);
    return true;
}

// Gives the centre of the spot, not its corner. Spots are tried row by row against the steps'
// screen rectangles, so the answer depends on the current scroll.
ui::Point CWorkflowEditControl::FindFreeSpot(ui::Size box) const {
    const ui::Rect view = GetClientRect();
    // A 100 by 40 box gives strides of 220 and 100, so spots start at 30, 250, 470 across and 30,
    // 130, 230 down.
    const int32_t step_x = box.cx + 2 * workflow_edit_keys::kSpotMargin;
    const int32_t step_y = box.cy + workflow_edit_keys::kSpotMargin;
    const auto free = [&](const ui::Rect& spot) {
        ui::Rect kept = spot;
        kept.Inflate(workflow_edit_keys::kSpotMargin, workflow_edit_keys::kSpotMargin / 2);
        for (const auto& step : GetSteps()) {
            if (!kept.Intersect(step->GetScreenRect()).IsEmpty()) {
                return false;
            }
        }
        return true;
    };
    // In view first; a full view gives a spot below everything drawn.
    for (int32_t top = workflow_edit_keys::kSpotMargin / 2; top + box.cy <= view.bottom;
         top += step_y) {
        for (int32_t left = workflow_edit_keys::kSpotMargin / 2; left + box.cx <= view.right;
             left += step_x) {
            const ui::Rect spot{left, top, left + box.cx, top + box.cy};
            if (free(spot)) {
                return ui::Point{left + box.cx / 2, top + box.cy / 2};
            }
        }
    }
    // Starting at 0 keeps the spot from landing above the view when the steps are scrolled off its
    // top; with no steps, a 100 by 40 box is centred on 110, 80.
    int32_t bottom = 0;
    for (const auto& step : GetSteps()) {
        bottom = std::max(bottom, step->GetScreenRect().bottom);
    }
    return ui::Point{workflow_edit_keys::kSpotMargin + box.cx / 2,
                     bottom + workflow_edit_keys::kSpotMargin + box.cy / 2};
}

// Walks round the steps the pending transition may join, wrapping at both ends and leaving
// selection_ alone. The same walk picks first the source, then the target.
bool CWorkflowEditControl::MoveTransitionCandidate(bool forward) {
    CWorkflowEditEntityTransition* t = pending_transition_.get();
    if (t == nullptr) {
        return false;
    }
    std::vector<CWorkflowEditEntityStep*> candidates;
    for (CWorkflowEditEntityBase* entity : GetKeyOrder()) {
        auto* step = dynamic_cast<CWorkflowEditEntityStep*>(entity);
        if (step != nullptr && step != t->GetSourceStep() && t->CanConnectTo(step)) {
            candidates.push_back(step);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    const auto at = std::find(candidates.begin(), candidates.end(), transition_candidate_);
    const int32_t count = static_cast<int32_t>(candidates.size());
    // A candidate that is null or no longer allowed starts from an end; otherwise, with 3
    // candidates, going back from 0 gives (0 - 1 + 3) % 3 = 2.
    int32_t next = forward ? 0 : count - 1;
    if (at != candidates.end()) {
        next = (static_cast<int32_t>(at - candidates.begin()) + (forward ? 1 : -1) + count) % count;
    }
    transition_candidate_ = candidates[next];
    // As under the pointer: the source and the step it would join lit.
    for (const auto& step : GetSteps()) {
        step->SetHighlighted(step.get() == t->GetSourceStep() ||
                             step.get() == transition_candidate_);
    }
    transition_candidate_->ScrollIntoView();
    Invalidate();
    return true;
}

// Takes the source on the first call and the target on the second. A candidate that can no longer
// be joined changes nothing.
void CWorkflowEditControl::ChooseTransitionCandidate() {
    CWorkflowEditEntityTransition* t = pending_transition_.get();
    CWorkflowEditEntityStep* step = transition_candidate_;
    if (t == nullptr || step == nullptr || step == t->GetSourceStep() || !t->CanConnectTo(step)) {
        return;
    }
    // Cleared for either end, so that the walk for the target starts afresh.
    transition_candidate_ = nullptr;
    if (t->GetSourceStep() == nullptr) {
        // The source must be set before MoveTo, which draws the rubber band only for a pending
        // transition that has one.
        t->SetSourceStep(step);
        const ui::Rect& box = step->GetScreenRect();
        t->MoveTo(ui::Point{(box.left + box.right) / 2, box.bottom});
        Invalidate();
        return;
    }
    t->SetTargetStep(step);
    PlaceNewTransition();
}

// While a transition is pending, Tab is consumed even when no step can be joined, so the key goes
// no further. Otherwise there is no wrapping: past the last entity, or before the first with
// Shift, the base class gets the key.
bool CWorkflowEditControl::PreTranslateKey(const ui::KeyMessage& key) {
    if (key.message == ui::WM_KEYDOWN && key.key == ui::VK_TAB && !key.IsControl() &&
        !key.IsAlt() && HasFocus()) {
        const bool forward = !key.IsShift();
        if (pending_transition_ != nullptr) {
            MoveTransitionCandidate(forward);
            return true;
        }
        if (SelectAdjacent(forward, false)) {
            return true;
        }
    }
    return CAdminNativeDisplayControl::PreTranslateKey(key);
}

void CWorkflowEditControl::OnContextMenuKey() {
    CDiagramPaneControl* pane = nullptr;
    for (ui::Window* up = GetParent(); up != nullptr && pane == nullptr; up = up->GetParent()) {
        pane = dynamic_cast<CDiagramPaneControl*>(up);
    }
    if (pane == nullptr) {
        return;
    }
    // Without a placed selection the menu opens at the surface's top left corner, else at the
    // entity's lower left corner.
    ui::Point at{0, 0};
    if (selection_ != nullptr && !selection_->IsPending()) {
        const ui::Rect& box = selection_->GetScreenRect();
        at = ui::Point{box.left, box.bottom};
    }
    ClientToScreen(at);
    pane->TrackCommandMenu(at);
}

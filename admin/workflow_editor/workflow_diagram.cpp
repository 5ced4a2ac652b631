/*
 * Holds a diagram's steps and transitions in two owning vectors, with lookups, removal and passes
 * over the whole drawing. Adding or removing here changes only the vectors, so callers must
 * register a transition with its steps, or unregister it, themselves. Removal hands the entity
 * back as a unique_ptr, which leaves its lifetime to the caller. The routing and rectangle passes
 * merge the entities' results into one flag.
 */
#include "admin/workflow_editor/workflow_diagram.h"

#include <algorithm>

#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "desktop/ui/off_screen_device_context.h"

CWorkflowDiagram::~CWorkflowDiagram() {
    ClearEntities();
}

bool CWorkflowDiagram::GetTextExtent(const CBrixString& text, ui::Size* size) {
    COffScreenDeviceContext* context = GetOffScreenContext();
    ui::DC* dc = context != nullptr ? context->GetDC() : nullptr;
    if (dc == nullptr) {
        return false;
    }
    // SelectFont returns the font that was selected before; it is put back after measuring, so the
    // shared buffer's context is left as it was found.
    const ui::Font font = dc->SelectFont(GetDiagramFont());
    *size = dc->GetTextExtent(text);
    dc->SelectFont(font);
    return true;
}

bool CWorkflowDiagram::InsertStep(std::unique_ptr<CWorkflowEditEntityStep> step) {
    if (step == nullptr || FindStep(step->GetStepId()) != nullptr) {
        return false;
    }
    steps_.push_back(std::move(step));
    return true;
}

// The first match is enough because InsertStep refuses a second step with the same id.
CWorkflowEditEntityStep* CWorkflowDiagram::FindStep(int64_t step_id) const {
    for (const auto& step : steps_) {
        if (step->GetStepId() == step_id) {
            return step.get();
        }
    }
    return nullptr;
}

std::unique_ptr<CWorkflowEditEntityStep> CWorkflowDiagram::RemoveStep(int64_t step_id) {
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
        if ((*it)->GetStepId() == step_id) {
            // Moved out before the erase, so the erase destroys an empty pointer and the step
            // survives.
            std::unique_ptr<CWorkflowEditEntityStep> step = std::move(*it);
            steps_.erase(it);
            return step;
        }
    }
    return nullptr;
}

void CWorkflowDiagram::AddTransition(std::unique_ptr<CWorkflowEditEntityTransition> transition) {
    if (transition != nullptr) {
        transitions_.push_back(std::move(transition));
    }
}

// Matches by address, not by transition id, since the same id may join different pairs of steps.
std::unique_ptr<CWorkflowEditEntityTransition> CWorkflowDiagram::RemoveTransition(
    CWorkflowEditEntityTransition* transition) {
    for (auto it = transitions_.begin(); it != transitions_.end(); ++it) {
        if (it->get() == transition) {
            std::unique_ptr<CWorkflowEditEntityTransition> removed = std::move(*it);
            transitions_.erase(it);
            return removed;
        }
    }
    return nullptr;
}

std::vector<CWorkflowEditEntityTransition*> CWorkflowDiagram::CollectTransitionsBetween(
    const CWorkflowEditEntityStep* a, const CWorkflowEditEntityStep* b) const {
    std::vector<CWorkflowEditEntityTransition*> between;
    for (const auto& t : transitions_) {
        const CWorkflowEditEntityStep* source = t->GetSourceStep();
        const CWorkflowEditEntityStep* target = t->GetTargetStep();
        if ((source == a && target == b) || (source == b && target == a)) {
            between.push_back(t.get());
        }
    }
    return between;
}

bool CWorkflowDiagram::RerouteStepTransitions(const CWorkflowEditEntityStep* step) {
    bool routed = false;
    for (const auto& t : transitions_) {
        if (t->GetSourceStep() == step || t->GetTargetStep() == step) {
            // Route() stands to the left of ||; the other way round, the first success would stop
            // the remaining transitions from being routed.
            routed = t->Route() || routed;
        }
    }
    return routed;
}

bool CWorkflowDiagram::RerouteAllTransitions() {
    bool routed = false;
    for (const auto& t : transitions_) {
        routed = t->Route() || routed;
    }
    return routed;
}

bool CWorkflowDiagram::RelayoutLabels() {
    // All labels go back to their plain form before the first comparison, so no rectangle left
    // from an earlier wrapping takes part.
    for (const auto& t : transitions_) {
        t->ResetLabel();
    }
    bool overlapped = false;
    for (const auto& t : transitions_) {
        if (t->GetName().IsEmpty()) {
            continue;
        }
        const ui::Rect& mine = t->GetLabelRect();
        const CBrixBBox box(mine.left, mine.top, mine.right, mine.bottom);
        for (const auto& other : transitions_) {
            const ui::Rect& theirs = other->GetLabelRect();
            if (other == t || theirs.IsEmpty()) {
                continue;
            }
            if (box.Intersects(CBrixBBox(theirs.left, theirs.top, theirs.right, theirs.bottom))) {
                CWorkflowEditEntityTransition::WrapOverlappingLabels(t.get(), other.get());
                overlapped = true;
            }
        }
    }
    return overlapped;
}

bool CWorkflowDiagram::UpdateScreenRects() {
    bool any = false;
    for (const auto& step : steps_) {
        any = step->UpdateScreenRect() || any;
    }
    for (const auto& t : transitions_) {
        any = t->UpdateScreenRect() || any;
    }
    return any;
}

void CWorkflowDiagram::ClearEntities() {
    // Transitions hold plain pointers to their steps, so they are destroyed while the steps still
    // exist.
    transitions_.clear();
    steps_.clear();
}

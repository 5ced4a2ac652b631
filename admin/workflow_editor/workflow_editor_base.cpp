#include "admin/workflow_editor/workflow_editor_base.h"

int32_t CWorkflowEditorBase::GetScrollMaximum(bool vertical) {
    ui::ScrollBar& bar = vertical ? vertical_ : horizontal_;
    if (!bar.IsWindow()) {
        return 0;
    }
    int32_t minimum = 0;
    int32_t maximum = 0;
    bar.GetScrollRange(&minimum, &maximum);
    return maximum;
}

CBrixString CWorkflowEditorBase::GetStepName(int64_t step_id) {
    CKorvaneDataWorkflowStep* step = steps_ != nullptr ? steps_->Find(step_id) : nullptr;
    return step != nullptr ? CBrixString(step->Name) : CBrixString();
}

CBrixString CWorkflowEditorBase::GetTransitionName(int64_t transition_id) {
    CKorvaneDataWorkflowTransition* transition =
        transitions_ != nullptr ? transitions_->Find(transition_id) : nullptr;
    return transition != nullptr ? CBrixString(transition->Name) : CBrixString();
}

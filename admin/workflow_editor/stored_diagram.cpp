/*
 * Copies workflow step and transition records out of two lists into vectors, then sorts each by
 * its element type's own ordering, so the result does not follow the order of arrival.
 */
#include "admin/workflow_editor/stored_diagram.h"

#include <algorithm>

#include "admin_protocol/catalogue_records.h"

CStoredDiagram::CStoredDiagram(CBrixList& steps, CBrixList& transitions) {
    for (CBrixListElement* e = steps.GetHead(); e != nullptr; e = e->next) {
        // The cast is unchecked and both lists have the same type, so swapping the constructor's
        // arguments would compile and read the records as the wrong type.
        const auto* step = static_cast<const CKorvaneDataWorkflowDefinitionStep*>(e->value);
        steps_.emplace_back(step->StepID, step->DrawingCoordLeft, step->DrawingCoordTop,
                            step->DrawingCoordRight, step->DrawingCoordBottom, step->EntryStep,
                            step->DeferStep, step->TerminalStep, step->ResolveStep,
                            step->InProgressStep);
    }
    for (CBrixListElement* e = transitions.GetHead(); e != nullptr; e = e->next) {
        const auto* transition =
            static_cast<const CKorvaneDataWorkflowDefinitionTransition*>(e->value);
        transitions_.emplace_back(transition->TransitionID, transition->SourceStepID,
                                  transition->TargetStepID);
    }
    // The server lists them in its own order.
    std::sort(steps_.begin(), steps_.end());
    std::sort(transitions_.begin(), transitions_.end());
}

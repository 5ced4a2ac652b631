#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

class COffScreenDeviceContext;
class CWorkflowEditEntityStep;
class CWorkflowEditEntityTransition;
namespace ui {
class ImageList;
}

// What the step boxes and transitions of a workflow diagram belong to: the
// steps (by step id, in the order they were inserted) and the transitions
// (in order), which it owns, and the window services the entities draw and
// measure with. The drawing surface derives from it and supplies the window
// side.
class CWorkflowDiagram {
public:
    CWorkflowDiagram() = default;
    virtual ~CWorkflowDiagram();
    CWorkflowDiagram(const CWorkflowDiagram&) = delete;
    CWorkflowDiagram& operator=(const CWorkflowDiagram&) = delete;

    // The off-screen buffer entities draw into; null when there is none.
    virtual COffScreenDeviceContext* GetOffScreenContext() = 0;
    virtual ui::Font GetDiagramFont() const = 0;
    // Drawing coordinates are screen coordinates plus these.
    virtual ui::Point GetScrollOffsets() const = 0;
    // The surface's client rectangle, which a transition being drawn stays in.
    virtual ui::Rect GetDiagramClientRect() const = 0;
    // The step marks (bitmap IDB_WORKFLOW_STEP_ICONS); null when not loaded.
    virtual const ui::ImageList* GetStepImages() const = 0;
    // Scrolls so that a rectangle in drawing coordinates is visible.
    virtual bool ScrollIntoView(const ui::Rect& drawing_rect) = 0;
    // The size of a text in the diagram's font (its UTF-16 form); false
    // without a buffer to measure with.
    virtual bool GetTextExtent(const CBrixString& text, ui::Size* size);

    // False (and the step is given back to nobody: deleted) when a step with
    // its id is already there.
    bool InsertStep(std::unique_ptr<CWorkflowEditEntityStep> step);
    CWorkflowEditEntityStep* FindStep(int64_t step_id) const;
    std::unique_ptr<CWorkflowEditEntityStep> RemoveStep(int64_t step_id);
    const std::vector<std::unique_ptr<CWorkflowEditEntityStep>>& GetSteps() const {
        return steps_;
    }
    void AddTransition(std::unique_ptr<CWorkflowEditEntityTransition> transition);
    std::unique_ptr<CWorkflowEditEntityTransition> RemoveTransition(
        CWorkflowEditEntityTransition* transition);
    const std::vector<std::unique_ptr<CWorkflowEditEntityTransition>>& GetTransitions() const {
        return transitions_;
    }
    // The transitions between two steps, in either direction.
    std::vector<CWorkflowEditEntityTransition*> CollectTransitionsBetween(
        const CWorkflowEditEntityStep* a, const CWorkflowEditEntityStep* b) const;

    // Route every transition that starts or ends at the step, or every
    // transition; true when any curve was routed.
    bool RerouteStepTransitions(const CWorkflowEditEntityStep* step);
    bool RerouteAllTransitions();
    // Every label back on one line at its curve's middle, then labels that
    // overlap wrapped; true when any overlapped.
    bool RelayoutLabels();
    // Every entity's screen rectangle from its drawing rectangle after a
    // scroll; true when any changed.
    bool UpdateScreenRects();
    // Deletes every transition, then every step.
    void ClearEntities();

private:
    std::vector<std::unique_ptr<CWorkflowEditEntityStep>> steps_;
    std::vector<std::unique_ptr<CWorkflowEditEntityTransition>> transitions_;
};

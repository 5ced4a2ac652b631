#pragma once

#include <cstdint>

#include "admin/catalogue/record_map.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/scroll_bar.h"

class CWorkflowEditControl;

// What a diagram surface asks of the editor that holds it: the open
// workflow, the step and transition catalogues its names come from (the
// owning panel's), the two scroll bars, and the editor's reactions to the
// Delete key and to scrolling. The workflow editor and the schema tabs'
// read-only editors both derive from it.
class CWorkflowEditorBase {
public:
    CWorkflowEditorBase() = default;
    virtual ~CWorkflowEditorBase() = default;
    CWorkflowEditorBase(const CWorkflowEditorBase&) = delete;
    CWorkflowEditorBase& operator=(const CWorkflowEditorBase&) = delete;

    // The Delete key on the surface; only the workflow editor deletes.
    virtual bool DeleteSelectedEntity() { return false; }
    // The scroll bars to the surface's offsets, then a repaint.
    virtual void RefreshView() {}
    // Ranges from the surface's extent, positions from its offsets; false
    // until both bars and the surface exist.
    virtual bool UpdateScrollRanges();
    virtual bool UpdateScrollPositions();

    int64_t GetOpenWorkflowId() const { return workflow_id_; }
    ui::ScrollBar& GetHorizontalBar() { return horizontal_; }
    ui::ScrollBar& GetVerticalBar() { return vertical_; }
    // The highest position of a bar; 0 while it does not exist.
    int32_t GetScrollMaximum(bool vertical);

    // The owning panel's catalogues (either may be null).
    void SetCatalogues(CRecordMap<CKorvaneDataWorkflowStep>* steps,
                       CRecordMap<CKorvaneDataWorkflowTransition>* transitions) {
        steps_ = steps;
        transitions_ = transitions;
    }
    bool HasCatalogues() const { return steps_ != nullptr && transitions_ != nullptr; }
    // Empty when the catalogue lacks the id.
    CBrixString GetStepName(int64_t step_id);
    CBrixString GetTransitionName(int64_t transition_id);

    static constexpr int32_t kHorizontalBarId = 295;
    static constexpr int32_t kVerticalBarId = 296;

protected:
    void SetSurface(CWorkflowEditControl* surface) { surface_ = surface; }
    bool CreateScrollBars(ui::Window* parent);
    // The bars along the bottom and right of the content rectangle, the
    // surface in the rest.
    void LayoutSurface(ui::Rect content);
    // A bar's action handed to the surface while a workflow is open.
    void ScrollSurface(bool vertical, int32_t code, int32_t position, ui::Window* bar);

    int64_t workflow_id_ = -1;
    ui::ScrollBar horizontal_;
    ui::ScrollBar vertical_;

private:
    CWorkflowEditControl* surface_ = nullptr;
    CRecordMap<CKorvaneDataWorkflowStep>* steps_ = nullptr;
    CRecordMap<CKorvaneDataWorkflowTransition>* transitions_ = nullptr;
};

#pragma once

#include <cstdint>
#include <vector>

#include "admin/workflow_editor/geometry/brix_line.h"
#include "admin/workflow_editor/geometry/brix_vector.h"
#include "admin/workflow_editor/workflow_edit_entity_base.h"
#include "platform/ui/colour.h"

class CWorkflowEditEntityTransition;
namespace ui {
class DC;
}

// A catalogue step placed in the diagram: a rounded box, 75 x 50 or as wide
// as its name needs, with a shadow, a vertical gradient, its special-step
// mark and its name. It knows
// the transitions that start or end at it (not owning them).
class CWorkflowEditEntityStep : public CWorkflowEditEntityBase {
public:
    // Sides of the box, clockwise from the top.
    static constexpr int32_t kTop = 0;
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kBottom = 2;
    static constexpr int32_t kLeft = 3;

    CWorkflowEditEntityStep();
    ~CWorkflowEditEntityStep() override;

    bool Draw() override;
    // Centres the box on the point, then reroutes the step's transitions
    // and scrolls it into view.
    bool MoveTo(ui::Point point) override;
    // The new box: (0, 0, 75, 50).
    virtual void ResetRect();
    // A 74 x 50 box around the current centre (a step exchanged for another).
    bool ResetToCentre();
    // Measures the name and widens the box about its centre until the name
    // fits with its 12-pixel margins; a box wide enough keeps its size.
    // False without a name or owner.
    bool FitToName();

    // The box as the server stores it, for a step read from there: the box
    // shown may be wider to fit the name. A save writes the stored box,
    // moved as the shown box was, so that a look changes nothing; a step
    // exchanged for another (ResetToCentre) forgets it.
    void KeepStoredBox(const ui::Rect& stored);
    // The box a save writes.
    ui::Rect GetBoxToStore() const;

    // Outward normal of a side.
    static CBrixVector GetSideNormal(int32_t side);
    // The first edge (top, right, bottom, left) the segment crosses.
    bool FindCrossedSide(const CBrixLine& line, int32_t* side, CBrixPoint* point) const;
    // The middle of a side, 4 pixels out.
    ui::Point GetSideAttachPoint(int32_t side) const;
    // Ten pixels in from each end of a side (clockwise), 4 pixels out.
    void GetSideAnchorPoints(int32_t side, ui::Point* first, ui::Point* second) const;
    // Where transitions both leave and arrive on one side, the leaving ones
    // start near its clockwise-first end and the arriving ones end near the
    // other, so that they do not lie on one another. True when any moved.
    bool SpreadTransitions();

    int64_t GetStepId() const { return step_id_; }
    void SetStepId(int64_t id) { step_id_ = id; }
    bool HasNotificationMarker() const { return notification_marker_; }
    void SetNotificationMarker(bool on) { notification_marker_ = on; }
    const std::vector<CWorkflowEditEntityTransition*>& GetTransitions() const {
        return transitions_;
    }
    void AddTransition(CWorkflowEditEntityTransition* transition);
    bool RemoveTransition(CWorkflowEditEntityTransition* transition);

private:
    bool DrawFill(ui::DC* dc, const ui::Rect& box);
    bool DrawName(ui::DC* dc, const ui::Rect& box);

    int64_t step_id_ = -1;
    // The stored box and the shown box it came with; empty for a step the
    // user placed or exchanged.
    ui::Rect stored_box_;
    ui::Rect loaded_box_;
    ui::COLORREF outline_colour_ = ui::RGB(34, 34, 255);
    ui::COLORREF highlighted_outline_colour_ = ui::RGB(255, 0, 0);
    std::vector<CWorkflowEditEntityTransition*> transitions_;
    bool notification_marker_ = false;
};

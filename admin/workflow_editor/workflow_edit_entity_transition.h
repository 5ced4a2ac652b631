#pragma once

#include <cstdint>
#include <vector>

#include "admin/workflow_editor/geometry/brix_spline_control_2d.h"
#include "admin/workflow_editor/workflow_edit_entity_base.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"

class CWorkflowEditEntityStep;

// A catalogue transition drawn from a source step to a target step: a curve
// leaving the source through the side facing the target, a round mark at
// its start, an arrow head into the target, and its name as a label at the
// curve's middle (split into two lines where labels overlap).
class CWorkflowEditEntityTransition : public CWorkflowEditEntityBase {
public:
    // Between the lines of a wrapped label.
    static constexpr int32_t kLabelLineGap = 4;

    CWorkflowEditEntityTransition();
    ~CWorkflowEditEntityTransition() override;

    // The curve, markers and label; false while it is pending without a
    // source step.
    bool Draw() override;
    // A pending transition with a source and no target yet follows the
    // mouse as a rubber band; others stay (and answer true).
    bool MoveTo(ui::Point point) override;
    // Only the label is hit; a nameless transition never.
    bool HitTest(ui::Point point) const override;
    // Routed afresh when it has no curve yet, else moved with the scroll.
    bool UpdateScreenRect() override;
    // Both steps lose their highlight; true when either had it.
    bool Detach() override;

    virtual bool DrawLabelBackground();
    virtual bool DrawLabel();
    // The start (or end) point moved distance / 2 out of its box.
    virtual ui::Point GetMarkerPoint(bool at_start, int32_t distance) const;
    virtual bool DrawStartMarker();
    virtual bool DrawEndMarker();
    virtual bool DrawMarkers();
    // Whether the transition may end at the step: not at its source, nor
    // where a transition from its source to that step already is.
    virtual bool CanConnectTo(const CWorkflowEditEntityStep* step) const;
    virtual void RegisterWithSteps();
    virtual void UnregisterFromSteps();

    // Routing: the attach points on the boxes' facing sides, the curve
    // between them, and the label at its middle.
    bool ComputeAttachPoints();
    bool BuildCurve();
    bool RouteCurve();
    // Attach points, curve, then spreading at both steps.
    bool Route();
    // The curve from the source box's centre to the point (held 10 pixels
    // inside the surface) while the transition is being drawn.
    bool BuildRubberBand(int32_t x, int32_t y);

    // Labels.
    bool ResetLabel();
    ui::Size GetLabelSize() const;
    bool PlaceLabel();
    int32_t GetWordCount() const;
    bool SplitFirstWord();
    static bool WrapOverlappingLabels(CWorkflowEditEntityTransition* first,
                                      CWorkflowEditEntityTransition* second);

    int64_t GetTransitionId() const { return transition_id_; }
    void SetTransitionId(int64_t id) { transition_id_ = id; }
    CWorkflowEditEntityStep* GetSourceStep() const { return source_; }
    void SetSourceStep(CWorkflowEditEntityStep* step) { source_ = step; }
    CWorkflowEditEntityStep* GetTargetStep() const { return target_; }
    void SetTargetStep(CWorkflowEditEntityStep* step) { target_ = step; }
    ui::Point GetStartPoint() const { return start_; }
    void SetStartPoint(ui::Point point) { start_ = point; }
    ui::Point GetEndPoint() const { return end_; }
    void SetEndPoint(ui::Point point) { end_ = point; }
    int32_t GetStartSide() const { return start_side_; }
    void SetStartSide(int32_t side) { start_side_ = side; }
    int32_t GetEndSide() const { return end_side_; }
    void SetEndSide(int32_t side) { end_side_ = side; }
    ui::Point GetLabelPosition() const { return label_position_; }
    const std::vector<CBrixString>& GetLabelLines() const { return label_lines_; }
    const CBrixSplineControl2D& GetCurve() const { return curve_; }

private:
    // The markers' pen (navy while pending) and fill.
    ui::COLORREF MarkerOutline() const;
    ui::COLORREF MarkerFill() const;
    // The curve's screen points, its screen rectangle and drawing rectangle.
    bool SampleCurve();

    int64_t transition_id_ = -1;
    CWorkflowEditEntityStep* source_ = nullptr;
    CWorkflowEditEntityStep* target_ = nullptr;
    ui::Point start_;
    ui::Point end_;
    ui::Point label_position_;
    CBrixSplineControl2D curve_;
    std::vector<CBrixString> label_lines_;
    int32_t start_side_ = 0;
    int32_t end_side_ = 0;
};

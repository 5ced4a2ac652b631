// How a transition finds its way between its two step boxes.
#include <algorithm>

#include "admin/workflow_editor/geometry/brix_line.h"
#include "admin/workflow_editor/workflow_diagram.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"

namespace {

// The curve starts this far out of the source box and stops this far in
// front of the target box, where the arrow head fills the rest.
constexpr double kStartGap = 5;
constexpr double kEndGap = 8;
// The inner control points: along the side's normal by this part of the
// distance between the ends, and away from each box's centre by a quarter.
constexpr double kNormalPart = 0.1;
constexpr double kOutwardPart = 0.25;
// Greatest distance, in pixels, of the drawn polyline from the curve.
constexpr double kSampleTolerance = 0.25;
// The rubber band's corner and how far it stays inside the surface.
constexpr double kCornerFraction = 0.25;
constexpr int32_t kClientInset = 10;

CBrixPoint CentreOf(const CWorkflowEditEntityStep& step) {
    CBrixBBox box;
    step.GetBoundingBox(&box);
    return box.GetCentre();
}

// p + s . v
CBrixPoint Along(const CBrixPoint& p, const CBrixVector& v, double s) {
    CBrixVector scaled = v;
    scaled.Scale(s);
    return Offset(p, scaled);
}

CBrixVector UnitFrom(const CBrixPoint& from, const CBrixPoint& to) {
    CBrixVector v(from, to);
    v.Normalize();
    return v;
}

}  // namespace

bool CWorkflowEditEntityTransition::ComputeAttachPoints() {
    if (source_ == nullptr || target_ == nullptr) {
        return false;
    }
    const CBrixLine between(CentreOf(*source_), CentreOf(*target_));
    CBrixPoint crossing;
    int32_t side = 0;
    if (!source_->FindCrossedSide(between, &side, &crossing)) {
        return false;
    }
    start_side_ = side;
    start_ = source_->GetSideAttachPoint(side);
    if (!target_->FindCrossedSide(between, &side, &crossing)) {
        return false;
    }
    end_side_ = side;
    end_ = target_->GetSideAttachPoint(side);
    return true;
}

bool CWorkflowEditEntityTransition::BuildCurve() {
    if (source_ == nullptr || target_ == nullptr) {
        return false;
    }
    const CBrixPoint s = CBrixPoint(start_.x, start_.y);
    const CBrixPoint e = CBrixPoint(end_.x, end_.y);
    const double d = CBrixVector(s, e).Length();
    const CBrixVector n1 = CWorkflowEditEntityStep::GetSideNormal(start_side_);
    const CBrixVector n2 = CWorkflowEditEntityStep::GetSideNormal(end_side_);
    const CBrixPoint p0 = Along(s, n1, kStartGap);
    const CBrixPoint p5 = Along(e, n2, kEndGap);
    curve_.ClearControlPoints();
    curve_.ClearSamples();
    curve_.AddControlPoint(p0);
    curve_.AddControlPoint(Along(p0, n1, kNormalPart * d));
    curve_.AddControlPoint(Along(s, UnitFrom(CentreOf(*source_), s), kOutwardPart * d));
    curve_.AddControlPoint(Along(e, UnitFrom(CentreOf(*target_), e), kOutwardPart * d));
    curve_.AddControlPoint(Along(p5, n2, kNormalPart * d));
    curve_.AddControlPoint(p5);
    return curve_.GetControlPointCount() == 6;
}

bool CWorkflowEditEntityTransition::SampleCurve() {
    const bool sampled = curve_.SampleAdaptive(0, 1, kSampleTolerance);
    int32_t left, top, right, bottom;
    curve_.GetScreenBounds(&left, &top, &right, &bottom);
    screen_rect_ = ui::Rect{left, top, right, bottom};
    UpdateDrawingRect();
    return sampled;
}

bool CWorkflowEditEntityTransition::RouteCurve() {
    if (!BuildCurve()) {
        return false;
    }
    SampleCurve();
    ResetLabel();
    return true;
}

bool CWorkflowEditEntityTransition::Route() {
    if (!ComputeAttachPoints()) {
        return false;
    }
    const bool routed = RouteCurve();
    source_->SpreadTransitions();
    target_->SpreadTransitions();
    return routed;
}

bool CWorkflowEditEntityTransition::BuildRubberBand(int32_t x, int32_t y) {
    if (source_ == nullptr || owner_ == nullptr) {
        return false;
    }
    const CBrixPoint centre = CentreOf(*source_);
    start_ = ui::Point{static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y)};
    const ui::Rect client = owner_->GetDiagramClientRect();
    end_ = ui::Point{std::clamp(x, client.left + kClientInset,
                                std::max(client.left + kClientInset, client.right - kClientInset)),
                     std::clamp(y, client.top + kClientInset,
                                std::max(client.top + kClientInset, client.bottom - kClientInset))};
    if (!curve_.BuildCornerCurve(CBrixPoint(start_.x, start_.y), CBrixPoint(end_.x, end_.y), kCornerFraction)) {
        return false;
    }
    return SampleCurve();
}

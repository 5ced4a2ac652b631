/*
 * Draws a transition as a curve with a marker at each end and a label, keeps these in place when
 * the diagram scrolls, and decides which steps it may join. Curve, end points and label are held
 * in screen coordinates, so UpdateScreenRect moves them together. While pending, the transition
 * has a source but perhaps no target, and MoveTo lets its loose end follow the given point. Once
 * it has its steps, RegisterWithSteps enters it in their lists, from which they reroute and spread
 * it.
 */
#include "admin/workflow_editor/workflow_edit_entity_transition.h"

#include "admin/workflow_editor/drawing_tools.h"
#include "admin/workflow_editor/geometry/brix_matrix.h"
#include "admin/workflow_editor/spline_drawing.h"
#include "admin/workflow_editor/workflow_diagram.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "desktop/ui/off_screen_device_context.h"

namespace {

constexpr ui::COLORREF kCurve = ui::RGB(52, 141, 150);
constexpr ui::COLORREF kPendingCurve = ui::RGB(187, 0, 0);
constexpr ui::COLORREF kHighlighted = ui::RGB(255, 138, 138);
constexpr ui::COLORREF kMarkerOutline = ui::RGB(0, 0, 128);
constexpr ui::COLORREF kMarkerFill = ui::RGB(200, 200, 255);
constexpr ui::COLORREF kText = ui::RGB(0, 0, 0);

// The arrow head with its tip at the origin, pointing along +x.
constexpr double kArrow[4][2] = {{0, 0}, {-10, -5}, {-8, 0}, {-10, 5}};

// How far the arrow turns for each end side so that it points into the box.
double ArrowDegrees(int32_t end_side) {
    // With y growing downwards, a turn of 90 degrees takes the arrow from pointing right to
    // pointing down, which leads into the box through its top side. The left side needs no turn.
    switch (end_side) {
        case CWorkflowEditEntityStep::kTop:
            return 90;
        case CWorkflowEditEntityStep::kRight:
            return 180;
        case CWorkflowEditEntityStep::kBottom:
            return 270;
        default:
            return 0;
    }
}

}  // namespace

CWorkflowEditEntityTransition::CWorkflowEditEntityTransition() {
    kind_ = kTransition;
}

CWorkflowEditEntityTransition::~CWorkflowEditEntityTransition() {
    label_lines_.clear();
}

bool CWorkflowEditEntityTransition::Draw() {
    COffScreenDeviceContext* context = GetDrawingBuffer();
    if (context == nullptr || (pending_ && source_ == nullptr)) {
        return false;
    }
    // Pending wins over highlighted, so an unfinished curve keeps its own colour.
    const ui::COLORREF colour = pending_ ? kPendingCurve : highlighted_ ? kHighlighted : kCurve;
    DrawSplineCurve(context->GetDC(), curve_, colour, 1);
    DrawMarkers();
    // Drawn last because its background has to cover the part of the curve that runs beneath the
    // text.
    DrawLabel();
    return true;
}

bool CWorkflowEditEntityTransition::MoveTo(ui::Point point) {
    // A connected transition has no position of its own to move, as its curve follows its steps;
    // this counts as success, not failure.
    if (!pending_ || source_ == nullptr || target_ != nullptr) {
        return true;
    }
    const bool built = BuildRubberBand(point.x, point.y);
    // Uses the end point that BuildRubberBand has just set, turned into drawing coordinates
    // because the scrolling expects those.
    ScrollPointIntoView(ScreenToDrawing(end_));
    return built;
}

bool CWorkflowEditEntityTransition::HitTest(ui::Point point) const {
    // Only the label responds, not the curve, so a transition without a name cannot be hit.
    return !name_.IsEmpty() && !label_rect_.IsEmpty() && label_rect_.Contains(point);
}

bool CWorkflowEditEntityTransition::UpdateScreenRect() {
    // Copied before the base call overwrites it; the difference between the two corners is how far
    // the view has scrolled.
    const ui::Rect before = screen_rect_;
    if (!CWorkflowEditEntityBase::UpdateScreenRect()) {
        return false;
    }
    // Without curve points there is nothing to shift, so the curve is routed afresh. Returning
    // here keeps the offset from being applied on top of the new route.
    if (curve_.GetScreenPointCount() == 0) {
        Route();
        return true;
    }
    // If scrolling takes the rectangle's left edge from 100 to 60, dx is -40 and every cached
    // screen position moves left by 40.
    const int32_t dx = screen_rect_.left - before.left;
    const int32_t dy = screen_rect_.top - before.top;
    label_position_.x += dx;
    label_position_.y += dy;
    label_rect_.Offset(dx, dy);
    start_.x += dx;
    start_.y += dy;
    end_.x += dx;
    end_.y += dy;
    curve_.Translate(dx, dy);
    return true;
}

bool CWorkflowEditEntityTransition::Detach() {
    bool had = false;
    for (CWorkflowEditEntityStep* step : {source_, target_}) {
        if (step != nullptr) {
            // Read before the flag is cleared, so the result says whether either step was
            // highlighted. The links to the steps themselves stay.
            had = had || step->IsHighlighted();
            step->SetHighlighted(false);
        }
    }
    return had;
}

bool CWorkflowEditEntityTransition::DrawLabelBackground() {
    COffScreenDeviceContext* context = GetDrawingBuffer();
    if (context == nullptr) {
        return false;
    }
    ui::DC* dc = context->GetDC();
    const ui::COLORREF background = context->background_colour;
    DrawingTools tools(dc, background, ui::Brush::Solid(background));
    return dc->RoundRect(label_rect_, 8, 8);
}

bool CWorkflowEditEntityTransition::DrawLabel() {
    COffScreenDeviceContext* context = GetDrawingBuffer();
    if (name_.IsEmpty() || context == nullptr || label_lines_.empty()) {
        return false;
    }
    DrawLabelBackground();
    ui::DC* dc = context->GetDC();
    const ui::Font font = dc->SelectFont(owner_->GetDiagramFont());
    const int32_t mode = dc->SetBkMode(ui::TRANSPARENT);
    dc->SetTextColor(highlighted_ ? kHighlighted : kText);
    bool written = false;
    int32_t y = label_position_.y;
    for (const CBrixString& line : label_lines_) {
        // TextOut comes first in the expression so that each line is still drawn after an earlier
        // one has succeeded.
        written = dc->TextOut(label_position_.x, y, line) || written;
        if (label_lines_.size() > 1) {
            ui::Size size;
            // Each line is measured on its own, so the next one starts below its actual height
            // plus the gap.
            owner_->GetTextExtent(line, &size);
            y += size.cy + kLabelLineGap;
        }
    }
    dc->SetTextColor(kText);
    dc->SetBkMode(mode);
    dc->SelectFont(font);
    return written;
}

ui::Point CWorkflowEditEntityTransition::GetMarkerPoint(bool at_start, int32_t distance) const {
    const CBrixVector normal = CWorkflowEditEntityStep::GetSideNormal(at_start ? start_side_
                                                                               : end_side_);
    const ui::Point from = at_start ? start_ : end_;
    // Integer halving makes a distance of 5 a step of 2 pixels outwards: a start point (79, 25) on
    // a right side gives (81, 25). The marker of 5 pixels centred there begins at x 79, touching
    // the start point.
    return ui::Point{from.x + static_cast<int32_t>(normal.x()) * (distance / 2),
                     from.y + static_cast<int32_t>(normal.y()) * (distance / 2)};
}

bool CWorkflowEditEntityTransition::DrawStartMarker() {
    COffScreenDeviceContext* context = GetDrawingBuffer();
    if (context == nullptr) {
        return false;
    }
    ui::DC* dc = context->GetDC();
    DrawingTools tools(dc, MarkerOutline(), ui::Brush::Solid(MarkerFill()));
    const ui::Point p = GetMarkerPoint(true, 5);
    return dc->Ellipse(ui::Rect{p.x - 2, p.y - 2, p.x + 3, p.y + 3});
}

bool CWorkflowEditEntityTransition::DrawEndMarker() {
    COffScreenDeviceContext* context = GetDrawingBuffer();
    if (context == nullptr) {
        return false;
    }
    ui::DC* dc = context->GetDC();
    DrawingTools tools(dc, MarkerOutline(), ui::Brush::Solid(MarkerFill()));
    if (pending_) {
        // No target yet: a square where the curve ends.
        const ui::Point p = GetMarkerPoint(false, 5);
        return dc->Rectangle(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
    }
    // The arrow head turned to point into the box, its tip on the end point.
    const CBrixMatrix turn = CBrixMatrix::Multiply(
        CBrixMatrix::RotationAboutAxis(CBrixVector(0, 0, 1),
                                       DegreesToRadians(ArrowDegrees(end_side_))),
        CBrixMatrix::Translation(CBrixPoint(end_.x, end_.y)));
    ui::Point head[4];
    for (int i = 0; i < 4; ++i) {
        const CBrixPoint placed = turn.TransformPoint(CBrixPoint(kArrow[i][0], kArrow[i][1]));
        head[i] = ui::Point{static_cast<int32_t>(placed.x), static_cast<int32_t>(placed.y)};
    }
    return dc->Polygon(head, 4);
}

ui::COLORREF CWorkflowEditEntityTransition::MarkerOutline() const {
    // A pending transition keeps the normal outline even when highlighted, while MarkerFill still
    // switches to the highlight colour.
    return pending_ || !highlighted_ ? kMarkerOutline : kHighlighted;
}

ui::COLORREF CWorkflowEditEntityTransition::MarkerFill() const {
    return highlighted_ ? kHighlighted : kMarkerFill;
}

bool CWorkflowEditEntityTransition::DrawMarkers() {
    // Both results are collected before being combined, so a failed start marker does not suppress
    // the end marker.
    const bool start = DrawStartMarker();
    const bool end = DrawEndMarker();
    return start && end;
}

bool CWorkflowEditEntityTransition::CanConnectTo(const CWorkflowEditEntityStep* step) const {
    if (step == nullptr || owner_ == nullptr) {
        return false;
    }
    // No source yet means the step would become the source, and any step will do for that.
    if (source_ == nullptr) {
        return true;
    }
    if (step == source_) {
        return false;
    }
    for (const CWorkflowEditEntityTransition* t : owner_->CollectTransitionsBetween(source_, step)) {
        // Only a transition in the same direction blocks the connection: with A to B present, a
        // second A to B is refused but B to A is allowed.
        if (t->GetTargetStep() == step) {
            return false;
        }
    }
    return true;
}

void CWorkflowEditEntityTransition::RegisterWithSteps() {
    // Call this once per connection, since the steps accept duplicates. A missing end is skipped,
    // and setting it later does not register it.
    if (source_ != nullptr) source_->AddTransition(this);
    if (target_ != nullptr) target_->AddTransition(this);
}

void CWorkflowEditEntityTransition::UnregisterFromSteps() {
    // Must run while source_ and target_ still name the steps registered with; after a change, the
    // former step would keep its pointer to this transition.
    if (source_ != nullptr) source_->RemoveTransition(this);
    if (target_ != nullptr) target_->RemoveTransition(this);
}

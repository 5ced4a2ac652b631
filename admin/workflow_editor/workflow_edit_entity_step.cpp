/*
 * Keeps a step's box, paints it and tells transitions where they may attach to its sides. Changes
 * of size or place are made on the screen rectangle; UpdateDrawingRect then clamps the result to
 * the drawing's origin and UpdateScreenRect carries that shift back. Painting goes from shadow to
 * outline, fill, mark and name, each over the one before. The step holds plain pointers to its
 * transitions, which it uses to separate those that share a side, so a transition has to be
 * removed from the list before it is destroyed.
 */
#include "admin/workflow_editor/workflow_edit_entity_step.h"

#include <algorithm>

#include "admin/workflow_editor/drawing_tools.h"
#include "admin/workflow_editor/workflow_diagram.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "desktop/ui/colour_palettes.h"
#include "desktop/ui/off_screen_device_context.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/image_list.h"

namespace {

// Images of the step marks.
constexpr int32_t kImageNotification = 0;
constexpr int32_t kImageEntry = 1;
constexpr int32_t kImageInProgress = 2;
constexpr int32_t kImageResolve = 3;
constexpr int32_t kImageDefer = 4;
constexpr int32_t kImageTerminal = 5;

constexpr ui::COLORREF kFillTop = ui::RGB(215, 244, 251);
constexpr ui::COLORREF kFillBottom = ui::RGB(92, 211, 237);
constexpr ui::COLORREF kHighlightedFillTop = ui::RGB(255, 232, 232);
constexpr ui::COLORREF kHighlightedFillBottom = ui::RGB(255, 138, 138);
constexpr ui::COLORREF kShadow = ui::RGB(120, 120, 120);

// Distance of attach points outside the box, and of spread transitions
// from a side's ends.
constexpr int32_t kAttachGap = 4;
constexpr int32_t kSpreadInset = 10;
// Between the name and the box's sides.
constexpr int32_t kNameMargin = 12;

// The side's edge in clockwise order.
CBrixLine SideEdge(const ui::Rect& r, int32_t side) {
    switch (side) {
        case CWorkflowEditEntityStep::kTop:
            return CBrixLine(CBrixPoint(r.left, r.top), CBrixPoint(r.right, r.top));
        case CWorkflowEditEntityStep::kRight:
            return CBrixLine(CBrixPoint(r.right, r.top), CBrixPoint(r.right, r.bottom));
        case CWorkflowEditEntityStep::kBottom:
            return CBrixLine(CBrixPoint(r.right, r.bottom), CBrixPoint(r.left, r.bottom));
        // Takes the left side and also values outside the four sides, as GetSideNormal does, so an
        // edge and its normal stay matched.
        default:
            return CBrixLine(CBrixPoint(r.left, r.bottom), CBrixPoint(r.left, r.top));
    }
}

ui::Point MovedOut(const CBrixPoint& p, int32_t side) {
    const CBrixVector normal = CWorkflowEditEntityStep::GetSideNormal(side);
    // The coordinates are cut to whole pixels before the gap is added: the top middle (37.5, 0)
    // becomes (37, -4).
    return ui::Point{static_cast<int32_t>(p.x) + kAttachGap * static_cast<int32_t>(normal.x()),
                     static_cast<int32_t>(p.y) + kAttachGap * static_cast<int32_t>(normal.y())};
}

}  // namespace

CWorkflowEditEntityStep::CWorkflowEditEntityStep() {
    kind_ = kStep;
    ResetRect();
}

CWorkflowEditEntityStep::~CWorkflowEditEntityStep() {
    transitions_.clear();
}

void CWorkflowEditEntityStep::ResetRect() {
    screen_rect_ = ui::Rect{0, 0, 75, 50};
}

void CWorkflowEditEntityStep::KeepStoredBox(const ui::Rect& stored) {
    stored_box_ = stored;
    // Taken from the drawing rectangle as it is now, so the box must have its final shown size,
    // name fitting included, before this call. If it is widened later, GetBoxToStore sees a
    // different size and gives up the stored box.
    loaded_box_ = GetDrawingRect();
}

ui::Rect CWorkflowEditEntityStep::GetBoxToStore() const {
    const ui::Rect& shown = GetDrawingRect();
    // A changed width or height means the stored size no longer describes this box, so the shown
    // one is saved instead.
    if (stored_box_.IsEmpty() || shown.Width() != loaded_box_.Width() ||
        shown.Height() != loaded_box_.Height()) {
        return shown;
    }
    ui::Rect box = stored_box_;
    // Only the movement since loading is applied. A stored box 75 wide at left 100 may be shown
    // 120 wide at left 78; dragged to left 98, it is saved at left 120, still 75 wide.
    box.Offset(shown.left - loaded_box_.left, shown.top - loaded_box_.top);
    return box;
}

bool CWorkflowEditEntityStep::ResetToCentre() {
    // Forgotten before the check below, so the stored box is gone even when an empty screen
    // rectangle makes the call return false.
    stored_box_ = ui::Rect{};
    CBrixBBox box;
    if (!GetBoundingBox(&box)) {
        return false;
    }
    const CBrixPoint centre = box.GetCentre();
    const auto cx = static_cast<int32_t>(centre.x);
    const auto cy = static_cast<int32_t>(centre.y);
    screen_rect_ = ui::Rect{cx - 37, cy - 25, cx + 37, cy + 25};
    return UpdateDrawingRect();
}

bool CWorkflowEditEntityStep::FitToName() {
    if (!MeasureName()) {
        return false;
    }
    const int32_t needed = text_extent_.cx + 2 * kNameMargin;
    const int32_t growth = needed - screen_rect_.Width();
    // For a name 100 wide, 124 is needed; a box of 75 grows by 49, its left edge moving out by 24
    // and its right by 25. Deriving the right edge from the left keeps the odd pixel.
    if (growth > 0) {
        screen_rect_.left -= growth / 2;
        screen_rect_.right = screen_rect_.left + needed;
        // The order matters: the first call may push the box right or down to keep the drawing
        // rectangle from starting below 0, and the second brings the screen rectangle to the same
        // place.
        UpdateDrawingRect();
        UpdateScreenRect();
    }
    return true;
}

bool CWorkflowEditEntityStep::MoveTo(ui::Point point) {
    if (owner_ == nullptr || screen_rect_.IsEmpty()) {
        return false;
    }
    const int32_t width = screen_rect_.Width();
    const int32_t height = screen_rect_.Height();
    screen_rect_.left = point.x - width / 2;
    screen_rect_.top = point.y - height / 2;
    // Right and bottom follow from left and top, so halving an odd size loses nothing: a width of
    // 75 reaches from x - 37 to x + 38 and does not shrink with repeated moves.
    screen_rect_.right = screen_rect_.left + width;
    screen_rect_.bottom = screen_rect_.top + height;
    UpdateDrawingRect();
    UpdateScreenRect();
    // Rerouting waits until both rectangles are settled, because attach points are computed from
    // the screen rectangle, which clamping may just have shifted.
    owner_->RerouteStepTransitions(this);
    ScrollIntoView();
    return true;
}

bool CWorkflowEditEntityStep::Draw() {
    COffScreenDeviceContext* context = GetDrawingBuffer();
    if (context == nullptr) {
        return false;
    }
    ui::DC* dc = context->GetDC();
    const ui::Rect box = screen_rect_;
    // A half-transparent shadow below and right of the box, lighter by 15 a
    // ring over 9 rings, its corners cut.
    context->BlendShadowRect(ui::Rect{box.left + 10, box.top + 10, box.right + 7, box.bottom + 8},
                             kShadow, 50, 15, 9, true);

    {
        DrawingTools outline(dc, highlighted_ ? highlighted_outline_colour_ : outline_colour_,
                             ui::Brush::Hollow());
        dc->RoundRect(box, 8, 8);
    }

    // Fails when the box is less than 3 pixels high, as no row then fits inside the outline; the
    // mark and the name are skipped too.
    if (!DrawFill(dc, box)) {
        return false;
    }
    const ui::ImageList* images = owner_->GetStepImages();
    const ui::Point mark{box.left + 3, box.top + 3};
    // Loaded data may set several flags: their marks share one place.
    if (images != nullptr) {
        const struct {
            bool on;
            int32_t image;
        } marks[] = {{entry_, kImageEntry},
                     {defer_, kImageDefer},
                     {terminal_, kImageTerminal},
                     {resolve_, kImageResolve},
                     {in_progress_, kImageInProgress}};
        // Later entries paint over earlier ones, so with several flags set the in-progress mark
        // ends up on top.
        for (const auto& m : marks) {
            if (m.on) images->Draw(*dc, m.image, mark);
        }
    }
    const bool named = DrawName(dc, box);
    if (notification_marker_ && images != nullptr) {
        images->Draw(*dc, kImageNotification, ui::Point{box.right - 19, box.bottom - 16});
    }
    // The result reflects the name alone: a step without one returns false although its box has
    // been painted.
    return named;
}

// The gradient row by row inside the outline, the first and last rows
// shortened for the rounded corners.
bool CWorkflowEditEntityStep::DrawFill(ui::DC* dc, const ui::Rect& box) {
    const int32_t w = box.Width();
    const int32_t h = box.Height();
    const ui::COLORREF top = highlighted_ ? kHighlightedFillTop : kFillTop;
    const ui::COLORREF bottom = highlighted_ ? kHighlightedFillBottom : kFillBottom;
    double red, green, blue;
    ComputeGradientSteps(h - 2, top, bottom, &red, &green, &blue);
    bool drawn = false;
    for (int32_t i = 0; i <= h - 3; ++i) {
        int32_t x = box.left + 1;
        int32_t length = w - 2;
        // The first three rows start 3, 2 and 1 pixels inside the box and are w - 6, w - 4 and w -
        // 2 long, so the third is already full width.
        if (i < 3) {
            x += 2 - i;
            length = w - 6 + 2 * i;
        }
        // Mirrors the top for the last two rows. With a height of 50 the rows run from 0 to 47:
        // row 46 is inset by 1 more pixel at each end and row 47 by 2.
        if (i > h - 5) {
            const int32_t k = i - (h - 5);
            x += k;
            length -= 2 * k;
        }
        DrawHorizontalLine(dc, x, box.top + 1 + i, length,
                           GradientColourAt(h, top, bottom, i, red, green, blue));
        drawn = true;
    }
    return drawn;
}

// The name centred when it fits, else from 12 pixels inside the box; the
// label box lies 12 pixels around it.
bool CWorkflowEditEntityStep::DrawName(ui::DC* dc, const ui::Rect& box) {
    if (name_.IsEmpty()) {
        return false;
    }
    const int32_t w = box.Width();
    const int32_t h = box.Height();
    // The extent is the last one measured, not measured here, so MeasureName or FitToName must
    // have run since the name changed, or the centring and the label box use the old size.
    const ui::Size extent = text_extent_;
    int32_t x = box.left + kNameMargin;
    if (extent.cx + 2 * kNameMargin < w) {
        // Half of the spare width is added to the margin: in a box of 75, a name 31 wide leaves 20
        // spare and starts at 22, with 22 left after it.
        x += (w - extent.cx - 2 * kNameMargin) / 2;
    }
    const int32_t y = box.top + h / 2 - extent.cy / 2;
    label_rect_ = ui::Rect{x - 12, y - 12, x + extent.cx + 12, y + extent.cy + 12};
    const ui::Font font = dc->SelectFont(owner_->GetDiagramFont());
    const int32_t mode = dc->SetBkMode(ui::TRANSPARENT);
    const bool written = dc->TextOut(x, y, name_);
    // The previous mode and font go back into the context, which is shared with whatever is drawn
    // next.
    dc->SetBkMode(mode);
    dc->SelectFont(font);
    return written;
}

CBrixVector CWorkflowEditEntityStep::GetSideNormal(int32_t side) {
    switch (side) {
        case kTop:
            return CBrixVector(0, -1, 0);
        case kRight:
            return CBrixVector(1, 0, 0);
        case kBottom:
            return CBrixVector(0, 1, 0);
        default:
            return CBrixVector(-1, 0, 0);
    }
}

bool CWorkflowEditEntityStep::FindCrossedSide(const CBrixLine& line, int32_t* side,
                                              CBrixPoint* point) const {
    // The sides are tried in fixed order and the first hit wins, so a segment that passes through
    // the whole box reports the earlier side in that order, not the one nearest its start. Without
    // a hit, side is left untouched.
    for (int32_t s = kTop; s <= kLeft; ++s) {
        if (CBrixLine::IntersectSegments(SideEdge(screen_rect_, s), line, point, true)) {
            *side = s;
            return true;
        }
    }
    return false;
}

ui::Point CWorkflowEditEntityStep::GetSideAttachPoint(int32_t side) const {
    if (screen_rect_.IsEmpty()) {
        return ui::Point{};
    }
    // A 75 x 50 box at the origin gives (79, 25) for its right side.
    return MovedOut(SideEdge(screen_rect_, side).Midpoint(), side);
}

void CWorkflowEditEntityStep::GetSideAnchorPoints(int32_t side, ui::Point* first,
                                                  ui::Point* second) const {
    const CBrixLine edge = SideEdge(screen_rect_, side);
    CBrixVector along(edge.start(), edge.end());
    along.Normalize();
    // The edge runs clockwise, so on the bottom side the first point lies near the right end: a 75
    // x 50 box at the origin gives (65, 54) and (10, 54). A top side has its second point on the
    // right, so two opposite transitions between stacked steps run side by side instead of
    // crossing.
    along.Scale(kSpreadInset);
    *first = MovedOut(Offset(edge.start(), along), side);
    *second = MovedOut(Offset(edge.end(), CBrixVector::Negated(along)), side);
}

bool CWorkflowEditEntityStep::SpreadTransitions() {
    if (transitions_.size() < 2) {
        return false;
    }
    bool spread = false;
    for (int32_t side = kTop; side <= kLeft; ++side) {
        std::vector<CWorkflowEditEntityTransition*> leaving;
        std::vector<CWorkflowEditEntityTransition*> arriving;
        for (CWorkflowEditEntityTransition* t : transitions_) {
            // Relies on the start and end sides already being set by routing. The else files a
            // transition under one direction at most for each side.
            if (t->GetSourceStep() == this && t->GetStartSide() == side) {
                leaving.push_back(t);
            } else if (t->GetTargetStep() == this && t->GetEndSide() == side) {
                arriving.push_back(t);
            }
        }
        // With traffic in one direction only there is nothing to separate, and the existing attach
        // points stay.
        if (leaving.empty() || arriving.empty()) {
            continue;
        }
        ui::Point first, second;
        GetSideAnchorPoints(side, &first, &second);
        for (CWorkflowEditEntityTransition* t : leaving) {
            t->SetStartPoint(first);
            t->RouteCurve();
        }
        for (CWorkflowEditEntityTransition* t : arriving) {
            t->SetEndPoint(second);
            t->RouteCurve();
        }
        spread = true;
    }
    if (owner_ != nullptr) {
        // Labels are laid out once, after the curves of all four sides have been rerouted.
        owner_->RelayoutLabels();
    }
    return spread;
}

void CWorkflowEditEntityStep::AddTransition(CWorkflowEditEntityTransition* transition) {
    // Duplicates are not checked: a transition added twice is listed twice, and RemoveTransition
    // takes out one entry per call.
    transitions_.push_back(transition);
}

bool CWorkflowEditEntityStep::RemoveTransition(CWorkflowEditEntityTransition* transition) {
    auto found = std::find(transitions_.begin(), transitions_.end(), transition);
    if (found == transitions_.end()) {
        return false;
    }
    transitions_.erase(found);
    return true;
}

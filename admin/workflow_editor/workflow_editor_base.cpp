/*
 * Ties a drawing surface to its two scroll bars and looks up the names of steps and transitions.
 * The surface holds the scroll offsets: ScrollSurface passes a bar's message to it, and
 * UpdateScrollPositions copies the resulting offsets back to the bars. Ranges depend on the
 * surface's client size, so they are updated after LayoutSurface has moved it.
 */
#include "admin/workflow_editor/workflow_editor_base.h"

#include <algorithm>

#include "admin/workflow_editor/workflow_edit_control.h"
#include "platform/ui/window_styles.h"

namespace {

// The bars' thickness until they have one of their own.
constexpr int32_t kBarThickness = 17;

}  // namespace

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

// An unknown id and a catalogue not yet set both give an empty name.
CBrixString CWorkflowEditorBase::GetStepName(int64_t step_id) {
    CKorvaneDataWorkflowStep* step = steps_ != nullptr ? steps_->Find(step_id) : nullptr;
    return step != nullptr ? CBrixString(step->Name) : CBrixString();
}

CBrixString CWorkflowEditorBase::GetTransitionName(int64_t transition_id) {
    CKorvaneDataWorkflowTransition* transition =
        transitions_ != nullptr ? transitions_->Find(transition_id) : nullptr;
    return transition != nullptr ? CBrixString(transition->Name) : CBrixString();
}

bool CWorkflowEditorBase::CreateScrollBars(ui::Window* parent) {
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE;
    // The 100 pixel lengths only serve until LayoutSurface moves the bars. If the vertical bar
    // fails, the horizontal one already exists.
    if (!horizontal_.CreateControl(parent, kHorizontalBarId, style | ui::SBS_HORZ,
                                   ui::Rect{0, 0, 100, kBarThickness}, CBrixString()) ||
        !vertical_.CreateControl(parent, kVerticalBarId, style | ui::SBS_VERT,
                                 ui::Rect{0, 0, kBarThickness, 100}, CBrixString())) {
        return false;
    }
    horizontal_.SetScrollRange(0, 0);
    vertical_.SetScrollRange(0, 0);
    return true;
}

bool CWorkflowEditorBase::UpdateScrollRanges() {
    if (surface_ == nullptr || !horizontal_.IsWindow() || !vertical_.IsWindow()) {
        return false;
    }
    const ui::Rect client = surface_->GetClientRect();
    const int32_t w = client.Width();
    const int32_t h = client.Height();
    const ui::Size extent = surface_->GetExtent();
    // An eighth of the view is added as room past the drawing's edge. With a view 800 wide, an
    // extent of 1200 gives 1200 + 100 - 800 = 500, and one of 600 gives -100, held at 0.
    horizontal_.SetScrollRange(0, std::max(0, extent.cx + w / 8 - w));
    vertical_.SetScrollRange(0, std::max(0, extent.cy + h / 8 - h));
    return true;
}

bool CWorkflowEditorBase::UpdateScrollPositions() {
    if (surface_ == nullptr || !horizontal_.IsWindow() || !vertical_.IsWindow()) {
        return false;
    }
    const ui::Point offsets = surface_->GetScrollOffsets();
    horizontal_.SetScrollPos(offsets.x);
    vertical_.SetScrollPos(offsets.y);
    return true;
}

void CWorkflowEditorBase::LayoutSurface(ui::Rect content) {
    if (surface_ == nullptr || !surface_->IsWindow()) {
        return;
    }
    const int32_t thickness =
        horizontal_.IsWindow() ? horizontal_.GetWindowRect().Height() : kBarThickness;
    if (horizontal_.IsWindow() && horizontal_.IsWindowEnabled()) {
        horizontal_.MoveWindow(
            ui::Rect{content.left, content.bottom - thickness, content.right, content.bottom});
        // Taken off before the vertical bar is placed, so the two bars do not overlap in the
        // corner. A disabled bar takes no room.
        content.bottom -= thickness;
    }
    if (vertical_.IsWindow() && vertical_.IsWindowEnabled()) {
        vertical_.MoveWindow(
            ui::Rect{content.right - thickness, content.top, content.right, content.bottom});
        content.right -= thickness;
    }
    surface_->MoveWindow(content, false);
}

void CWorkflowEditorBase::ScrollSurface(bool vertical, int32_t code, int32_t position,
                                        ui::Window* bar) {
    if (surface_ == nullptr || workflow_id_ == -1) {
        return;
    }
    if (vertical) {
        surface_->OnVScroll(code, position, bar);
    } else {
        surface_->OnHScroll(code, position, bar);
    }
    surface_->SetFocus();
    // Read back after the surface has handled the message, since the surface decides the offset.
    UpdateScrollPositions();
    surface_->Invalidate();
}

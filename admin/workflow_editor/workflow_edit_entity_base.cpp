/*
 * Derives an entity's screen rectangle from its drawing rectangle and back through the owner's
 * scroll offsets, and cleans, measures and frames its name. A caller changes one rectangle and
 * then calls the update that derives the other: UpdateScreenRect reads the drawing rectangle,
 * UpdateDrawingRect the screen one. Calls that need the owner return false or null without it,
 * except ScreenToDrawing, which then takes the offsets as zero.
 */
#include "admin/workflow_editor/workflow_edit_entity_base.h"

#include <algorithm>
#include <string>

#include "admin/workflow_editor/workflow_diagram.h"
#include "desktop/ui/off_screen_device_context.h"

bool CWorkflowEditEntityBase::MoveTo(ui::Point) {
    return false;
}

bool CWorkflowEditEntityBase::HitTest(ui::Point point) const {
    return !screen_rect_.IsEmpty() && screen_rect_.Contains(point);
}

bool CWorkflowEditEntityBase::UpdateScreenRect() {
    if (owner_ == nullptr) {
        return false;
    }
    const ui::Point offsets = owner_->GetScrollOffsets();
    screen_rect_ = drawing_rect_;
    screen_rect_.Offset(-offsets.x, -offsets.y);
    return true;
}

bool CWorkflowEditEntityBase::UpdateDrawingRect() {
    if (owner_ == nullptr) {
        return false;
    }
    const ui::Point offsets = owner_->GetScrollOffsets();
    drawing_rect_ = screen_rect_;
    drawing_rect_.Offset(offsets.x, offsets.y);
    // A negative left or top is shifted up to 0 with the size kept: screen left -30 at scroll
    // offset 10 gives -20, so the box moves right by 20. The screen rectangle is not shifted here,
    // so callers that want both to agree call UpdateScreenRect afterwards.
    drawing_rect_.Offset(std::max(0, -drawing_rect_.left), std::max(0, -drawing_rect_.top));
    return true;
}

bool CWorkflowEditEntityBase::PlaceLabelAt(int32_t x, int32_t y) {
    // MeasureName runs last in the condition and refreshes text_extent_, which the label box below
    // is built from.
    if (name_.IsEmpty() || owner_ == nullptr || !MeasureName()) {
        return false;
    }
    label_rect_ = ui::Rect{x - kLabelPadding, y - kLabelPadding, x + text_extent_.cx + kLabelPadding,
                           y + text_extent_.cy + kLabelPadding};
    return true;
}

bool CWorkflowEditEntityBase::GetBoundingBox(CBrixBBox* box) const {
    if (screen_rect_.IsEmpty()) {
        return false;
    }
    *box = CBrixBBox(screen_rect_.left, screen_rect_.top, screen_rect_.right,
                     screen_rect_.bottom);
    box->valid = true;
    return true;
}

CBrixString CWorkflowEditEntityBase::NormalisedText(const CBrixString& text) {
    CBrixString copy = text;
    std::u16string folded = copy.GetWide();
    for (char16_t& c : folded) {
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    }
    // Runs of spaces become one; the ends go.
    std::u16string result;
    for (char16_t c : folded) {
        if (c == u' ' && (result.empty() || result.back() == u' ')) continue;
        result.push_back(c);
    }
    // The loop drops leading spaces and lets at most one trailing space through, so a single pop
    // is enough; a text of blanks alone becomes empty.
    if (!result.empty() && result.back() == u' ') result.pop_back();
    return CBrixString(result.c_str());
}

bool CWorkflowEditEntityBase::NormaliseName() {
    if (name_.IsEmpty()) {
        return false;
    }
    name_ = NormalisedText(name_);
    return true;
}

bool CWorkflowEditEntityBase::ScrollIntoView() {
    return owner_ != nullptr && owner_->ScrollIntoView(drawing_rect_);
}

bool CWorkflowEditEntityBase::ScrollPointIntoView(ui::Point point) {
    return owner_ != nullptr &&
           owner_->ScrollIntoView(ui::Rect{point.x - 5, point.y - 5, point.x + 5, point.y + 5});
}

ui::Point CWorkflowEditEntityBase::ScreenToDrawing(ui::Point point) const {
    const ui::Point offsets = owner_ != nullptr ? owner_->GetScrollOffsets() : ui::Point{};
    return ui::Point{std::max(0, point.x + offsets.x), std::max(0, point.y + offsets.y)};
}

bool CWorkflowEditEntityBase::MeasureName() {
    if (name_.IsEmpty() || owner_ == nullptr) {
        return false;
    }
    ui::Size size;
    if (!owner_->GetTextExtent(name_, &size)) {
        return false;
    }
    // Stored only after a successful measurement, so a failure leaves the previous extent in
    // place.
    text_extent_ = size;
    return true;
}

COffScreenDeviceContext* CWorkflowEditEntityBase::GetDrawingBuffer() const {
    COffScreenDeviceContext* context = owner_ != nullptr ? owner_->GetOffScreenContext() : nullptr;
    return context != nullptr && context->GetDC() != nullptr ? context : nullptr;
}

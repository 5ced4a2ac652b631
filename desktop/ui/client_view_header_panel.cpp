/*
 * Positions filter controls and their toggles inside the groups of a header panel, and loads the
 * panel's arrow images. The public placing methods for one, two or three controls build a list of
 * rows and hand it to PlaceRows, which looks up the group and computes each rectangle.
 * AttachControlToGroup works on a control's current rectangle, so it comes after placing.
 * Positions are in client coordinates of the parent.
 */
#include "desktop/ui/client_view_header_panel.h"

#include <vector>

#include "platform/ui/image_list.h"

namespace {

constexpr int32_t kRowOffsets[] = {15, 40, 65};
constexpr int32_t kRaise = 3;
constexpr int32_t kCaptionGap = 12;
// Space taken by the caption gap on the left and the margin on the right.
constexpr int32_t kRowMargins = 24;
// Width a control gives up to its toggle.
constexpr int32_t kToggleRoom = 20;
constexpr int32_t kToggleDrop = 2;

// The child's rectangle in its parent's client coordinates.
ui::Rect RectInParent(ui::Window* child) {
    // The window rectangle is in screen coordinates, while MoveWindow takes the parent's, hence
    // the conversion.
    ui::Rect rect = child->GetWindowRect();
    if (ui::Window* parent = child->GetParent()) {
        parent->ScreenToClient(rect);
    }
    return rect;
}

}  // namespace

bool CClientViewHeaderPanel::LoadArrowImages() {
    ui::ImageList strip;
    if (!strip.LoadFromBitmap(kArrowBitmap, kArrowImageWidth)) {
        return false;
    }
    std::vector<QImage> images;
    for (int32_t i = 0; i < strip.GetImageCount(); ++i) {
        images.push_back(strip.GetImage(i));
    }
    // Reached only when the strip was loaded; otherwise no new arrow images are set.
    SetArrowImages(std::move(images));
    return true;
}

int32_t CClientViewHeaderPanel::GetRowTop(const CViewHeaderPanelGroup& group, int32_t row,
                                          bool raised) const {
    // Rows outside 1 to 3 are held to the nearest one: row 0 uses offset 15 and row 7 uses 65.
    const int32_t index = row < 1 ? 0 : (row > 3 ? 2 : row - 1);
    // For a group top of 10, a client top of 0 and a raised row 2 this gives 10 + 0 + 40 - 3 = 47.
    return group.GetRect().top + GetClientRect().top + kRowOffsets[index] - (raised ? kRaise : 0);
}

// Takes y before x, unlike MoveWindow.
bool CClientViewHeaderPanel::MoveChildTo(ui::Window* child, int32_t y, int32_t x) {
    if (child == nullptr || !child->IsWindow()) {
        return false;
    }
    const ui::Rect rect = RectInParent(child);
    return child->MoveWindow(x, y, rect.Width(), rect.Height(), true);
}

CViewHeaderPanelGroup* CClientViewHeaderPanel::FindShownGroup(int32_t group_id) const {
    CViewHeaderPanelGroup* group = FindGroup(group_id);
    return group != nullptr && group->IsShown() ? group : nullptr;
}

bool CClientViewHeaderPanel::PlaceRows(int32_t group_id, std::initializer_list<RowPlace> rows) {
    const CViewHeaderPanelGroup* group = FindShownGroup(group_id);
    if (group == nullptr) {
        return false;
    }
    bool placed = true;
    int32_t row = 1;
    for (const RowPlace& place : rows) {
        if (place.control == nullptr || !place.control->IsWindow()) {
            // A control without a window makes the result false, but the others are still placed,
            // and its row stays vacant because the row number advances either way.
            placed = false;
        } else {
            const ui::Rect rect = RectInParent(place.control);
            // With a group at 100, 200 wide, and a caption of 60, the control starts at 172 and is
            // 200 - 60 - 24 = 116 wide. It ends at 288, 12 short of the group's edge at 300.
            place.control->MoveWindow(group->GetRect().left + place.caption_width + kCaptionGap,
                                      GetRowTop(*group, row, place.raised),
                                      group->GetWidth() - place.caption_width - kRowMargins,
                                      rect.Height(), true);
        }
        ++row;
    }
    return placed;
}

bool CClientViewHeaderPanel::PlaceControlInGroup(int32_t group_id, ui::Window* control,
                                                 int32_t caption_width, bool raised) {
    return PlaceRows(group_id, {{control, caption_width, raised}});
}

bool CClientViewHeaderPanel::PlaceControlPairInGroup(int32_t group_id, ui::Window* control1,
                                                     ui::Window* control2, int32_t caption_width,
                                                     bool raised1, bool raised2) {
    return PlaceRows(group_id, {{control1, caption_width, raised1}, {control2, caption_width, raised2}});
}

bool CClientViewHeaderPanel::PlaceControlTripleInGroup(int32_t group_id, ui::Window* control1,
                                                       ui::Window* control2, ui::Window* control3,
                                                       int32_t caption_width, bool raised1,
                                                       bool raised2, bool raised3) {
    return PlaceRows(group_id, {{control1, caption_width, raised1},
                                {control2, caption_width, raised2},
                                {control3, caption_width, raised3}});
}

bool CClientViewHeaderPanel::PlaceControlTripleInGroupCompact(
    int32_t group_id, ui::Window* control1, ui::Window* control2, ui::Window* control3,
    int32_t caption_width1, int32_t caption_width2, int32_t caption_width3) {
    return PlaceRows(group_id, {{control1, caption_width1, true},
                                {control2, caption_width2, true},
                                {control3, caption_width3, true}});
}

CViewHeaderPanelGroup* CClientViewHeaderPanel::AttachControlToGroup(int32_t group_id,
                                                                    ui::Window* control,
                                                                    ui::Window* toggle) {
    CViewHeaderPanelGroup* group = FindGroup(group_id);
    if (group == nullptr || control == nullptr || toggle == nullptr || !control->IsWindow() ||
        !toggle->IsWindow() || !group->IsShown()) {
        // A hidden group is still returned, with nothing moved; the result is null only when the
        // id has no group.
        return group;
    }
    // Read once, before either window moves. A control from 180 to 300 with top 40 puts the toggle
    // at 284, 42 and then ends at 280, leaving 4 pixels between them. Each call takes another 20
    // pixels of width, so place the control anew before attaching again.
    const ui::Rect rect = RectInParent(control);
    toggle->MoveWindow(rect.right - kToggleSize, rect.top + kToggleDrop, kToggleSize, kToggleSize,
                       true);
    control->MoveWindow(rect.left, rect.top, rect.Width() - kToggleRoom, rect.Height(), true);
    toggle->BringWindowToTop();
    return group;
}

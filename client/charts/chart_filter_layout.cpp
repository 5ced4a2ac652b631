// The chart filter header's groups, the placing of its rows and their
// captions.

#include <algorithm>

#include "client/charts/chart_filter_control.h"
#include "client/charts/chart_filter_table.h"
#include "platform/ui/colour.h"
#include "platform/ui/resources.h"

namespace {

// Places the filter header's controls and draws their captions, both driven by kChartFilterGroups
// and by which rows are shown. LayoutRows passes a group's shown controls to the panel's placing
// methods, packed upwards in table order. OnDrawLabels walks the same table in the same way, so a
// caption lands on its control's line. Both take the text from CaptionOf, so the width that is
// measured belongs to the text that is drawn.
constexpr int32_t kCaptionLeft = 12;
// Tops of a group's first, second and third shown line, counted from the group's top.
constexpr int32_t kCaptionRows[] = {15, 40, 65};
// Between a caption and its control.
constexpr int32_t kCaptionGap = 6;
// Room for the rows before the header is fitted to them.
constexpr int32_t kStartHeight = 130;

}  // namespace

// The row flags have to be set by now: a group that is not shown at this point is not added, and
// OnDrawLabels later skips it.
void CChartFilterControl::AddGroups() {
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        if (IsGroupShown(group)) AddGroupWithWidth(group.title_id, group.width);
    }
}

bool CChartFilterControl::LayoutInArea(const ui::Rect& area) {
    if (!IsWindow()) {
        return false;
    }
    const ui::Rect now = GetWindowRect();
    // Keeps the present height because FitHeightToControls settles it below; a window of height 0
    // starts at 130. The repaint is left to the Invalidate in LayoutRows.
    MoveWindow(area.left, area.top, area.Width(), now.Height() > 0 ? now.Height() : kStartHeight,
               false);
    // Visibility comes first and the rows are placed next, so that fitting measures controls
    // already in position.
    ApplyGroupVisibility();
    LayoutRows();
    FitHeightToControls();
    // Fitting showed every control of the shown groups again.
    return LayoutRows();
}

bool CChartFilterControl::LayoutRows() {
    if (!IsWindow()) {
        return false;
    }
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        ui::Window* controls[3] = {};
        bool raised[3] = {};
        int32_t count = 0;
        for (int32_t i = 0; i < group.row_count; ++i) {
            const ChartFilterRow row = group.rows[i].row;
            ui::Window* control = ControlOf(row);
            if (IsRowShown(row)) {
                // The check box carries its own text; the others sit level
                // with their captions.
                raised[count] = row != kFilterShowTrendLineRow;
                // Packs the shown controls: with the first row off, the second row's control takes
                // index 0 and so the top line.
                controls[count++] = control;
                continue;
            }
            // An earlier layout may have left this row visible, so its control is hidden and
            // disabled and its toggle is switched off as well.
            if (control->IsWindow()) {
                control->ShowWindow(ui::SW_HIDE);
                control->EnableWindow(false);
            }
            if (CChartFilterNegateControl* toggle = ToggleOf(row)) toggle->Deactivate();
        }
        // Besides skipping the work, this guarantees max_element below at least one entry.
        if (count == 0) continue;
        // Captions and controls both start kCaptionLeft into the group, so a
        // caption column is clear of its captions in the font they are drawn
        // in: the table's widths fit only some fonts.
        int32_t captions[3] = {};
        for (int32_t i = 0, line = 0; i < group.row_count; ++i) {
            if (IsRowShown(group.rows[i].row)) {
                captions[line++] = GetLabelWidth(CaptionOf(group.rows[i].row)) + kCaptionGap;
            }
        }
        const int32_t id = group.title_id;
        if (group.title_id == kStringGroupItemNumberDate && count == 3) {
            PlaceControlTripleInGroupCompact(id, controls[0], controls[1], controls[2],
                                             std::max(kChartFilterCompactCaptions[0], captions[0]),
                                             std::max(kChartFilterCompactCaptions[1], captions[1]),
                                             std::max(kChartFilterCompactCaptions[2], captions[2]));
        } else {
            const int32_t widest = *std::max_element(captions, captions + count);
            // The table's column is a minimum that a long caption widens. With Product alone the
            // minimum is 50: a label 40 wide needs 46 and gets 50, one 60 wide gets 66. The
            // comparison makes sure the lone control is the first row and not a later one.
            const int32_t caption = std::max(widest, count == 1 && controls[0] == ControlOf(group.rows[0].row)
                                                         ? group.lone_first_caption_width
                                                         : group.caption_width);
            if (count == 1) {
                PlaceControlInGroup(id, controls[0], caption, raised[0]);
            } else if (count == 2) {
                PlaceControlPairInGroup(id, controls[0], controls[1], caption, raised[0], raised[1]);
            } else {
                PlaceControlTripleInGroup(id, controls[0], controls[1], controls[2], caption,
                                          raised[0], raised[1], raised[2]);
            }
        }
        for (int32_t i = 0; i < group.row_count; ++i) {
            const ChartFilterRow row = group.rows[i].row;
            CChartFilterNegateControl* toggle = ToggleOf(row);
            if (toggle != nullptr && IsRowShown(row)) {
                toggle->SetGroup(AttachControlToGroup(id, ControlOf(row), toggle));
            }
        }
    }
    ApplyReleaseState();
    UpdateNegateToggles();
    Invalidate();
    return true;
}

void CChartFilterControl::OnGroupsScrolled() { LayoutRows(); }

// A replaced caption wins only while it is not empty; otherwise the break leaves the switch and
// the resource text is used. A value that has no table row, such as kFilterSingleStep, gives an
// empty text.
CBrixString CChartFilterControl::CaptionOf(ChartFilterRow row) const {
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        for (int32_t i = 0; i < group.row_count; ++i) {
            const ChartFilterRowDef& def = group.rows[i];
            if (def.row != row) continue;
            switch (def.caption) {
            case ChartFilterCaption::None: return CBrixString();
            case ChartFilterCaption::First:
                if (!first_caption_.IsEmpty()) return first_caption_;
                break;
            case ChartFilterCaption::Second:
                if (!second_caption_.IsEmpty()) return second_caption_;
                break;
            case ChartFilterCaption::Own: break;
            }
            return ui::Resources::String(def.caption_id);
        }
    }
    return CBrixString();
}

void CChartFilterControl::OnDrawLabels(ui::DC& dc) {
    for (const ChartFilterGroupDef& group : kChartFilterGroups) {
        const CViewHeaderPanelGroup* shown = FindGroup(group.title_id);
        if (shown == nullptr || !shown->IsShown()) continue;
        int32_t line = 0;
        // The line moves on for the trend line row too, although its caption is empty, which keeps
        // the count in step with the packed controls. The limit of three keeps the index inside
        // kCaptionRows.
        for (int32_t i = 0; i < group.row_count && line < 3; ++i) {
            if (!IsRowShown(group.rows[i].row)) continue;
            DrawLabel(dc, CaptionOf(group.rows[i].row), shown->GetRect().top + kCaptionRows[line],
                      shown->GetRect().left + kCaptionLeft, ui::RGB(0, 0, 0));
            ++line;
        }
    }
}

#pragma once

#include <cstdint>
#include <initializer_list>

#include "desktop/ui/view_header_panel.h"

// The client's view header panel: its scroll arrows come from the client's
// image strip (bitmap 21083, images 14 pixels wide: left, right, left hot,
// right hot), and it places the filter controls of its owners in rows of
// their groups.
//
// Rows: a control's top is the group top plus the client top plus 15, 40 or
// 65 for rows 1 to 3; a raised control sits 3 pixels higher (12, 37, 62),
// level with the caption text. A placed control starts right of its caption
// column (caption width + 12 from the group's left) and ends 12 pixels short
// of the group's right edge.
class CClientViewHeaderPanel : public CViewHeaderPanel {
public:
    static constexpr int32_t kArrowBitmap = 21083;
    static constexpr int32_t kArrowImageWidth = 14;
    static constexpr int32_t kToggleSize = 16;

    // True when the strip was found.
    bool LoadArrowImages() override;

    // The top of a row (1 to 3) of a group.
    int32_t GetRowTop(const CViewHeaderPanelGroup& group, int32_t row, bool raised) const;
    // Moves a child to (x, y) in its parent, keeping its size.
    bool MoveChildTo(ui::Window* child, int32_t y, int32_t x);
    // Each false when the group is missing or hidden (nothing moves then).
    bool PlaceControlInGroup(int32_t group_id, ui::Window* control, int32_t caption_width,
                             bool raised);
    bool PlaceControlPairInGroup(int32_t group_id, ui::Window* control1, ui::Window* control2,
                                 int32_t caption_width, bool raised1, bool raised2);
    bool PlaceControlTripleInGroup(int32_t group_id, ui::Window* control1, ui::Window* control2,
                                   ui::Window* control3, int32_t caption_width, bool raised1,
                                   bool raised2, bool raised3);
    // Every row with its own caption width, all raised.
    bool PlaceControlTripleInGroupCompact(int32_t group_id, ui::Window* control1,
                                          ui::Window* control2, ui::Window* control3,
                                          int32_t caption_width1, int32_t caption_width2,
                                          int32_t caption_width3);
    // While the group is shown: the 16-pixel toggle goes to the control's
    // right end (2 pixels below its top), the control gives up 20 pixels of
    // width, and the toggle comes to the front. Returns the group for the
    // toggle to remember (it paints only while the group shows); null when
    // the group is missing.
    CViewHeaderPanelGroup* AttachControlToGroup(int32_t group_id, ui::Window* control,
                                                ui::Window* toggle);
    // The right scroll arrow's tooltip.
    void SetHeaderText(const CBrixString& text) { SetRightTooltip(text); }

private:
    // The shown group of the id; null when it is missing or hidden.
    CViewHeaderPanelGroup* FindShownGroup(int32_t group_id) const;
    struct RowPlace {
        ui::Window* control;
        int32_t caption_width;
        bool raised;
    };
    // The controls at rows 1, 2, ... of a shown group, each right of its
    // caption column; false when the group is missing or hidden or a
    // control has no window.
    bool PlaceRows(int32_t group_id, std::initializer_list<RowPlace> rows);
};

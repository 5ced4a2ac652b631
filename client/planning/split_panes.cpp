/*
 * Places two panes on either side of a vertical splitter, after limiting the splitter to the range
 * the minimums allow; it does nothing until all three windows exist.
 */
#include "client/planning/split_panes.h"

void LayOutSplitPanes(const ui::Rect& content, CSplitterWindow& splitter, ui::Window& left,
                      ui::Window& right, int32_t left_minimum, int32_t right_minimum) {
    if (!splitter.IsWindow() || !left.IsWindow() || !right.IsWindow()) {
        return;
    }
    splitter.SetMargins(content.left, content.top, content.right, content.bottom);
    splitter.minimum = content.left + left_minimum;
    splitter.maximum = content.right - right_minimum;
    splitter.ClampPosition();
    splitter.SetPosition(splitter.GetPosition());
    ui::Rect bar;
    // Read after the position is limited, so the panes meet the bar's final edges.
    splitter.GetRectInParent(&bar);
    left.MoveWindow(ui::Rect{content.left, content.top, bar.left, content.bottom});
    right.MoveWindow(ui::Rect{bar.right, content.top, content.right, content.bottom});
}

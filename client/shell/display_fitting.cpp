#include "client/shell/display_fitting.h"

#include "desktop/ui/column_view_control.h"
#include "desktop/ui/native_display_control.h"

bool ResizeDisplay(CNativeDisplayControl& control, CColumnViewControl& list) {
    if (!control.IsWindow() || !list.IsWindow()) {
        return false;
    }
    list.SetRedraw(false);
    list.MoveWindow(control.GetContentRect());
    list.AutoSizeColumns();
    list.UpdateScrollBarsAndLayout();
    list.SetRedraw(true);
    return list.RedrawWindow();
}

bool ResizeControl(CNativeDisplayControl& panel, CNativeDisplayControl& control) {
    if (!panel.IsWindow() || !control.IsWindow()) {
        return false;
    }
    // Below the panel's own tool bar: fitting the control to the whole
    // panel would cover that bar.
    control.MoveWindow(panel.GetContentRect());
    control.RepositionControlBars();
    return control.Redraw();
}

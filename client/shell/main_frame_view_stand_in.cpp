// Stand-in for the views until the main display with its panels is merged:
// the not-logged-in display shown or hidden.

#include "client/shell/main_frame.h"

void CMainFrame::SetLoggedInView(bool logged_in) {
    if (logged_in) {
        GetNotLoggedInDisplay().SetVisible(false);
    } else {
        SetLoggedOutView();
    }
    SetCursorShape(ui::CursorShape::Arrow);
}

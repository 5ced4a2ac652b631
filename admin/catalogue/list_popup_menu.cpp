/*
 * Loads the menu resource of the list popups and lets the frame track one sub-menu; without a
 * frame or menu it answers 0, like a popup closed without a choice.
 */
#include "admin/catalogue/list_popup_menu.h"

#include "admin/resources/list_panel_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/menu.h"

int32_t TrackListPopupMenu(CMainFrame* frame, int32_t popup_index, ui::Window* owner,
                           ui::Point screen) {
    ui::Menu menu;
    if (frame == nullptr || !menu.LoadMenu(IDR_LIST_PANEL_POPUPS)) {
        return 0;
    }
    ui::Menu popup = menu.GetSubMenu(popup_index);
    return frame->TrackPopupMenu(popup, screen.x, screen.y, owner);
}

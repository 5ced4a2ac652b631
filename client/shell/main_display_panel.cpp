/*
 * Creates a work panel's window inside the main display and, on closing, stores its settings
 * before destroying it.
 */
#include "client/shell/main_display_panel.h"

#include "client/shell/main_display.h"
#include "client/shell/main_frame.h"

CMainDisplayPanel::~CMainDisplayPanel() = default;

bool CMainDisplayPanel::CreateContent(ui::Window* container, int32_t id) {
    auto* display = dynamic_cast<CMainDisplay*>(container);
    if (display == nullptr || frame_ == nullptr) {
        return false;
    }
    display_ = display;
    SetContainer(display);
    SetOwnerFrame(frame_);
    if (!Create(container, id)) {
        return false;
    }
    FitToParent();
    return true;
}

void CMainDisplayPanel::ClosePanel() {
    // The window still exists here, so an override of SaveSettings can read its controls.
    SaveSettings();
    DestroyWindow();
}

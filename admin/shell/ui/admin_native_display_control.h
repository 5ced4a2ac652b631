#pragma once

#include "desktop/ui/native_display_control.h"

class CAdministratorInterface;
class CMainFrame;

// A self-drawn control of the administrator that talks to the server
// through the frame's connection.
class CAdminNativeDisplayControl : public CNativeDisplayControl {
public:
    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    CMainFrame* GetMainFrame() const { return frame_; }
    // Null without a frame.
    CAdministratorInterface* GetAdminInterface();

private:
    CMainFrame* frame_ = nullptr;
};

#pragma once

#include <memory>

#include "foundation/text/brix_string.h"
#include "platform/ui/previous_instance_detector.h"

class CMainFrame;

// The program object: one instance per user, the resources, the panels of
// the main display, and the main window.
class CAdministratorApp {
public:
    CAdministratorApp();
    ~CAdministratorApp();

    // False when another instance was brought to the front (this one then
    // ends without a window) or the main window could not be made.
    bool InitInstance();
    // True when InitInstance ended because another instance runs.
    bool FoundPreviousInstance() const { return found_previous_; }
    CMainFrame* GetMainFrame() const { return frame_.get(); }
    // The server ("host:port") named on the command line: InitInstance keeps
    // it in the options and opens the log-in at start. Empty: as stored.
    void SetServerToLogInTo(const CBrixString& address) { server_ = address; }

private:
    ui::CPreviousInstanceDetector detector_;
    CBrixString server_;
    std::unique_ptr<CMainFrame> frame_;
    bool found_previous_ = false;
};

// Registers the panel of each task-panel command with the main display.
void RegisterAdminPanels();
void RegisterAdminPanes();
// Registers the runner of each frame command whose window lives above the
// shell (admin_command_runners.cpp).
void RegisterAdminCommandRunners();

#pragma once

#include <memory>

#include "foundation/text/brix_string.h"
#include "platform/ui/previous_instance_detector.h"

class CMainFrame;

// Registers the creators of the main display's work panels; once, before
// the frame is made.
void RegisterClientPanels();

// The KorvaneClient program: one instance per user session, its resources
// and its main frame.
class CClientApp {
public:
    CClientApp();
    ~CClientApp();
    CClientApp(const CClientApp&) = delete;
    CClientApp& operator=(const CClientApp&) = delete;

    // False when another instance was asked to come to the front (this one
    // then ends without a window) or the frame could not be made.
    bool InitInstance();
    bool FoundPreviousInstance() const { return found_previous_; }
    CMainFrame* GetMainFrame() const { return frame_.get(); }
    // The server ("host:port") named on the command line, kept in the
    // options before the log-in at start. Empty: as stored.
    void SetServerToLogInTo(const CBrixString& address) { server_ = address; }

private:
    ui::CPreviousInstanceDetector detector_;
    CBrixString server_;
    std::unique_ptr<CMainFrame> frame_;
    bool found_previous_ = false;
};

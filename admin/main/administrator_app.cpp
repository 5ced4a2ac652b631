#include "admin/main/administrator_app.h"

#include "admin/resources/admin_resources.h"
#include "admin/shell/ui/main_frame.h"

CAdministratorApp::CAdministratorApp() = default;

CAdministratorApp::~CAdministratorApp() = default;

bool CAdministratorApp::InitInstance() {
    if (detector_.ActivatePrevious()) {
        found_previous_ = true;
        return false;
    }
    RegisterAdminResources();
    RegisterAdminPanels();
    frame_ = std::make_unique<CMainFrame>();
    return frame_->Create();
}

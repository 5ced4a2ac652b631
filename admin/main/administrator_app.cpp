#include "admin/main/administrator_app.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/admin_resources.h"
#include "admin/shell/system_server_service_control.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/files/program_folders.h"
#include "platform/ui/application.h"
#include "platform/ui/resources.h"

CAdministratorApp::CAdministratorApp() = default;

CAdministratorApp::~CAdministratorApp() = default;

bool CAdministratorApp::InitInstance() {
    // Another data folder or another display is another instance.
    detector_.SetInstanceScope(GetUserAppDataFolder());
    if (detector_.ActivatePrevious()) {
        found_previous_ = true;
        return false;
    }
    RegisterAdminResources();
    // Every window shows the administrator's icon unless it has one of its own.
    ui::Application::SetProgramIcon(ui::Resources::LoadIcon(IDR_MAINFRAME));
    RegisterAdminPanels();
    RegisterAdminPanes();
    RegisterAdminCommandRunners();
    frame_ = std::make_unique<CMainFrame>();
    if (!server_.IsEmpty()) {
        frame_->SetServerToLogInTo(server_);
    }
    // This computer's server service as the system runs it: systemd, or
    // the pid file where there is no systemd.
    CAdminInterface& admin = frame_->GetAdminInterface();
    admin.SetInstallationFolder(
        FindServerProgramFolder(GetProgramFolder(), CBrixString(KORVANE_SERVER_FROM_ADMINISTRATOR)));
    admin.SetServiceControl(std::make_unique<CSystemServerServiceControl>(
        admin.GetInstallFilePath(CBrixString(kServerProgramName))));
    return frame_->Create();
}

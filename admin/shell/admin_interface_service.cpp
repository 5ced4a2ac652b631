/*
 * Passes service queries and commands to the control object held in service_control_ and returns
 * its answer unchanged. Nothing here goes through the socket, so neither a connection nor a log-in
 * is needed.
 */
#include "admin/shell/admin_interface.h"

// The server's service operations, each handed to the service control.

bool CAdminInterface::IsServerServiceInstalled(const CBrixString& host) {
    return service_control_->IsServerServiceInstalled(host);
}

bool CAdminInterface::IsServerServiceRunning(const CBrixString& host) {
    return service_control_->IsServerServiceRunning(host);
}

bool CAdminInterface::StartServerService(const CBrixString& host) {
    return service_control_->StartServerService(host);
}

bool CAdminInterface::StopServerService(const CBrixString& host) {
    return service_control_->StopServerService(host);
}

bool CAdminInterface::InstallServerService(bool start) {
    return service_control_->InstallServerService(start);
}

bool CAdminInterface::RemoveServerService() {
    return service_control_->RemoveServerService();
}

// The program check comes first, so the control is not asked when no server program is installed.
bool CAdminInterface::CanPlaceLocalServerIntoService() {
    return IsServerProgramInstalled() && !IsLocalServerServiceInstalled();
}

// An empty host gives false without asking the control.
bool CAdminInterface::CanOpenServiceManager(const CBrixString& host) {
    return !host.IsEmpty() && service_control_->CanOpenServiceManager(host);
}

ERemoteHostCheck CAdminInterface::CheckRemoteHost(const CBrixString& host) {
    return service_control_->CheckRemoteHost(host);
}

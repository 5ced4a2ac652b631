/*
 * Hands out the frame's own connection, which the control does not own.
 */
#include "admin/shell/ui/admin_native_display_control.h"

#include "admin/shell/ui/main_frame.h"

CAdministratorInterface* CAdminNativeDisplayControl::GetAdminInterface() {
    return frame_ != nullptr ? &frame_->GetAdminInterface() : nullptr;
}

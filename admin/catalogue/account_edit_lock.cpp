/*
 * Asks the frame for the account-edit lock and keeps the answer in held_, so that a change made
 * while the lock is held needs no second request.
 */
#include "admin/catalogue/account_edit_lock.h"

#include "admin/catalogue/admin_list_display.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

bool CAccountEditLock::Acquire(CMainFrame* frame, ui::Window* owner) {
    if (frame == nullptr || !frame->IsLoggedIn()) {
        return true;
    }
    const ui::WindowHandle self = owner->GetHandle();
    held_ = frame->AcquireAccountEditLock();
    if (!IsWindowAlive(self)) {
        return false;
    }
    if (!held_) {
        frame->ShowMessageBox(owner, ui::Resources::String(IDS_ACCOUNT_EDIT_LOCKED),
                              ui::MB_ICONERROR);
    }
    // The message box is modal, so the owner may have gone while it was open. True here means that
    // the owner is alive, not that the lock was granted.
    return IsWindowAlive(self);
}

bool CAccountEditLock::MayChangeAccounts(CMainFrame* frame, ui::Window* owner) {
    if (held_ || frame == nullptr || !frame->IsLoggedIn()) {
        return held_;
    }
    return Acquire(frame, owner) && held_;
}

void CAccountEditLock::Release(CMainFrame* frame) {
    if (held_ && frame != nullptr) {
        frame->ReleaseAccountEditLock();
    }
    held_ = false;
}

// The main frame's Setup Network, Change Password and About commands, and
// the client's message box.

#include "client/resources/shell_dialog_resource_ids.h"
#include "client/resources/shell_dialog_resources.h"
#include "client/shell/about_dialog.h"
#include "client/shell/client_change_password_dialog.h"
#include "client/shell/communications_setup_dialog.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/message_box_dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

bool CMainFrame::OnSetupNetwork() {
    CCommunicationsSetupDialog dialog(this);
    const bool ok = dialog.DoModal() == ui::IDOK;
    if (ok) {
        AutoLogIn();
    }
    UpdateStatusTexts();
    return ok;
}

bool CMainFrame::OfferDraft(ui::Window* owner, const CTextDrafts::Key& key,
                            std::vector<CBrixString>* texts) {
    if (!drafts_.Has(key)) {
        return false;
    }
    const bool restore =
        ShowMessageByIdForWindow(owner, kStringRestoreDraftQuestion, ui::MB_YESNO | ui::MB_ICONQUESTION) ==
        ui::IDYES;
    std::vector<CBrixString> kept;
    if (!drafts_.Take(key, &kept) || !restore) {
        return false;
    }
    *texts = std::move(kept);
    return true;
}

bool CMainFrame::IsPasswordChangeAllowed() {
    bool allowed = false;
    return IsLoggedIn() && options_->GetOption23(&allowed) && allowed;
}

void CMainFrame::OnChangePassword() {
    if (!IsPasswordChangeAllowed()) {
        return;
    }
    CClientChangePasswordDialog dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnAbout() {
    CAboutDialog dialog(this);
    dialog.DoModal();
}

// ---- The client's message box ----

int32_t CMainFrame::ShowMessageById(int32_t string_id, uint32_t style) {
    return ShowMessageBox(this, ui::Resources::String(string_id), style);
}

int32_t CMainFrame::ShowMessageByIdForWindow(ui::Window* owner, int32_t string_id, uint32_t style) {
    return ShowMessageBox(owner != nullptr ? owner : this, ui::Resources::String(string_id), style);
}

int32_t CMainFrame::ShowMessageBox(ui::Window* owner, const CBrixString& text, uint32_t style) {
    if (text.IsEmpty()) {
        return 0;
    }
    return ShowMessageBoxText(owner, text, ui::Resources::String(kStringMessageBoxCaption), style,
                              false);
}

int32_t CMainFrame::ShowMessageBoxText(ui::Window* owner, const CBrixString& text,
                                       const CBrixString& caption, uint32_t style, bool) {
    if (text.IsEmpty() || caption.IsEmpty()) {
        return 0;
    }
    // Every box is modal over its owner, so none needs to stay on top.
    CMessageBoxDialog box(kClientMessageBox, owner != nullptr ? owner : this);
    box.SetFrame(this);
    box.SetMessage(text);
    box.SetCaption(caption);
    box.SetStyle(style);
    return static_cast<int32_t>(box.DoModal());
}

/*
 * Shows the about dialog of the administrator and lets the user fetch a newer installer. Opening
 * the dialog fills in the running version and asks the server for an update; the answer is kept in
 * members that decide the text and colour of the update line and whether the download button can
 * be pressed. A click on that button comes in through OnCommand, asks for a folder and reports how
 * the download ended. The banner and the update line are small windows bound to the dialog, which
 * paint themselves.
 */
#include "admin/server/about_dialog.h"

#include <string>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/server/installer_download.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "desktop/ui/browse_for_folder.h"
#include "foundation/files/version_info.h"
#include "platform/ui/dc.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

void CAboutBanner::OnPaint(ui::DC& dc) {
    const QImage banner = ui::Resources::LoadBitmap(IDB_ABOUT_BANNER);
    const ui::Rect client = GetClientRect();
    // White goes down first, so whatever the picture does not cover, or the whole strip when the
    // bitmap cannot be loaded, is still painted.
    dc.FillSolidRect(client, ui::RGB(255, 255, 255));
    if (!banner.isNull()) {
        dc.DrawImage(0, 0, banner);
    }
}

void CAboutUpdateText::SetText(const CBrixString& text, ui::COLORREF colour) {
    text_ = text;
    colour_ = colour;
    // OnPaint draws from the two fields alone, so new values show only after a repaint is asked
    // for.
    Invalidate();
}

void CAboutUpdateText::OnPaint(ui::DC& dc) {
    dc.FillSolidRect(GetClientRect(), ui::GetSysColor(ui::COLOR_BTNFACE));
    // A window with no font of its own uses the dialog's. The font that was selected before is
    // kept so that the last line can put it back into the dc.
    const ui::Font previous = dc.SelectFont(GetFont().IsNull() ? ui::GetDialogFont() : GetFont());
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(colour_);
    dc.TextOut(0, 0, text_);
    dc.SelectFont(previous);
}

CAboutDialog::CAboutDialog(CMainFrame* frame) : CAdminNonResizableDialog(IDD_ABOUT, frame) {
    BindControl(IDC_ABOUT_BANNER, &banner_);
    BindControl(IDC_ABOUT_UPDATE_TEXT, &update_text_);
}

bool CAboutDialog::OnInitDialog() {
    // The base call comes first, as the version text and the update check both write to controls
    // of the dialog.
    const bool result = CAdminNonResizableDialog::OnInitDialog();
    SetDlgItemText(IDC_ABOUT_VERSION, CVersionInfo().GetProductVersion());
    CheckForUpdate();
    return result;
}

void CAboutDialog::CheckForUpdate() {
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr) {
        SetCursorShape(ui::CursorShape::Wait);
        const int32_t status = frame->GetAdminInterface().CheckForUpdate(
            &update_available_, &new_version_, &installer_name_);
        SetCursorShape(ui::CursorShape::Arrow);
        // A nonzero status counts as no update, whatever the call left in update_available_. With
        // no frame the member keeps its initial false, so the button ends up grey in both cases.
        if (status != 0) {
            update_available_ = false;
        }
    }
    if (update_available_) {
        update_text_.SetText(FormatMessageById(IDS_UPDATE_AVAILABLE, new_version_), kUpdateColour);
    } else {
        update_text_.SetText(
            FormatMessageById(IDS_UPDATE_LATEST, CVersionInfo().GetProductVersion()),
            ui::RGB(0, 0, 0));
    }
    GetDlgItem(IDC_ABOUT_DOWNLOAD)->EnableWindow(update_available_);
}

void CAboutDialog::OnDownloadUpdate() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || installer_name_.IsEmpty()) {
        return;
    }
    CBrowseForFolder browser;
    browser.owner_window = this;
    browser.title_string_id = IDS_DOWNLOAD_FOLDER;
    CBrixString target = browser.Browse();
    if (target.IsEmpty()) {
        return;
    }
    // The name comes from the server: one that is not a plain file name
    // could reach outside the chosen folder, so nothing is fetched for it.
    bool downloaded = false;
    if (IsPlainInstallerName(installer_name_)) {
        // With a chosen folder C:\Temp and the name setup.exe, target becomes C:\Temp\setup.exe.
        // The success message later shows this full path.
        target.AddTrailingBackslash();
        target += installer_name_;
        const CBrixString object_path = FormatMessageById(IDS_DOWNLOAD_PATH, installer_name_);
        SetCursorShape(ui::CursorShape::Wait);
        downloaded = DownloadInstallerFile(GetDownloadBaseUrl(), object_path, target);
        SetCursorShape(ui::CursorShape::Arrow);
    }
    // Success is what the download says: an earlier file of that name is
    // kept by a failed download and must not pass for the new one.
    if (downloaded) {
        frame->ShowMessageBox(this, FormatMessageById(IDS_DOWNLOAD_SUCCEEDED, target),
                              ui::MB_ICONINFORMATION);
    } else {
        frame->ShowMessageByIdFormat(this, IDS_DOWNLOAD_FAILED, ui::MB_ICONINFORMATION);
    }
}

void CAboutDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicAbout);
    }
}

// Only a click on the download button is handled here; the base class gets every other command, so
// OK, Cancel and Help keep working.
bool CAboutDialog::OnCommand(int32_t id, int32_t code) {
    if (id == IDC_ABOUT_DOWNLOAD && code == ui::BN_CLICKED) {
        OnDownloadUpdate();
        return true;
    }
    return CAdminNonResizableDialog::OnCommand(id, code);
}

/*
 * Shows the product version and a painted banner, and sends Help to the main frame. The
 * constructor binds the version label, and OnInitDialog then fills it and creates the banner
 * child.
 */
#include "client/shell/about_dialog.h"

#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/main_frame.h"
#include "foundation/files/version_info.h"
#include "platform/ui/dc.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

CAboutDialog::CAboutDialog(CMainFrame* frame)
    : CClientNonResizableDialog(kAboutDialog, frame), frame_(frame) {
    SetFrame(frame);
    BindControl(kAboutVersionLabel, &version_);
}

bool CAboutDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    version_.SetWindowText(CVersionInfo().GetProductVersion());
    // Set before the visible child is created, so that its first paint already has the image.
    banner_.bitmap = ui::Resources::LoadBitmap(kBitmapAboutBanner);
    banner_.CreateEx(this, 0, ui::WS_CHILD | ui::WS_VISIBLE,
                     ui::Rect{0, 0, kBannerWidth, kBannerHeight});
    return result;
}

// A bitmap that failed to load is null and leaves the banner area undrawn.
void CAboutDialog::Banner::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    if (!bitmap.isNull()) {
        dc.DrawImage(0, 0, bitmap, client);
    }
}

void CAboutDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(kHelpTopicAbout);
    }
}

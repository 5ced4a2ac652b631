/*
 * Shows a progress box while a server response is awaited. OnInitDialog posts a ready message,
 * whose handler tells the executor that the dialog is up. UpdateProgress then moves the bar by
 * elapsed time, and RequestClose posts the message that ends the dialog. Cancelling or running out
 * of time only sets cancelled_; neither closes the window.
 */
#include "client/ui/wait_for_server_response_dialog.h"

#include "client/ui/toolkit_messages.h"
#include "client/ui/toolkit_resources.h"
#include "client/ui/wait_for_server_response_executor.h"
#include "platform/ui/resources.h"

CWaitForServerResponseDialog::CWaitForServerResponseDialog(ui::Window* owner)
    : CNonResizableDialog(ui::kWaitDialogTemplate, owner) {
    BindControl(ui::kWaitDialogProgress, &progress_);
    BindControl(ui::IDCANCEL, &cancel_);
    BindControl(ui::kWaitDialogText, &text_);
}

bool CWaitForServerResponseDialog::OnInitDialog() {
    const bool result = CNonResizableDialog::OnInitDialog();
    text_.SetWindowText(ui::Resources::String(ui::kWaitDialogMessage));
    cancel_.EnableWindow(true);
    progress_.SetPos(last_percentage_);
    PostMessage(ui::kMsgWaitDialogReady);
    return result;
}

void CWaitForServerResponseDialog::OnCancel() { cancelled_ = true; }

void CWaitForServerResponseDialog::UpdateProgress(int32_t elapsed_ms) {
    // Multiplied in 64 bits, since elapsed_ms * 100 could overflow 32. Half of kGiveUpMs gives 50.
    const int32_t percentage = static_cast<int32_t>(static_cast<int64_t>(elapsed_ms) * 100 / kGiveUpMs);
    // The bar never moves back, and a repaint is posted only when the whole percentage rises.
    if (percentage > last_percentage_) {
        progress_.SetPos(percentage);
        last_percentage_ = percentage;
        ++progress_updates_;
        PostMessage(ui::kMsgWaitDialogRepaint);
    }
    if (elapsed_ms > kGiveUpMs - 1) {
        cancelled_ = true;
    }
}

bool CWaitForServerResponseDialog::RequestClose() { return PostMessage(ui::kMsgWaitDialogEnd); }

int64_t CWaitForServerResponseDialog::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    switch (message) {
    case ui::kMsgWaitDialogReady:
        if (executor_ != nullptr) {
            executor_->SetDialogReady();
        }
        return 1;
    case ui::kMsgWaitDialogEnd:
        EndDialog(1);
        return 0;
    case ui::kMsgWaitDialogRepaint:
        UpdateWindow();
        return 1;
    default:
        return CNonResizableDialog::OnMessage(message, w, l);
    }
}


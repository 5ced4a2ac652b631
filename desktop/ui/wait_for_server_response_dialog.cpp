/*
 * Shows how long a wait has lasted and records that it was given up, without ending the wait
 * itself. Opening posts a ready message that comes back through OnMessage to the executor, and
 * UpdateProgress then moves the bar. Cancelling and reaching the limit set the same flag, which
 * the waiting code polls. RequestClose posts the message on which the dialog ends.
 */
#include "desktop/ui/wait_for_server_response_dialog.h"

#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/toolkit_resources.h"
#include "desktop/ui/wait_for_server_response_executor.h"
#include "platform/ui/resources.h"

namespace {

WaitDialogResources current_resources = {ui::kWaitDialogTemplate, ui::kWaitDialogProgress,
                                         ui::kWaitDialogText, ui::kWaitDialogMessage};

}  // namespace

void CWaitForServerResponseDialog::SetResources(const WaitDialogResources& resources) {
    // Call before a dialog is constructed: the constructor takes the template and the bar from
    // here and OnInitDialog takes the text later, so a change in between would mix two sets.
    current_resources = resources;
}

const WaitDialogResources& CWaitForServerResponseDialog::GetResources() {
    return current_resources;
}

CWaitForServerResponseDialog::CWaitForServerResponseDialog(ui::Window* owner)
    : CNonResizableDialog(current_resources.template_id, owner) {
    BindControl(current_resources.progress, &progress_);
    BindControl(ui::IDCANCEL, &cancel_);
}

bool CWaitForServerResponseDialog::OnInitDialog() {
    const bool result = CNonResizableDialog::OnInitDialog();
    SetDlgItemText(current_resources.text, ui::Resources::String(current_resources.message));
    cancel_.EnableWindow(true);
    progress_.SetPos(last_percentage_);
    progress_.SetMarquee(without_limit_);
    // Posted, so the executor hears of it only once messages are pumped, after the controls above
    // are set.
    PostMessage(ui::kMsgWaitDialogReady);
    return result;
}

void CWaitForServerResponseDialog::OnCancel() { cancelled_ = true; }

void CWaitForServerResponseDialog::SetWithoutLimit(bool without_limit) {
    without_limit_ = without_limit;
    progress_.SetMarquee(without_limit);
}

void CWaitForServerResponseDialog::UpdateProgress(int32_t elapsed_ms) {
    if (without_limit_) {
        return;
    }
    // The product is taken in 64 bits so that a long wait cannot overflow it. 6000 ms gives 1,
    // 599999 ms gives 99.
    const int32_t percentage = static_cast<int32_t>(static_cast<int64_t>(elapsed_ms) * 100 / kGiveUpMs);
    // Equal or smaller values are dropped, so the bar never moves back.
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


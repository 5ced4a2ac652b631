#pragma once

#include <cstdint>

#include "desktop/ui/non_resizable_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/progress_bar.h"

class CWaitForServerResponseExecutor;

// The numbers of a program's wait dialog: its template, the bar, the text
// field and the string shown in it.
struct WaitDialogResources {
    int32_t template_id;
    int32_t progress;
    int32_t text;
    int32_t message;
};

// "Wait for Server Response": its text (two lines, wrapped within the
// dialog, for the user has to read as far as "Cancel"), a bar that fills
// over ten minutes of waiting and a Cancel button that marks the wait as
// abandoned.
// Cancel, Esc and the close box only set the flag; the waiting code closes
// the dialog. For a wait without a time limit the bar is a busy bar that
// keeps moving, and only the user gives the wait up.
class CWaitForServerResponseDialog : public CNonResizableDialog {
public:
    static constexpr int64_t kGiveUpMs = 600000;

    explicit CWaitForServerResponseDialog(ui::Window* owner);

    // The toolkit's own numbers until a program gives its own at start.
    static void SetResources(const WaitDialogResources& resources);
    static const WaitDialogResources& GetResources();

    // Sets the bar from the time waited; past ten minutes marks the wait
    // cancelled, unless the wait has no limit.
    virtual void UpdateProgress(int32_t elapsed_ms);
    void SetWithoutLimit(bool without_limit);
    bool IsWithoutLimit() const { return without_limit_; }
    // Posts the end request to the dialog.
    virtual bool RequestClose();

    bool IsCancelled() const { return cancelled_; }
    int32_t GetLastPercentage() const { return last_percentage_; }
    // How often the bar was moved (each percentage is set once).
    int32_t GetProgressUpdates() const { return progress_updates_; }
    void SetExecutor(CWaitForServerResponseExecutor* executor) { executor_ = executor; }
    ui::ProgressBar& GetProgressBar() { return progress_; }
    ui::Button& GetCancelButton() { return cancel_; }

    bool OnInitDialog() override;
    void OnCancel() override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    ui::ProgressBar progress_;
    ui::Button cancel_;
    int32_t last_percentage_ = 0;
    CWaitForServerResponseExecutor* executor_ = nullptr;
    bool cancelled_ = false;
    bool without_limit_ = false;
    int32_t progress_updates_ = 0;
};


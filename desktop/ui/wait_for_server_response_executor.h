#pragma once

#include <cstdint>
#include <memory>

class CWaitForServerResponseDialog;
namespace ui {
class Window;
}  // namespace ui

// Owns the wait dialog while a request from the GUI thread waits long for
// its reply. The dialog opens above the innermost modal dialog when one
// runs (its request is the one that waits), else above the owner. The dialog lives on the GUI thread (widgets live on no other):
// it opens without a modal loop of its own, on the wait loop's allow-list,
// and the waiting code keeps it going through Update and IsCancelled, which
// pump the wait loop.
class CWaitForServerResponseExecutor {
public:
    explicit CWaitForServerResponseExecutor(ui::Window* owner);
    virtual ~CWaitForServerResponseExecutor();
    CWaitForServerResponseExecutor(const CWaitForServerResponseExecutor&) = delete;
    CWaitForServerResponseExecutor& operator=(const CWaitForServerResponseExecutor&) = delete;

    // Moves the bar, then pumps; true when it pumped.
    virtual bool Update(int32_t elapsed_ms);
    // The dialog's cancelled flag (false without one), then pumps.
    virtual bool IsCancelled();
    // Closes the dialog; true when there was one.
    virtual bool Stop();

    void SetDialogReady() { dialog_ready_ = true; }
    bool IsDialogReady() const { return dialog_ready_; }
    CWaitForServerResponseDialog* GetDialog() const { return dialog_.get(); }

private:
    bool Pump();

    std::unique_ptr<CWaitForServerResponseDialog> dialog_;
    ui::Window* owner_;
    bool dialog_ready_ = false;
};


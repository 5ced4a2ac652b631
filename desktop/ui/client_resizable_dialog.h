#pragma once

#include <cstdint>

#include "desktop/ui/resizable_dialog.h"

class CApplicationMainFrame;

// The base of the client's resizable dialogs: registered with the main
// frame while open (as CClientNonResizableDialog), showing the client's
// icon, and Enter never closes it: its own OK handling decides, and closes
// it through CloseWithOK, which also brings the main frame back to the
// front.
class CClientResizableDialog : public CResizableDialog {
public:
    // Icon resource 9000, the client's.
    static constexpr int32_t kDialogIcon = 9000;

    // The frame is the owner window. As for every client dialog, the creator
    // also sets it as the dialog's frame (SetFrame) before DoModal.
    CClientResizableDialog(CApplicationMainFrame* frame, int32_t template_id);
    ~CClientResizableDialog() override;

    bool OnInitDialog() override;
    // Does nothing: Enter and a default OK button leave the dialog open.
    void OnOK() override {}
    // Hides, remembers the placement, re-activates the frame, ends with IDOK.
    void CloseWithOK() { CResizableDialog::OnOK(); }
    // Brings the main frame to the front; false without a frame.
    bool ReactivateOwnerFrame() override;

    int32_t GetTemplateId() const { return template_id_; }

private:
    int32_t template_id_;
};

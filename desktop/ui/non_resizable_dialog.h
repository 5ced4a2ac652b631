#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"

class CApplicationMainFrame;

// The base of fixed-size dialogs: its own Tab, Enter, Esc and F1 handling,
// and closing itself when the connection to the server is lost
// (kMsgConnectionLost).
class CNonResizableDialog : public ui::Dialog {
public:
    explicit CNonResizableDialog(int32_t template_id, ui::Window* owner = nullptr)
        : Dialog(template_id, owner) {}

    // Enables Cancel and Close, then posts WM_CLOSE.
    virtual bool OnConnectionLost();
    // Tab, Enter and Esc aimed at a child: the dialog navigation.
    virtual bool HandleDialogKeys(const ui::KeyMessage& key);
    virtual bool FilterKeyMessage(const ui::KeyMessage& key);

    bool PreTranslateKey(const ui::KeyMessage& key) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

    CApplicationMainFrame* GetFrame() const { return frame_; }
    void SetFrame(CApplicationMainFrame* frame) { frame_ = frame; }

private:
    CApplicationMainFrame* frame_ = nullptr;
};

// Enables the Cancel and Close buttons of a dialog when it has them, and
// posts WM_CLOSE to it.
bool CloseForLostConnection(ui::Dialog& dialog);


#pragma once

#include "platform/ui/window.h"

namespace ui {

// A push button, check box, radio button or group box, as the style's kind
// says (BS_*). A click tells the parent OnCommand(id, BN_CLICKED).
class Button : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // BST_CHECKED or BST_UNCHECKED.
    int32_t GetCheck() const;
    void SetCheck(int32_t check);
    bool IsDefault() const;
    void SetDefault(bool on);
    // Clicks the button as the user would (the parent is told).
    void Click();

    void SetWindowText(const CBrixString& text) override;
    CBrixString GetWindowText() const override;
};

}  // namespace ui

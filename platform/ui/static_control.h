#pragma once

#include "platform/ui/window.h"

namespace ui {

// A text label (SS_LEFT, SS_CENTER, SS_RIGHT). "&x" marks show x.
class Static : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;
    void SetWindowText(const CBrixString& text) override;
    CBrixString GetWindowText() const override;

private:
    CBrixString text_;
};

}  // namespace ui

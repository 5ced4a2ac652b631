#pragma once

#include "platform/ui/colour.h"
#include "platform/ui/window.h"

namespace ui {

constexpr int32_t CB_ERR = -1;
// SetFlatFrameColour's value for the style's own frame.
constexpr COLORREF kComboStyleFrame = 0xFFFFFFFF;

// A drop-down list (CBS_DROPDOWNLIST) or an editable one (CBS_DROPDOWN).
// A choice by the user that changes the chosen entry tells the parent
// OnCommand(id, CBN_SELCHANGE); picking the entry already chosen does not.
class ComboBox : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // The new entry's index.
    int32_t AddString(const CBrixString& text);
    int32_t InsertString(int32_t index, const CBrixString& text);
    // The count left, CB_ERR for a bad index.
    int32_t DeleteString(int32_t index);
    void ResetContent();
    int32_t GetCount() const;
    // CB_ERR when nothing is chosen.
    int32_t GetCurSel() const;
    // CB_ERR for a bad index (-1 clears the choice and is accepted).
    int32_t SetCurSel(int32_t index);
    CBrixString GetLBText(int32_t index) const;
    bool SetItemData(int32_t index, int64_t data);
    int64_t GetItemData(int32_t index) const;
    // The first entry equal to text (any case) from start + 1 on; CB_ERR.
    int32_t FindStringExact(int32_t start, const CBrixString& text) const;
    // A flat one-pixel frame in the colour over the style's own frame;
    // kComboStyleFrame gives the style's frame back.
    void SetFlatFrameColour(COLORREF colour);
    CBrixString GetWindowText() const override;
    void SetWindowText(const CBrixString& text) override;
};

}  // namespace ui

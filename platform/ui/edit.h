#pragma once

#include <functional>

#include "platform/ui/window.h"

namespace ui {

// A text field, one line or (ES_MULTILINE) several. Changes of its text tell
// the parent OnCommand(id, EN_CHANGE).
class Edit : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    void SetWindowText(const CBrixString& text) override;
    CBrixString GetWindowText() const override;
    // Character positions; end -1 selects to the end.
    void SetSel(int32_t start, int32_t end);
    void GetSel(int32_t* start, int32_t* end) const;
    void ReplaceSel(const CBrixString& text);
    void SetReadOnly(bool on);
    bool IsReadOnly() const;
    // 0: no limit.
    void SetLimitText(int32_t characters);
    int32_t GetLineCount() const;
    bool IsMultiline() const { return (GetStyle() & ES_MULTILINE) != 0; }
    // One-line fields: text the user types or pastes that the check refuses
    // is not taken (the field keeps what it had); SetWindowText is not
    // checked. An empty check takes everything again.
    void SetInputCheck(std::function<bool(const CBrixString& text)> check);
};

}  // namespace ui

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/ui/tooltip_window.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_timer.h"
#include "platform/ui/window.h"

// One line of read-only text. A text wider than the field is cut and ends
// in "..."; the arrow, Home and End keys scroll it sideways; a double click
// copies it; and while the field has the focus and its text is cut,
// resting the mouse on it for two seconds shows the whole text in a
// tooltip.
class CStaticField : public ui::Window {
public:
    static constexpr int64_t kHoverMs = 2000;
    static constexpr int32_t kTimerPeriodMs = 1000;

    CStaticField();
    ~CStaticField() override;

    virtual void SetDisplayText(const CBrixString& text);
    bool SetFontFrom(const ui::Font* font);

    // The text as shown: line breaks as blanks, runs of blanks as one.
    CBrixString GetNormalisedText() const;
    // The text shown now, and whether it was cut to fit.
    CBrixString GetDisplayText() const;
    bool IsCut() const;
    int32_t GetFirstShown() const { return first_shown_; }
    CTooltipWindow* GetTooltip() const { return tooltip_.get(); }
    bool IsHoverTimerEnabled() const { return hover_timer_.IsEnabled(); }
    // One tick of the hover timer: posts kMsgHoverRested once the cursor
    // has rested at one point for two seconds.
    void OnHoverTick();

    bool CreateControl(ui::Window* parent, int32_t id, uint32_t style, const ui::Rect& rect,
                       const CBrixString& text) override;
    void SetWindowText(const CBrixString& text) override { SetDisplayText(text); }
    CBrixString GetWindowText() const override { return text_; }
    // The text as it shows (cut, scrolled), for those who read the screen
    // without its pixels.
    std::vector<ui::ShownPart> GetShownParts() const override;
    void OnPaint(ui::DC& dc) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnSetFocus(ui::Window* old_focus) override;
    void OnKillFocus(ui::Window* new_focus) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnRButtonUp(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

    ui::COLORREF background_colour = ui::GetSysColor(ui::COLOR_BTNFACE);
    ui::COLORREF focus_background_colour = ui::RGB(220, 220, 230);
    ui::COLORREF text_colour = ui::RGB(0, 0, 0);

private:
    const ui::Font& MeasuringFont() const;
    CBrixString MakeDisplayText(bool* cut) const;
    bool Fits(const CBrixString& text) const;
    int32_t MaxScroll(const CBrixString& normalised) const;
    void EnsureTooltip();
    void ResetHover();
    void RestartTracking();

    CBrixString text_;
    int32_t first_shown_ = 0;
    ui::Font font_;
    std::unique_ptr<CTooltipWindow> tooltip_;
    ui::UiTimer hover_timer_;
    ui::Point last_cursor_;
    int64_t tracking_start_ = 0;
    bool tracking_ = false;
    ui::Point last_hover_point_;
};

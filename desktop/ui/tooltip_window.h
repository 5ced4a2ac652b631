#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_timer.h"
#include "platform/ui/window.h"

// The client's multi-line tooltip: a frameless pop-up with a few lines of
// text on a white-to-lavender gradient inside a grey rounded frame, placed
// beside or above a point, fading in and out.
class CTooltipWindow : public ui::Window {
public:
    static constexpr int32_t kLineLimit = 60;
    static constexpr int32_t kPieceLength = 61;
    static constexpr int32_t kSpacerHeight = 11;

    CTooltipWindow();
    ~CTooltipWindow() override;

    virtual bool Create();
    virtual int32_t GetWindowWidth(int32_t text_width) { return text_width + 10; }

    // A text of up to 60 characters is one line; a longer one is cut into
    // lines of 61. An empty text is a spacer line.
    bool AddText(CBrixString text);
    void ClearText() { lines_.clear(); }
    // Places the tooltip with its top-left (or, above, its bottom-left)
    // corner at the screen point and shows it.
    bool ShowAt(ui::Point point, bool above);
    bool Show(bool show);
    // 10 to 99 percent; other values are ignored.
    void SetAlpha(int32_t percent);

    int32_t GetLineCount() const { return static_cast<int32_t>(lines_.size()); }
    const CBrixString& GetLine(int32_t index) const { return lines_[static_cast<size_t>(index)]; }
    bool IsShown() const { return visible_; }
    bool IsFading() const { return fade_timer_.IsEnabled(); }
    // The font the lines are measured and drawn in.
    ui::Font MakeFont() const;

    void OnPaint(ui::DC& dc) override;

    ui::Window* owner = nullptr;
    ui::COLORREF text_colour = ui::GetSysColor(ui::COLOR_INFOTEXT);
    bool fade = true;
    int32_t fade_duration_ms = 300;

private:
    void StartFade(bool in);
    void FadeStep();

    std::vector<CBrixString> lines_;
    ui::Point last_point_;
    bool visible_ = false;
    ui::UiTimer fade_timer_;
    bool fading_in_ = true;
    int64_t fade_start_ = 0;
};

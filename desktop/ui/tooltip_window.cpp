/*
 * Measures, places, paints and fades a multi-line pop-up. The caller sets owner, calls Create,
 * adds lines and then calls ShowAt, which sizes the window from the same font and spacing that
 * OnPaint uses. Show records the wanted state in visible_ at once, while the timer moves the
 * opacity towards it, so a tooltip that is fading out already counts as hidden.
 */
#include "desktop/ui/tooltip_window.h"

#include <algorithm>

#include "desktop/ui/colour_palettes.h"
#include "desktop/ui/rounded_frame.h"
#include "foundation/time/file_time.h"
#include "platform/ui/popup_window.h"
#include "platform/ui/text.h"

namespace {

constexpr ui::COLORREF kFrameColour = ui::RGB(118, 118, 118);
constexpr ui::COLORREF kGradientEnd = ui::RGB(229, 228, 240);
constexpr ui::COLORREF kWhite = ui::RGB(255, 255, 255);

bool LineHasNonAscii(const CBrixString& text) {
    CBrixString wide(text);
    for (const char16_t* c = wide.GetWide(); *c != 0; ++c) {
        if (*c > 0x7F) return true;
    }
    return false;
}

}  // namespace

CTooltipWindow::CTooltipWindow() {
    fade_timer_.SetCallback([this] { FadeStep(); });
}

// The timer's callback uses this object, so it is stopped before the members go away.
CTooltipWindow::~CTooltipWindow() { fade_timer_.Enable(false); }

bool CTooltipWindow::Create() {
    if (owner == nullptr || !owner->IsWindow()) {
        return false;
    }
    // One pixel is a placeholder; ShowAt gives the window its real size.
    if (!CreateEx(nullptr, 0, 0, ui::Rect{0, 0, 1, 1}) || !ui::MakePopupWindow(this, owner)) {
        return false;
    }
    // A tooltip left over a window that a picker or dialog covered, or that
    // closed, would stay until the pointer came back to its control.
    ui::WatchOwnerWindow(this, owner, [this] {
        // During a fade-out visible_ is already false; without this test another owner event would
        // start the fade over.
        if (visible_)
            Show(false);
    });
    SetAlpha(99);
    Show(false);
    return true;
}

bool CTooltipWindow::AddText(CBrixString text) {
    const int32_t length = text.GetLength();
    if (length <= kLineLimit) {
        lines_.push_back(text);
        return true;
    }
    // Mid takes the index of the last character, hence the -1. A text of 130 characters gives 0 to
    // 60, 61 to 121 and 122 to 129.
    for (int32_t start = 0; start < length; start += kPieceLength) {
        lines_.push_back(text.Mid(start, std::min(start + kPieceLength, length) - 1));
    }
    return true;
}

void CTooltipWindow::SetAlpha(int32_t percent) {
    if (percent >= 10 && percent <= 99) {
        // Scales to the 0 to 255 range: 99 percent becomes 252 and 10 percent 25.
        ui::SetWindowAlpha(this, percent * 255 / 100);
    }
}

ui::Font CTooltipWindow::MakeFont() const {
    // One line with a character above 0x7F switches the font for the whole tooltip, so the lines
    // share one height.
    const bool wide = std::any_of(lines_.begin(), lines_.end(), LineHasNonAscii);
    ui::LogFont description;
    description.height = -11;
    description.weight = 500;
    description.face = CBrixString(wide ? "MS Mincho" : "Tahoma");
    ui::Font font;
    font.Create(description);
    return font;
}

bool CTooltipWindow::ShowAt(ui::Point point, bool above) {
    if (!IsWindow()) {
        return false;
    }
    // The same point again means a repaint without measuring, so changed lines do not resize a
    // tooltip that stays where it is.
    if (point == last_point_) {
        if (visible_) {
            Invalidate(false);
            UpdateWindow();
        }
        return true;
    }
    last_point_ = point;
    const ui::Font font = MakeFont();
    int32_t widest = 0;
    int32_t total = 0;
    for (const CBrixString& line : lines_) {
        if (line.IsEmpty()) {
            total += kSpacerHeight;
            continue;
        }
        widest = std::max(widest, font.GetTextWidth(ui::ToQString(line)));
        total += font.GetMetrics().height;
    }
    const int32_t width = GetWindowWidth(widest);
    // Allows 5 pixels above and below the text. Two 13-pixel lines with a spacer between them need
    // 37, so the window is 47 high.
    const int32_t height = total + 10;
    MoveWindow(point.x, above ? point.y - height : point.y, width, height, false);
    // A tool tip window floats on top by itself; raising it through the
    // layer would activate it and take the focus from its owner.
    Show(true);
    return true;
}

bool CTooltipWindow::Show(bool show) {
    if (!IsWindow()) {
        return false;
    }
    if (show) {
        // Read before visible_ changes: a tooltip that moves from one point to another while shown
        // does not fade in again.
        const bool was_hidden = !visible_;
        ShowWindow(ui::SW_SHOWNA);
        visible_ = true;
        if (fade && was_hidden) {
            StartFade(true);
        }
        return true;
    }
    visible_ = false;
    // Without this reset, ShowAt for the point just left would take its early return and leave the
    // tooltip hidden.
    last_point_ = ui::Point{};
    if (fade && IsWindowVisible()) {
        StartFade(false);  // hides the window when done
    } else {
        // Stops a fade still under way, which would otherwise go on changing the opacity.
        fade_timer_.Enable(false);
        ShowWindow(ui::SW_HIDE);
    }
    return true;
}

// The fade runs on a timer rather than in a blocking loop, so the window
// keeps painting and the user keeps working while it fades.
void CTooltipWindow::StartFade(bool in) {
    fading_in_ = in;
    fade_start_ = GetCurrentFileTime();
    // There are 89 percent steps between 10 and 99, so 300 ms gives a tick every 3 ms; durations
    // under 89 ms would give 0 and are raised to 1.
    fade_timer_.SetInterval(std::max(fade_duration_ms / 89, 1));
    fade_timer_.Enable(true);
}

void CTooltipWindow::FadeStep() {
    // Progress comes from the clock, not from counting ticks, so late ticks skip steps instead of
    // stretching the fade. After 150 of 300 ms the step is 44: 54 percent fading in, 55 fading
    // out.
    const int64_t elapsed = MillisecondsBetween(fade_start_, GetCurrentFileTime());
    if (elapsed < fade_duration_ms && fade_duration_ms > 0) {
        const int32_t step = static_cast<int32_t>(elapsed * 89 / fade_duration_ms);
        SetAlpha(fading_in_ ? 10 + step : 99 - step);
        return;
    }
    // The last tick sets the exact end value. A duration of 0 arrives here on its first tick,
    // before any division by it.
    fade_timer_.Enable(false);
    SetAlpha(fading_in_ ? 99 : 10);
    if (!fading_in_) {
        ShowWindow(ui::SW_HIDE);
    }
}

void CTooltipWindow::OnPaint(ui::DC& dc) {
    if (lines_.empty() || owner == nullptr) {
        return;
    }
    const ui::Rect client = GetClientRect();
    const int32_t n = client.Height();
    double red = 0;
    double green = 0;
    double blue = 0;
    ComputeGradientSteps(n, kWhite, kGradientEnd, &red, &green, &blue);
    for (int32_t row = 0; row < n; ++row) {
        dc.FillSolidRect(0, row, client.Width(), 1,
                         GradientColourAt(n, kWhite, kGradientEnd, row, red, green, blue));
    }
    DrawRoundedFrame(&dc, client, kFrameColour, false);
    // The corners outside the arcs.
    const int32_t r = client.right - 1;
    const int32_t b = client.bottom - 1;
    const ui::Point corners[4][3] = {{{0, 0}, {1, 0}, {0, 1}},
                                     {{r, 0}, {r - 1, 0}, {r, 1}},
                                     {{0, b}, {1, b}, {0, b - 1}},
                                     {{r, b}, {r - 1, b}, {r, b - 1}}};
    for (const auto& corner : corners) {
        for (const ui::Point& p : corner) dc.SetPixel(p.x, p.y, kWhite);
    }
    // With the three pixels per corner above, these whiten the third pixel along both edges, such
    // as (2, 0) and (0, 2) at the top left. Indices 0 and 1 are the top corners; even ones are on
    // the left.
    const int32_t far_x[4] = {2, r - 2, 2, r - 2};
    const int32_t far_y[4] = {2, 2, b - 2, b - 2};
    for (int i = 0; i < 4; ++i) {
        dc.SetPixel(far_x[i], i < 2 ? 0 : b, kWhite);
        dc.SetPixel(i % 2 == 0 ? 0 : r, far_y[i], kWhite);
    }
    const ui::Font font = MakeFont();
    dc.SelectFont(font);
    dc.SetBkMode(ui::TRANSPARENT);
    dc.SetTextColor(text_colour);
    // Starts at the upper margin and advances as ShowAt counted, so the last line ends 5 pixels
    // above the bottom edge.
    int32_t y = 5;
    for (const CBrixString& line : lines_) {
        if (line.IsEmpty()) {
            y += kSpacerHeight;
            continue;
        }
        dc.TextOut(5, y, line);
        y += font.GetMetrics().height;
    }
}

/*
 * Keeps one memory device context and draws a plain or graded background and edge shading into it.
 * Create takes its size from the bound window and hands over to CreateForRect, which replaces
 * whatever buffer was there. GetDC and BlendShadowRect make a missing buffer on demand, while
 * FillGradient needs one to exist already and otherwise returns false.
 */
#include "desktop/ui/off_screen_device_context.h"

#include <algorithm>
#include <cmath>

bool COffScreenDeviceContext::Create() {
    // Released before the window is checked, so a failed Create leaves no buffer of an earlier
    // size behind.
    Release();
    if (bound_window == nullptr || !bound_window->IsWindow()) {
        return false;
    }
    return CreateForRect(bound_window->GetClientRect());
}

bool COffScreenDeviceContext::CreateForRect(const ui::Rect& rect) {
    Release();
    // Stored before the buffer is made, so GetBufferRect gives the requested rectangle even when
    // creation fails.
    buffer_rect_ = rect;
    auto dc = std::make_unique<ui::MemoryDC>();
    // An empty rectangle still gets a buffer of 1 by 1. The new context stays local until it is
    // usable, so dc_ is not set to one that failed.
    if (!dc->Create(std::max(rect.Width(), 1), std::max(rect.Height(), 1))) {
        return false;
    }
    dc_ = std::move(dc);
    return true;
}

ui::MemoryDC* COffScreenDeviceContext::GetDC() {
    if (!HasDC() && !Create()) {
        return nullptr;
    }
    return dc_.get();
}

bool COffScreenDeviceContext::Release() {
    if (!dc_) {
        return false;
    }
    dc_.reset();
    return true;
}

bool COffScreenDeviceContext::FillGradient(bool gradient) {
    if (!HasDC()) {
        return false;
    }
    const ui::Size size = dc_->GetSize();
    if (!gradient) {
        dc_->SelectPen(ui::Pen{ui::PS_SOLID, 1, background_colour});
        dc_->SelectBrush(ui::Brush::Solid(background_colour));
        return dc_->Rectangle(0, 0, size.cx, size.cy);
    }
    // The height is the divisor of step below.
    if (size.cy < 1) {
        return false;
    }
    const int32_t red = ui::GetRValue(background_colour);
    const int32_t green = ui::GetGValue(background_colour);
    const int32_t blue = ui::GetBValue(background_colour);
    // The darkest channel sets the pace and the others stop at 255. Background (200, 220, 240)
    // over 55 rows gives a step of 1: row 10 is (210, 230, 250), row 20 is (220, 240, 255), and
    // the last row, 54, is (254, 255, 255).
    const double step = (255.0 - std::min({red, green, blue})) / size.cy;
    bool drawn = false;
    for (int32_t i = 0; i < size.cy; ++i) {
        const int32_t add = static_cast<int32_t>(std::floor(i * step));
        const ui::COLORREF colour =
            ui::RGB(static_cast<uint8_t>(std::min(red + add, 255)),
                    static_cast<uint8_t>(std::min(green + add, 255)),
                    static_cast<uint8_t>(std::min(blue + add, 255)));
        dc_->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
        dc_->MoveTo(0, i);
        // LineTo stands first because || would skip the drawing once drawn is true.
        drawn = dc_->LineTo(size.cx, i) || drawn;
    }
    return drawn;
}

bool COffScreenDeviceContext::BlendShadowRect(const ui::Rect& rect, ui::COLORREF colour,
                                              int32_t opacity_percent, int32_t colour_step,
                                              int32_t band_count, bool clip_corners) {
    if (GetDC() == nullptr) {
        return false;
    }
    const int32_t width = rect.Width();
    const int32_t height = rect.Height();
    if (width < 1 || height < 1) {
        return false;
    }
    QImage shade(width, height, QImage::Format_ARGB32);
    shade.fill(Qt::white);
    // Percent to a byte, rounded down: 50 gives 127.
    const auto alpha = static_cast<uint32_t>(std::floor(opacity_percent / 100.0 * 255.0)) & 0xFF;
    for (int32_t i = 0; i < band_count; ++i) {
        // Each channel wraps at 256.
        const uint32_t add = static_cast<uint32_t>(colour_step * i);
        const uint32_t r = (ui::GetRValue(colour) + add) & 0xFF;
        const uint32_t g = (ui::GetGValue(colour) + add) & 0xFF;
        const uint32_t b = (ui::GetBValue(colour) + add) & 0xFF;
        const uint32_t pixel = (alpha << 24) | (r << 16) | (g << 8) | b;
        // Bands run inwards to outwards: with width 100 and 5 bands they fill columns 95 to 99.
        // Where a column and a row cross, the later band wins, which makes nested right angles in
        // the corner. Bands that do not fit give negative positions and are skipped.
        const int32_t column = width - band_count + i;
        const int32_t row = height - band_count + i;
        if (column >= 0 && column < width) {
            for (int32_t y = 0; y < height; ++y) shade.setPixel(column, y, pixel);
        }
        if (row >= 0 && row < height) {
            for (int32_t x = 0; x < width; ++x) shade.setPixel(x, row, pixel);
        }
    }
    if (clip_corners) {
        const uint32_t white = 0xFFFFFFFFu;
        auto keep = [&](int32_t x, int32_t y) {
            if (x >= 0 && y >= 0 && x < width && y < height) shade.setPixel(x, y, white);
        };
        const int32_t xs[2] = {0, width - 1};
        const int32_t ys[2] = {0, height - 1};
        for (int32_t cx : xs) {
            for (int32_t cy : ys) {
                const int32_t dx = cx == 0 ? 1 : -1;
                const int32_t dy = cy == 0 ? 1 : -1;
                // Three pixels along both edges from each corner turn white; at width 100 these
                // are x 0 to 2 and 99 down to 97. The bounds check in keep covers images smaller
                // than that.
                for (int32_t k = 0; k < 3; ++k) {
                    keep(cx + dx * k, cy);
                    keep(cx, cy + dy * k);
                }
            }
        }
    }
    return dc_->AlphaBlend(ui::Rect{rect.left, rect.top, rect.left + width, rect.top + height},
                           shade, ui::Rect{0, 0, width, height}, static_cast<uint8_t>(alpha));
}

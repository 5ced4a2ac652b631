#pragma once

#include <memory>

#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"
#include "platform/ui/window.h"

// An off-screen buffer that mirrors a window's client area (or a given
// rectangle): a control paints into it and copies it to the window in one
// step. The owner sets the bound window and the background colour before
// Create and FillGradient.
class COffScreenDeviceContext {
public:
    COffScreenDeviceContext() = default;
    virtual ~COffScreenDeviceContext() = default;
    COffScreenDeviceContext(const COffScreenDeviceContext&) = delete;
    COffScreenDeviceContext& operator=(const COffScreenDeviceContext&) = delete;

    // Releases any buffer; false without a bound window. The buffer gets
    // the bound window's client size.
    bool Create();
    // As Create, for the rectangle's size; the rectangle is remembered.
    bool CreateForRect(const ui::Rect& rect);
    // Creates the buffer first when there is none; null when it cannot.
    ui::MemoryDC* GetDC();
    bool HasDC() const { return dc_ != nullptr && dc_->HasDC(); }
    // False when there was no buffer.
    bool Release();
    // Fills the whole buffer in the background colour, or (gradient) from
    // the background colour at the top towards white at the bottom.
    bool FillGradient(bool gradient);
    // A translucent shading along the right and bottom edges of rect.
    bool BlendShadowRect(const ui::Rect& rect, ui::COLORREF colour, int32_t opacity_percent,
                         int32_t colour_step, int32_t band_count, bool clip_corners);
    const ui::Rect& GetBufferRect() const { return buffer_rect_; }

    ui::Window* bound_window = nullptr;
    ui::COLORREF background_colour = ui::RGB(255, 255, 255);

private:
    std::unique_ptr<ui::MemoryDC> dc_;
    ui::Rect buffer_rect_;
};

/*
 * Draws a gradient band with a centred title above the roadmap's item grid and keeps the grid
 * below that band. Create prepares the title font and the grid's control, and Layout places the
 * grid at creation and after each size change. OnPaint composes the band in an off-screen buffer
 * and copies it to the window in one step, taking the title from the grid itself.
 */
#include "client/planning/roadmap_page.h"

#include <algorithm>

#include "desktop/ui/colour_palettes.h"
#include "desktop/ui/ui_utilities.h"

namespace {

constexpr int32_t kPageControlId = 100;

}  // namespace

CManageProductRoadmapItemDisplayContainer::CManageProductRoadmapItemDisplayContainer() {
    SetBorder(false);
}

bool CManageProductRoadmapItemDisplayContainer::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    ui::LogFont title;
    if (const ui::Font* font = OnGetFont()) {
        title = font->GetLogFont();
    }
    // Starts from the control's own font, so the title differs from it only in height and
    // smoothing.
    title.height = kTitleFontHeight;
    title.quality = ui::CLEARTYPE_QUALITY;
    title_font_.Create(title);
    if (!control_.Create(this, kPageControlId)) {
        return false;
    }
    Layout();
    return true;
}

void CManageProductRoadmapItemDisplayContainer::Layout() {
    if (!control_.IsWindow()) {
        return;
    }
    ui::Rect below = GetContentRect();
    // The band never reaches past the content: with content from 0 to 30, top becomes min(40, 30)
    // = 30, the rectangle is empty, and the grid gets the whole content instead.
    below.top = std::min(below.top + kBandHeight, below.bottom);
    control_.MoveWindow(below.IsEmpty() ? GetContentRect() : below);
}

void CManageProductRoadmapItemDisplayContainer::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    Layout();
}

void CManageProductRoadmapItemDisplayContainer::OnPaint(ui::DC& dc) {
    if (!IsWindow()) {
        return;
    }
    const ui::Rect content = GetContentRect();
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    buffer->background_colour = GetBackgroundColour();
    if (buffer->Create()) {
        buffer->FillGradient(false);
        ui::MemoryDC* memory = buffer->GetDC();
        const int32_t width = content.Width();
        double red = 0, green = 0, blue = 0;
        ComputeGradientSteps(kBandHeight, kBandTop, kBandBottom, &red, &green, &blue);
        for (int32_t row = 0; row < kBandHeight; ++row) {
            DrawHorizontalLine(memory, 0, row,
                               width, GradientColourAt(kBandHeight, kBandTop, kBandBottom, row, red,
                                                       green, blue));
        }
        DrawHorizontalLine(memory, 0, kBandHeight - 1, width, kBandRule);
        const CBrixString title = control_.GetGrid().GetPDFTitle();
        if (!title.IsEmpty() && !title_font_.IsNull()) {
            const ui::Font old = memory->SelectFont(title_font_);
            memory->SetBkMode(ui::TRANSPARENT);
            const ui::Size size = memory->GetTextExtent(title);
            // Centred across, and 5 pixels above the middle: a text 20 pixels high starts at row
            // 20 - 10 - 5 = 5.
            memory->TextOut((width - size.cx) / 2, kBandHeight / 2 - size.cy / 2 - 5, title);
            memory->SelectFont(old);
        }
        dc.BitBlt(0, content.top, width, content.Height(), *memory, 0, 0);
    }
    buffer->Release();
}

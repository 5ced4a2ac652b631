/*
 * A page that holds its item grid control by value and paints a title band above it; Create builds
 * the font and the grid, and Layout fits the grid under the band.
 */
#pragma once

#include <cstdint>

#include "client/planning/roadmap_item_control.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/client_native_display_control.h"
#include "platform/ui/font.h"

// One roadmap tab's page: a 40-pixel title band naming what the grid
// below it lists ("Targeted Items for P1 2.0").
class CManageProductRoadmapItemDisplayContainer : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kBandHeight = 40;
    static constexpr int32_t kTitleFontHeight = 20;
    static constexpr ui::COLORREF kBandTop = ui::RGB(254, 254, 254);
    static constexpr ui::COLORREF kBandBottom = ui::RGB(238, 238, 244);
    // Drawn over the gradient's last row, row 39, as the line between band and grid.
    static constexpr ui::COLORREF kBandRule = ui::RGB(169, 177, 184);

    CManageProductRoadmapItemDisplayContainer();
    void SetMainFrame(CMainFrame* frame) {
        SetOwnerFrame(frame);
        control_.SetMainFrame(frame);
    }
    bool Create(ui::Window* parent, int32_t id) override;
    CManageProductRoadmapItemDisplayControl& GetControl() { return control_; }
    void Layout();

    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

private:
    CManageProductRoadmapItemDisplayControl control_;
    // Null until Create; OnPaint leaves the title out while it is null.
    ui::Font title_font_;
};

#pragma once

#include <cstdint>
#include <functional>

#include "client/planning/roadmap_item_display.h"
#include "desktop/ui/client_native_display_control.h"

class CClientDataProductRelease;
class CMainFrame;

// One roadmap tab's item grid with its tool bar: Edit, Toggle
// Subcomponents, Publish to PDF and Help.
class CManageProductRoadmapItemDisplayControl : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kGridId = 100;

    CManageProductRoadmapItemDisplayControl();

    void SetMainFrame(CMainFrame* frame);
    void SetMode(int32_t mode) { grid_.SetMode(mode); }
    // Told whenever the grid's rows change (the tab strip's totals).
    void SetOnRowsChanged(std::function<void()> changed) { on_rows_changed_ = std::move(changed); }
    bool Create(ui::Window* parent, int32_t id) override;
    // The page places the control below its title band.
    bool LayoutInParent() override { return false; }

    bool ShowReleaseItems(const CClientDataProductRelease* release);
    bool ClearItems();
    CManageProductRoadmapItemDisplay& GetGrid() { return grid_; }

    // ---- Commands ----
    void OnEditItem();
    void OnToggleSubcomponents();
    bool OnPublish();
    void ShowContextMenuAtCursor();
    void UpdateToolBar();
    bool IsCommandEnabled(int32_t command);

    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

private:
    void RowsChanged();

    CMainFrame* frame_ = nullptr;
    CManageProductRoadmapItemDisplay grid_;
    std::function<void()> on_rows_changed_;
};

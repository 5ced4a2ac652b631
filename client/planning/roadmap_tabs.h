#pragma once

#include <cstdint>

#include "client/planning/roadmap_page.h"
#include "desktop/ui/tab_control.h"

class CClientDataProductRelease;
class CMainFrame;

// The roadmap's right pane: "Targeted for Release" and "Assigned to
// Release", each a page with its item grid. Choosing a release loads both;
// the current tab's totals go into the frame's second status pane.
class CManageProductItemRoadmapDisplay : public CTabControl {
public:
    static constexpr int32_t kTargetedTab = 0;
    static constexpr int32_t kAssignedTab = 1;

    CManageProductItemRoadmapDisplay();
    void SetMainFrame(CMainFrame* frame);
    bool Create(ui::Window* parent, const ui::Rect& rect);

    bool ShowReleaseItems(const CClientDataProductRelease* release);
    bool ClearReleaseItems();
    CManageProductRoadmapItemDisplayContainer& GetPage(int32_t tab) { return pages_[tab]; }
    CManageProductRoadmapItemDisplayControl& GetItems(int32_t tab) {
        return pages_[tab].GetControl();
    }
    void ShowCurrentTotals();

    void OnTabSelected(CTabControlTab* tab) override;

private:
    CMainFrame* frame_ = nullptr;
    CManageProductRoadmapItemDisplayContainer pages_[2];
};

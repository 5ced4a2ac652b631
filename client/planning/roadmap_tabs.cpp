/*
 * Runs the two item tabs as one: both grids load or clear together, while only the current tab's
 * totals are shown. A tab's id is also its index in pages_, which links the tab control to the
 * page and its grid. Totals are refreshed after a release loads, when another tab is chosen and
 * when the current grid's rows change.
 */
#include "client/planning/roadmap_tabs.h"

#include "client/resources/planning_resource_ids.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

CManageProductItemRoadmapDisplay::CManageProductItemRoadmapDisplay() {
    GetItems(kTargetedTab).SetMode(CManageProductRoadmapItemDisplay::kTargeted);
    GetItems(kAssignedTab).SetMode(CManageProductRoadmapItemDisplay::kAssigned);
    for (int32_t tab : {kTargetedTab, kAssignedTab}) {
        GetItems(tab).SetOnRowsChanged([this, tab] {
            // A hidden grid's change must not overwrite the visible tab's totals; its page is
            // still repainted.
            if (GetCurrentTab() != nullptr && GetCurrentTab()->GetId() == tab) {
                ShowCurrentTotals();
            }
            pages_[tab].Invalidate();
        });
    }
}

void CManageProductItemRoadmapDisplay::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    for (auto& page : pages_) {
        page.SetMainFrame(frame);
    }
}

bool CManageProductItemRoadmapDisplay::Create(ui::Window* parent, const ui::Rect& rect) {
    if (!CreateDefault(parent, rect)) {
        return false;
    }
    const struct {
        int32_t tab;
        int32_t caption;
    } tabs[] = {{kTargetedTab, kStringRoadmapTargetedTab}, {kAssignedTab, kStringRoadmapAssignedTab}};
    for (const auto& t : tabs) {
        // The window ids are 100 and 101, the tab ids 0 and 1.
        if (!pages_[t.tab].Create(this, 100 + t.tab) ||
            !AddTab(&pages_[t.tab], ui::Resources::String(t.caption), t.tab)) {
            return false;
        }
    }
    SelectTab(kTargetedTab);
    return true;
}

bool CManageProductItemRoadmapDisplay::ShowReleaseItems(const CClientDataProductRelease* release) {
    bool any = false;
    for (int32_t tab : {kTargetedTab, kAssignedTab}) {
        // The call stands before any, so the second grid loads even when the first found items.
        any = GetItems(tab).ShowReleaseItems(release) || any;
    }
    ShowCurrentTotals();
    return any;
}

bool CManageProductItemRoadmapDisplay::ClearReleaseItems() {
    for (int32_t tab : {kTargetedTab, kAssignedTab}) {
        GetItems(tab).ClearItems();
    }
    return true;
}

void CManageProductItemRoadmapDisplay::ShowCurrentTotals() {
    if (CTabControlTab* tab = GetCurrentTab()) {
        GetItems(tab->GetId()).GetGrid().UpdateTotalsText();
    }
}

void CManageProductItemRoadmapDisplay::OnTabSelected(CTabControlTab*) { ShowCurrentTotals(); }

#pragma once

#include <cstdint>

#include "client/planning/release_list_display.h"
#include "client/planning/release_records.h"
#include "client/planning/roadmap_tabs.h"
#include "client/shell/main_display_panel.h"
#include "client/ui/client_native_display_control.h"
#include "client/ui/splitter_window.h"

class CManageProductRoadmapPanel;

// The roadmap's release list: the release list of the product definitions
// panel with every row under image 1 of its own bitmap.
class CManageProductRoadmapDisplay : public CManageProductDefDisplay {
public:
    CManageProductRoadmapDisplay();
    bool LoadImages() override;
};

// The roadmap's left pane: every active release, single selection, no
// tool bar and no commands. Choosing a row shows its items on the right.
class CManageProductRoadmapControl : public CClientNativeDisplayControl, public CReleaseListOwner {
public:
    CManageProductRoadmapControl();
    ~CManageProductRoadmapControl() override;

    void SetMainFrame(CMainFrame* frame);
    void SetPanel(CManageProductRoadmapPanel* panel) { panel_ = panel; }
    CManageProductRoadmapDisplay& GetDisplay() { return list_; }
    bool CreateIn(ui::Window* parent, int32_t id);
    bool LayoutInParent() override { return false; }

    bool LoadReleases() override;
    bool RebuildList();
    CClientDataProductRelease* FindRelease(int64_t release_id) override;
    void OnReleaseSelectionChanged() override;
    void OnReleaseDoubleClicked() override { OnReleaseSelectionChanged(); }
    void OnReleaseRightClicked() override { Invalidate(); }
    void DeleteSelectedRelease() override {}

    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnClose() override;

private:
    void DeleteAllRecords();

    CMainFrame* frame_ = nullptr;
    CManageProductRoadmapPanel* panel_ = nullptr;
    CManageProductRoadmapDisplay list_;
    ReleaseRecords records_;
};

// The product roadmap panel (24102): the releases on the left, their
// targeted and assigned items on the right.
class CManageProductRoadmapPanel : public CMainDisplayPanel {
public:
    static constexpr int32_t kSplitterId = 270;
    static constexpr int32_t kLeftMinimum = 250;
    static constexpr int32_t kRightMinimum = 350;

    CManageProductRoadmapPanel();

    bool Create(ui::Window* parent, int32_t id) override;
    CManageProductRoadmapControl& GetReleaseList() { return control_; }
    CManageProductItemRoadmapDisplay& GetItemTabs() { return tabs_; }
    bool ShowReleaseItems(const CClientDataProductRelease* release);
    bool ClearReleaseItems() { return tabs_.ClearReleaseItems(); }

    void SaveSettings() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    void Layout();

    CManageProductRoadmapControl control_;
    CManageProductItemRoadmapDisplay tabs_;
    CSplitterWindow splitter_;
};

#pragma once

#include <cstdint>

#include "client/planning/release_list_display.h"
#include "client/planning/release_records.h"
#include "client/planning/roadmap_tabs.h"
#include "client/planning/split_release_panel.h"
#include "desktop/ui/client_native_display_control.h"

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
class CManageProductRoadmapPanel : public CSplitReleasePanel {
public:
    CManageProductRoadmapPanel();

    bool Create(ui::Window* parent, int32_t id) override;
    CManageProductRoadmapControl& GetReleaseList() { return control_; }
    CManageProductItemRoadmapDisplay& GetItemTabs() { return tabs_; }
    bool ShowReleaseItems(const CClientDataProductRelease* release);
    bool ClearReleaseItems() { return tabs_.ClearReleaseItems(); }

protected:
    ui::Window& GetLeftPane() override { return control_; }
    ui::Window& GetRightPane() override { return tabs_; }
    bool GetStoredPaneSize(CClientOptions& options, int32_t* right_width, int32_t* height) override;
    bool StorePaneSize(CClientOptions& options, int32_t right_width, int32_t height) override;
    int32_t GetHelpTopic() const override;

private:
    CManageProductRoadmapControl control_;
    CManageProductItemRoadmapDisplay tabs_;
};

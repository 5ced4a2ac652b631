#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "client/planning/product_definition_editor.h"
#include "client/planning/release_list_display.h"
#include "client/planning/split_release_panel.h"
#include "client/resources/planning_resource_ids.h"
#include "client_protocol/client_catalogue_records.h"
#include "desktop/ui/client_native_display_control.h"

class CManageProductDefinitionPanel;

// The release list with its tool bar and commands: it owns the release
// records it shows (every release of every product of the frame's cache,
// the inactive ones only while Show Inactive is on), changes the server
// first and then its rows.
class CManageProductDefinitionControl : public CClientNativeDisplayControl,
                                        public CReleaseListOwner {
public:
    CManageProductDefinitionControl();
    ~CManageProductDefinitionControl() override;

    void SetMainFrame(CMainFrame* frame);
    void SetPanel(CManageProductDefinitionPanel* panel) { panel_ = panel; }
    CManageProductDefDisplay& GetDisplay() { return list_; }
    bool IsShowingInactive() const { return show_inactive_; }

    // The window with its tool bar and the list, loaded.
    bool CreateIn(ui::Window* parent, int32_t id);

    // The panel places the list left of its splitter.
    bool LayoutInParent() override { return false; }

    // ---- The records ----
    bool LoadReleases() override;
    bool RebuildList();
    void DeleteAllRecords();
    CClientDataProductRelease* FindRelease(int64_t release_id) override;

    // ---- The commands ----
    void OnAddRelease();
    void OnEditRelease();
    void OnCopyRelease();
    void DeleteSelectedRelease() override;
    bool SetReleasesActive(bool active);
    void OnToggleShowInactive();
    bool IsCommandEnabled(int32_t command);

    // ---- The list's notifications ----
    void OnReleaseSelectionChanged() override;
    void OnReleaseDoubleClicked() override { OnEditRelease(); }
    void OnReleaseRightClicked() override;

    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnClose() override;

private:
    // A record of a release just made on the server, added to the rows,
    // selected and shown.
    void AddNewRelease(int64_t id, int64_t product_id, const CBrixString& version,
                       const CBrixString& description);
    void ShowRelease(int64_t release_id);
    void ClearShownRelease();
    CClientDataProductRelease* FindFirstSelected();

    CMainFrame* frame_ = nullptr;
    CManageProductDefinitionPanel* panel_ = nullptr;
    CManageProductDefDisplay list_;
    std::map<int64_t, std::unique_ptr<CClientDataProductRelease>> records_;
    bool show_inactive_ = false;
};

// The product definitions panel (24094): the release list on the left, the
// release's definition in its editor on the right.
class CManageProductDefinitionPanel : public CSplitReleasePanel {
public:
    CManageProductDefinitionPanel();

    bool Create(ui::Window* parent, int32_t id) override;
    bool ShowReleaseDefinition(const CClientDataProductRelease* release);
    void ClearReleaseDefinition() { pane_.ClearReleaseDefinition(); }
    CProductDefinitionEditor& GetEditor() { return pane_; }
    CManageProductDefinitionControl& GetControl() { return control_; }
    CProductDefinitionEditor& GetPane() { return pane_; }

protected:
    ui::Window& GetLeftPane() override { return control_; }
    ui::Window& GetRightPane() override { return pane_; }
    bool GetStoredPaneSize(CClientOptions& options, int32_t* right_width, int32_t* height) override;
    bool StorePaneSize(CClientOptions& options, int32_t right_width, int32_t height) override;
    // The editor's Help.
    int32_t GetHelpTopic() const override { return kHelpProductDefinitionEditor; }

private:
    CManageProductDefinitionControl control_;
    CProductDefinitionEditor pane_;
};

#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "client/planning/product_definition_editor.h"
#include "client/planning/release_list_display.h"
#include "client/shell/main_display_panel.h"
#include "client/ui/client_native_display_control.h"
#include "client/ui/splitter_window.h"
#include "client_protocol/client_catalogue_records.h"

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

// Where the splitter of a two-pane panel starts: the right pane keeps its
// stored width when that is narrower than the panel, position 0 when it is
// not, half the width without one; then clamped to [minimum, maximum].
int32_t InitialSplitterPosition(int32_t client_width, const int32_t* stored_right_width,
                                int32_t minimum, int32_t maximum);

// The product definitions panel (24094): the release list on the left, the
// release's definition on the right, a splitter between them whose place is
// kept in the options when the panel closes.
class CManageProductDefinitionPanel : public CMainDisplayPanel {
public:
    static constexpr int32_t kSplitterId = 270;
    static constexpr int32_t kLeftMinimum = 250;
    static constexpr int32_t kRightMinimum = 350;

    CManageProductDefinitionPanel();

    bool Create(ui::Window* parent, int32_t id) override;
    bool ShowReleaseDefinition(const CClientDataProductRelease* release);
    void ClearReleaseDefinition() { pane_.ClearReleaseDefinition(); }
    CProductDefinitionEditor& GetEditor() { return pane_; }
    CManageProductDefinitionControl& GetControl() { return control_; }
    CProductDefinitionEditor& GetPane() { return pane_; }
    CSplitterWindow& GetSplitter() { return splitter_; }

    void SaveSettings() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    void Layout();

    CManageProductDefinitionControl control_;
    CProductDefinitionEditor pane_;
    CSplitterWindow splitter_;
};

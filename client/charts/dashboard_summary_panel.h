#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/charts/base_chart.h"
#include "client/charts/dashboard_chart_entry.h"

// The user's dashboard (24111, also the panel a log-in opens first): up to
// four charts side by side, each with its own stored filter. The user adds
// a chart (dialog 23012), edits one chart's filter in place and saves or
// cancels the edit, deletes a chart, reorders two by dragging one onto the
// other, and publishes the selected chart to PDF. The charts are stored on
// the server per user and rewritten whole after every change; a save that
// fails is reported once and the charts stay as shown, so that the next
// save writes them all again.
//
// Of the chart host's parts only the commands and the look-ups are used:
// the host's own chart control stays null; every entry's control is bound
// to this panel, which answers each with that entry's filter header and
// data manager.
//
// Life cycle: constructed, SetShownAtStart, Create (the charts loaded and
// fetched; a dashboard opened at start whose charts are all empty hands over
// to the items panel), not editing <-> editing one chart (Edit or Add, then
// Save Changes or Cancel Edit), destroyed (every entry with it).
class CDashboardSummaryPanel : public CBaseChart {
public:
    CDashboardSummaryPanel();
    ~CDashboardSummaryPanel() override;

    // Set by the main display when the dashboard opens as the default panel.
    void SetShownAtStart(bool on) { shown_at_start_ = on ? 1 : 0; }
    bool Create(ui::Window* parent, int32_t id) override;

    // ---- Entries ----
    size_t GetEntryCount() const { return entries_.size(); }
    CDashboardSummaryPanelChartEntry* GetEntry(size_t index) const;
    CDashboardSummaryPanelChartEntry* GetEditedEntry() const { return edited_; }
    // The first selected entry; null when none is.
    CDashboardSummaryPanelChartEntry* FindSelectedEntry() const;
    // The entry whose chart window holds the screen point; null when none.
    CDashboardSummaryPanelChartEntry* FindEntryAt(ui::Point screen_point) const;
    bool HasData() const { return has_data_ != 0; }
    bool IsEditing() const { return edited_ != nullptr; }

    // Deletes every entry, then reads the user's charts; a user without any
    // gets "My Activity", stored at once. False when not connected.
    bool LoadDashboard();
    // A new entry of the kind's defaults; null for dashboard id -1 or
    // without a frame.
    CDashboardSummaryPanelChartEntry* AddDefinition(int64_t dashboard_id, int32_t kind);
    // Rewrites the user's charts on the server; a failure is reported once.
    // True when everything was stored.
    bool SaveDashboard();

    // ---- Commands ----
    bool CanAddChart() const;
    bool CanEditChart() const;
    // While editing, once the header was changed: a save of the chart as it
    // is stored would rewrite the dashboard for nothing.
    bool CanSaveChanges() const;
    bool CanDeleteChart() const;
    void OnAddChart();
    void OnEditChart();
    void OnSaveChanges();
    void OnCancelEdit();
    void OnDeleteChart();
    void OnPublishChart();
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    // The context menu is the dashboard's pop-up (sub-menu 8).
    int32_t GetPopupPosition() const override;

    // ---- The chart host ----
    // The host's own chart stays null.
    bool CreateChartControl() override { return false; }
    bool LayoutChart() override;
    bool CanPublish() override;
    CChartFilterRows* GetChartFilter(CBaseChartControl* control) override;
    CChartDataManager* GetDataManager(CBaseChartControl* control) override;

    // ---- Selecting and reordering (points in screen coordinates) ----
    void OnChildLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
    void OnChildLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
    void OnChildLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
    void OnChildMouseMove(uint32_t flags, int32_t x, int32_t y) override;

private:
    CDashboardSummaryPanelChartEntry* FindEntryOf(const CBaseChartControl* control) const;
    void ClearSelection();
    // Ends editing: the header hidden, no selection, laid out anew.
    void EndEdit();

    std::vector<std::unique_ptr<CDashboardSummaryPanelChartEntry>> entries_;
    CDashboardSummaryPanelChartEntry* edited_ = nullptr;
    uint8_t mouse_pressed_ = 0;
    uint8_t shown_at_start_ = 0;
    uint8_t has_data_ = 0;
};

class CMainFrame;
class CTaskPanelContent;

// The main display's creator of the dashboard (command 24111); a flag of 1
// opens it as the default panel.
std::unique_ptr<CTaskPanelContent> MakeDashboardSummaryPanel(CMainFrame* frame, int32_t command,
                                                            int32_t flag);

#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/planning/view_sprint_control.h"
#include "client/shell/main_display_panel.h"
#include "client/shell/single_filter_controls.h"
#include "desktop/ui/client_area_messaging_display.h"
#include "desktop/ui/client_view_header_panel.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"

class CClientDataItem;
class CClientDataSprintDefinition;
class CClientDataWorkflowProductItemTypeStepInfo;
class CViewSprintPanel;

// The strip above the board: "Sprint:" with the selector, and once a
// sprint is shown its summary (drawn by the panel).
class CViewSprintViewHeader : public CClientViewHeaderPanel {
public:
    void SetOwner(CViewSprintPanel* owner) { owner_ = owner; }
    virtual void OnSprintSelected(int64_t sprint_id);
    void OnDrawLabels(ui::DC& dc) override;
    // The summary's figures in view, each "label value".
    std::vector<ui::ShownPart> GetShownParts() const override;

private:
    CViewSprintPanel* owner_ = nullptr;
};

// The sprint selector of the header: every close of its dialog, OK or
// Cancel, shows the sprint it then holds.
class CViewSprintSprintFilterControl : public CSprintFilterControl {
public:
    void SetTarget(CViewSprintViewHeader* target) { target_ = target; }
    void OnSelectionChanged(int64_t sprint_id) override;

private:
    CViewSprintViewHeader* target_ = nullptr;
};

// The box over the board until a sprint is chosen.
class CViewSprintNotSelectedDisplay : public CClientAreaMessagingDisplay {
public:
    bool Refresh() override;
    bool LoadImages() override;
};

// The figures of the summary, counted over the panel's items.
struct CViewSprintStatistics {
    int32_t completed = 0;
    int32_t in_progress = 0;
    int32_t resolved = 0;
    double in_progress_hours = 0;
    double resolved_hours = 0;
    double completed_hours = 0;
    double total_hours = 0;
    // The items that are not deferred.
    int32_t counted = 0;
};

// One figure of the summary: its label's string, the label's and the
// value's x and the line's y in the header, and whether its column is in
// view (the header scrolls sideways by columns).
struct CViewSprintSummaryRow {
    int32_t label_x;
    int32_t value_x;
    int32_t y;
    int32_t label;
    CBrixString value;
    bool shown = true;
};

// View Sprint (24148): the header with the sprint selector and the summary
// above the board of the sprint's cards. The panel owns the items of the
// shown sprint (queried once when the sprint is chosen) and the workflows'
// step information, and answers the state questions of the cards.
class CViewSprintPanel : public CMainDisplayPanel {
public:
    static constexpr int32_t kHeaderHeight = 105;
    static constexpr int32_t kHeaderOverhang = 12;
    static constexpr int32_t kBoardGap = 3;

    CViewSprintPanel();
    ~CViewSprintPanel() override;

    bool Create(ui::Window* parent, int32_t id) override;
    bool SelectSprint(int64_t sprint_id);
    // Fetches the shown sprint, its items and the workflows' steps again, so
    // that what others changed shows (F5); the selected card stays selected.
    bool Reload();
    bool QuerySprintItems();
    bool LoadStepInfo();
    void Layout();

    // ---- Item states ----
    const CClientDataWorkflowProductItemTypeStepInfo* FindStepInfo(const CClientDataItem* item) const;
    bool IsItemCompleted(const CClientDataItem* item) const;
    bool IsItemResolved(const CClientDataItem* item);
    bool IsItemDeferred(const CClientDataItem* item);
    bool IsItemInProgress(const CClientDataItem* item) const;

    // ---- Statistics and summary ----
    void ComputeStatistics();
    int32_t CountItemsNotDeferred();
    const CViewSprintStatistics& GetStatistics() const { return stats_; }
    CBrixString GetMembersText() const;
    // Whole days left until the sprint's end (a started day counts); 0 once
    // it has ended or without a sprint.
    int32_t GetDaysRemaining() const;
    // A count as the summary shows it ("%ld").
    static CBrixString FormatCount(int64_t value);
    // "Percent Complete:" of completed over a count, 0 for none.
    static CBrixString FormatPercent(int32_t completed, int32_t count);
    CBrixString GetProductText() const;
    CBrixString GetTimeRangeText() const;
    // The figures the summary shows while a sprint is shown.
    std::vector<CViewSprintSummaryRow> GetSummaryRows() const;
    // Gives the header's summary columns the widths of their figures, so
    // that the arrows scroll to those that do not fit.
    void UpdateSummaryColumns();
    void DrawSummary(ui::DC& dc);

    // ---- Items ----
    CBrixOptimizedMap& GetItems() { return items_; }
    int32_t GetItemCount() const { return items_.GetCount(); }
    bool RemoveItem(CClientDataItem* item);
    // The shown sprint in the frame's cache, looked up each time: the cache
    // is fetched again by the sprint pickers and by Reload.
    CClientDataSprintDefinition* GetSprint() const;

    // ---- Child controls ----
    CViewSprintControl& GetBoard() { return board_; }
    CViewSprintViewHeader& GetHeader() { return header_; }
    CViewSprintSprintFilterControl& GetSelector() { return selector_; }
    CViewSprintNotSelectedDisplay& GetNotSelectedDisplay() { return not_selected_; }

    // ---- Handlers ----
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnPanelKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

private:
    // The summary's columns of (label, value), top to bottom.
    using SummaryColumn = std::vector<std::pair<int32_t, CBrixString>>;
    std::vector<SummaryColumn> GetSummaryColumns() const;
    // The widest label and the widest value of a column, in the header's font.
    std::pair<int32_t, int32_t> MeasureSummaryColumn(const SummaryColumn& column) const;
    void DeleteItems();
    void DeleteStepInfo();

    CViewSprintControl board_;
    CViewSprintViewHeader header_;
    CViewSprintSprintFilterControl selector_;
    CViewSprintNotSelectedDisplay not_selected_;
    int64_t sprint_id_ = -1;
    CViewSprintStatistics stats_;
    CBrixList step_info_;
    CBrixOptimizedMap items_;
    bool created_ = false;
};

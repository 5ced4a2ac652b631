#pragma once

#include <QImage>
#include <cstdint>

#include "client/charts/chart_content.h"
#include "client/charts/chart_control_host.h"
#include "client/charts/chart_data_manager.h"
#include "client/charts/chart_renderer.h"
#include "platform/ui/window.h"

// The chart window: holds the chart's content and its data manager, turns
// the manager's series into titles, series, points and colours, paints
// them, and highlights the series or slice whose legend row is clicked.
class CChartEngine : public ui::Window {
public:
    CChartEngine();
    ~CChartEngine() override;

    ChartContent& GetContent() { return content_; }
    CChartDataManager& GetDataManager() { return data_manager_; }
    CChartControlHost* GetHost() const { return host_; }
    int64_t GetHighlightKey() const { return highlight_key_; }
    void SetHighlightKey(int64_t key) { highlight_key_ = key; }

    // ---- Titles and axes ----
    void SetChartTitle(const CBrixString& text);
    // A string-table text; ids below 1 are ignored.
    void SetChartTitleById(int32_t id);
    // The second title in the default font, one title appended first when
    // there are fewer than two; false when there are still fewer (no first
    // title).
    bool SetSubtitle(const CBrixString& text);
    // Empties the title at the index, or appends one.
    void EnsureTitle(size_t index);
    CBrixString GetChartTitle() const;
    // Titles of the first series' 2D diagram, side margins off; false
    // without a series or a 2D diagram.
    bool SetAxisTitles(const CBrixString& x_text, const CBrixString& y_text);
    bool SetAxisTitlesById(int32_t x_id, int32_t y_id);
    bool SetYAxisTitleById(int32_t id);

    // ---- Series colours and area presets ----
    void ColourSplineAreaSeries(const CChartDataSeriesEntry& entry, ChartSeries* series);
    void ColourStackedSeries(const CChartDataSeriesEntry& entry, ChartSeries* series);
    // Each touches only area series; true when there was one.
    bool SetAreaTransparency(int32_t transparency);
    bool SetAreaLabelsVisible(bool on);
    bool SetAreaLabelAngles(int32_t start);
    bool SetPieLabelPositionFirst();

    // ---- Drawing ----
    // Paints the content into bounds; with all_categories a zoomed diagram
    // shows every category.
    ChartLayout Render(ui::DC& dc, const ui::Rect& bounds, bool all_categories) const;
    // Where everything went at the window's size.
    ChartLayout GetLayout() const;
    // The pies' labels, where they are drawn.
    std::vector<ui::ShownPart> GetShownParts() const override;

    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;

protected:
    void Forward(ChartMouseEvent event, uint32_t flags, ui::Point point);
    // The key of the series entry, or else of the first series' bin, whose
    // label is text; false when none is.
    bool FindEntryKey(const CBrixString& text, int64_t* key);

    CChartControlHost* host_ = nullptr;
    CChartDataManager data_manager_;
    int64_t highlight_key_ = -1;
    ChartContent content_;
};

#pragma once

#include <QImage>
#include <cstdint>

#include "client/charts/chart_engine.h"
#include "client/charts/chart_filter_rows.h"

class CClientDataProduct;
class CClientDataProductRelease;
class CClientDataSprintDefinition;
class CClientDataUser;
struct ChartExtraLine;

// The base of the chart kinds: the operations they combine to configure
// their filter rows, build their series from the data manager, title and
// style them, and render the chart to an image.
class CBaseChartControl : public CChartEngine {
public:
    CBaseChartControl() = default;
    ~CBaseChartControl() override = default;

    // ---- Set-up and access ----
    void SetOwnerChart(CChartControlHost* host);
    // The window as a visible child of the host's window; false without a
    // host or when it cannot be made.
    bool CreateWindow(CChartControlHost* host, int32_t id);
    bool HasMainFrame() const;
    void SetSelected(bool on) { selected_ = on ? 1 : 0; }
    bool IsSelected() const { return selected_ != 0; }
    void SetSelectionColour(ui::COLORREF colour) { selection_colour_ = colour; }

    // Filter rows and captions; nothing without a filter.
    void SetFilterRowEnabled(ChartFilterRow row, uint8_t on);
    void SetFilterFirstCaption(const CBrixString& text);
    void SetFilterSecondCaption(const CBrixString& text);
    // 0 Day ... 3 Year; 0 without a filter.
    int32_t GetDisplayInterval();
    bool GetTrendLine();

    // ---- Series operations ----
    // A new empty series; null without content.
    ChartSeries* AddSeries();
    static void SetPieStyle(ChartSeries* series);
    static void SetBarStyle(ChartSeries* series);
    static void SetLineStyleAverage(ChartSeries* series);
    static void SetLineStyleIdeal(ChartSeries* series);
    static void SetLineStyleTrend(ChartSeries* series);
    // "{V}%%" for line and spline-area series; false for other styles.
    static bool SetPercentLabelFormat(ChartSeries* series);
    static bool SetBarLabelPosition(ChartSeries* series, int32_t position);
    static bool SetPieLabelPosition(ChartSeries* series, int32_t position);
    static bool SetPointSpecial(ChartSeries* series, int32_t index);
    void SetLegendVisible(bool on) { content_.legend_visible = on; }
    // Removes every series and clears the data manager's results.
    void ClearSeries();
    // Appends count titles of one blank in the default font.
    static void AddBlankTitles(std::vector<ChartTitle>& titles, int32_t count);
    bool SetSeriesLabelsVisible(bool on);

    // ---- Builders: true when at least one point was added ----
    virtual bool BuildAreaSeries(bool value_mode, bool percent_mode, bool stacked);
    virtual bool BuildBarSeries(bool percent_mode);
    virtual bool BuildPieSeries(bool percent_mode);
    bool AddAverageLine();
    bool AddIdealLine();
    bool AddTrendLine();

    // ---- Style presets: true when something changed ----
    virtual bool ApplyAreaStyle45();
    virtual bool ApplyAreaStyle90();
    virtual bool ShowLineLabels();
    virtual bool EnableZoomAndScroll();
    virtual bool ApplyAxisLabelStyle();

    // ---- The filter's choices as records (null when none) ----
    virtual CClientDataUser* GetFilterUser();
    virtual CClientDataProduct* GetFilterProduct();
    virtual CClientDataProductRelease* GetFilterRelease();
    virtual CClientDataSprintDefinition* GetFilterSprint();
    virtual int32_t GetFilterProductCount();
    virtual CChartFilterRows* GetChartFilter();

    // ---- What each kind decides ----
    virtual bool ConfigureFilter() { return false; }
    virtual bool PrepareFetch() { return false; }
    virtual bool FetchAndBuild() { return false; }
    virtual void SetTitles() {}

    // ---- Images ----
    // The chart at the window's client size; false without a host, a main
    // frame or a window size.
    bool RenderToImage(QImage& image);
    // The chart drawn at width x height, framed by 7 white pixels, written
    // as a JPEG file; false for an empty path or when anything fails.
    bool SaveImageFile(const CBrixString& path, int32_t width, int32_t height);

    virtual void DrawSelectionBorder(ui::DC& dc);
    void OnPaint(ui::DC& dc) override;

private:
    // Area series at the transparency with their labels shown at angles
    // spread from first_angle; side margins on.
    bool ApplyAreaStyle(int32_t transparency, int32_t first_angle);
    // A series of the style over the data manager's line series, when that
    // has bins and is a series.
    bool AddExtraLine(const ChartExtraLine& style);

    uint8_t selected_ = 0;
    ui::COLORREF selection_colour_ = ui::RGB(255, 0, 0);
};

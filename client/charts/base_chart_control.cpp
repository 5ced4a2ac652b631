/*
 * Turns the bins held by the data manager into drawable series in content_, styles them, and
 * renders the result to the window, to an in-memory picture or to a JPEG file. The host set by
 * SetOwnerChart gives access to the filter rows and the records behind the filter's choices;
 * without it those lookups fall back to null, 0 or a default. Data flows one way: the data
 * manager's series map feeds the area, bar and pie builders, its separate line series feeds the
 * extra lines, and both append to content_. ClearSeries empties the drawn series and the data
 * together, so it belongs before the data is filled and not between filling and building. Style
 * presets act on the series present when they are called, so they come after the builders.
 */
#include "client/charts/base_chart_control.h"

#include <cmath>
#include <cstdio>

#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_jpg.h"
#include "foundation/text/number_text.h"
#include "platform/ui/brix_image_bitmap.h"
#include "platform/ui/dc.h"
#include "platform/ui/window_styles.h"

namespace {

// The bound is strict: 0.0000005 and -0.0000005 count as zero, 0.000001 does not.
bool IsNearZero(double value) { return std::fabs(value) < 0.000001; }

// A point of a bin in the builder's mode (count, value or percent).
ChartPoint MakePoint(const CChartDataHistogramEntry& bin, bool value_mode, bool percent_mode) {
    // value_mode wins when both flags are set. A zero gets a label of one blank, which stands in
    // for the number that would otherwise be shown. In value mode each point carries its own text,
    // while nonzero percentages and counts set none here and leave the label to the series'
    // format.
    ChartPoint point;
    point.argument = bin.label;
    if (value_mode) {
        point.value = bin.value;
        if (IsNearZero(bin.value)) {
            point.has_label_text = true;
            point.label_text = " ";
        } else {
            point.has_label_text = true;
            point.label_text = FormatDecimalGrouped(bin.value);
        }
    } else if (percent_mode) {
        // A share of 0 shows no label (the bin's own value is not what the
        // point shows, and is 0 for every completion bin).
        point.value = bin.percentage;
        if (IsNearZero(bin.percentage)) {
            point.has_label_text = true;
            point.label_text = " ";
        }
    } else {
        point.value = static_cast<double>(bin.count);
        if (bin.count == 0) {
            point.has_label_text = true;
            point.label_text = " ";
        }
    }
    return point;
}

// Calls visit for each entry of a kind, in insertion order.
template <class Entry, class Visit>
void ForEachOfKind(CBrixOptimizedMap& map, int32_t kind, Visit visit) {
    // The map has one cursor of its own, so the matching entries are gathered first and the cursor
    // is reset before any visit. A visit may then walk the same map without upsetting this loop.
    // Each element is cast before its kind is checked, so whatever the map holds must have
    // kind_code where Entry has it.
    std::vector<Entry*> all;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        auto* entry = static_cast<Entry*>(v);
        if (entry->kind_code == kind) {
            all.push_back(entry);
        }
    }
    map.ResetCursor();
    for (Entry* entry : all) {
        visit(*entry);
    }
}

// Calls visit for each bin entry of the series, in insertion order.
template <class Visit>
void ForEachBinEntry(CChartDataSeriesEntry& series, Visit visit) {
    // Bins of another kind are skipped silently, so a series can have a nonzero bin count and
    // still yield no points.
    series.ForEachBin([&](CChartDataHistogramEntry& bin) {
        if (bin.kind_code == kChartDataBinEntry) {
            visit(bin);
        }
    });
}

// Cyan when highlighted, else the bin's own colour when it has one, else
// the empty colour that leaves the palette's.
uint32_t ColourOfBin(bool highlighted, const CChartDataHistogramEntry& bin) {
    return highlighted          ? kChartHighlightColour
           : bin.colour_set != 0 ? ChartColour(bin.colour)
                                 : kChartEmptyColour;
}

// The format must take exactly one double, which is why callers cast integer counts first. Text
// beyond 63 characters is cut off.
CBrixString Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return CBrixString(text);
}

}  // namespace

void CBaseChartControl::SetOwnerChart(CChartControlHost* host) {
    // The data manager gets the same host, so the two must be changed together through this
    // method.
    host_ = host;
    data_manager_.SetHost(host);
}

// The window starts with an empty rectangle and must be given a size later; until then
// RenderToImage and SaveImageFile return false. The host passed here only supplies the parent
// window: host_ is set by SetOwnerChart.
bool CBaseChartControl::CreateWindow(CChartControlHost* host, int32_t id) {
    if (host == nullptr || host->GetHostWindow() == nullptr) {
        return false;
    }
    return CreateEx(host->GetHostWindow(), id, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN,
                    ui::Rect{},
                    CBrixString());
}

bool CBaseChartControl::HasMainFrame() const { return host_ != nullptr && host_->HasMainFrame(); }

// The host is asked afresh on each call and is told which control is asking. The result is null
// before SetOwnerChart, so the callers below test it each time.
CChartFilterRows* CBaseChartControl::GetChartFilter() {
    return host_ != nullptr ? host_->GetChartFilter(this) : nullptr;
}

void CBaseChartControl::SetFilterRowEnabled(ChartFilterRow row, uint8_t on) {
    if (CChartFilterRows* filter = GetChartFilter()) {
        filter->SetRowFlag(row, on);
    }
}

void CBaseChartControl::SetFilterFirstCaption(const CBrixString& text) {
    if (CChartFilterRows* filter = GetChartFilter()) {
        filter->SetFirstCaption(text);
    }
}

void CBaseChartControl::SetFilterSecondCaption(const CBrixString& text) {
    if (CChartFilterRows* filter = GetChartFilter()) {
        filter->SetSecondCaption(text);
    }
}

int32_t CBaseChartControl::GetDisplayInterval() {
    CChartFilterRows* filter = GetChartFilter();
    return filter != nullptr ? filter->GetDisplayInterval() : kChartDay;
}

bool CBaseChartControl::GetTrendLine() {
    CChartFilterRows* filter = GetChartFilter();
    return filter != nullptr && filter->GetTrendLine();
}

// ---- Series operations ----

ChartSeries* CBaseChartControl::AddSeries() {
    // The vector owns each series through a unique_ptr, so the returned pointer stays valid when
    // later series make the vector grow. It dies when the series is removed, as in ClearSeries.
    content_.series.push_back(std::make_unique<ChartSeries>());
    return content_.series.back().get();
}

void CBaseChartControl::SetPieStyle(ChartSeries* series) { series->style = ChartStyle::Pie; }

void CBaseChartControl::SetBarStyle(ChartSeries* series) {
    series->style = ChartStyle::Bar;
    series->colour_each = true;
}

// The extra line series: markers hidden, shown in the legend.
struct ChartExtraLine {
    const char* name;
    uint32_t colour;
    bool labels_shown;
    bool grouped_labels;  // two decimals, grouped; else the default label
};

namespace {

// Only the average line starts with its labels visible. The trend line still gets grouped label
// texts, which appear once SetSeriesLabelsVisible or ShowLineLabels turns its labels on.
constexpr ChartExtraLine kTrendLine{"Trend Line", 0xFFFF00FF, false, true};
constexpr ChartExtraLine kAverageLine{"Average", 0xFF009600, true, true};
constexpr ChartExtraLine kIdealLine{"Ideal Line", 0xFF960000, false, false};

void SetLineStyle(ChartSeries* series, const ChartExtraLine& line) {
    series->style = ChartStyle::Line;
    series->markers_visible = false;
    series->label.visible = line.labels_shown;
    series->shown_in_legend = true;
    series->colour = line.colour;
}

}  // namespace

void CBaseChartControl::SetLineStyleAverage(ChartSeries* series) {
    SetLineStyle(series, kAverageLine);
}

void CBaseChartControl::SetLineStyleIdeal(ChartSeries* series) { SetLineStyle(series, kIdealLine); }

void CBaseChartControl::SetLineStyleTrend(ChartSeries* series) { SetLineStyle(series, kTrendLine); }

// The style must already be set when this is called. Bars are refused, so BuildBarSeries writes
// the same format into the label itself.
bool CBaseChartControl::SetPercentLabelFormat(ChartSeries* series) {
    if (series == nullptr ||
        (series->style != ChartStyle::Line && series->style != ChartStyle::SplineArea)) {
        return false;
    }
    series->label.format = "{V}%%";
    return true;
}

// Checks the style, so SetBarStyle has to run first; the pie counterpart depends on SetPieStyle in
// the same way.
bool CBaseChartControl::SetBarLabelPosition(ChartSeries* series, int32_t position) {
    if (series == nullptr || series->style != ChartStyle::Bar) {
        return false;
    }
    series->label.position = position;
    return true;
}

bool CBaseChartControl::SetPieLabelPosition(ChartSeries* series, int32_t position) {
    if (series == nullptr || series->style != ChartStyle::Pie) {
        return false;
    }
    series->label.position = position;
    return true;
}

// The point must already be in the series. An index of -1 is refused without harm, which
// BuildPieSeries relies on for a series that got no points.
bool CBaseChartControl::SetPointSpecial(ChartSeries* series, int32_t index) {
    if (series == nullptr || index < 0 || index >= static_cast<int32_t>(series->points.size())) {
        return false;
    }
    series->points[index].special = true;
    return true;
}

void CBaseChartControl::ClearSeries() {
    content_.Clear();
    data_manager_.ClearAll();
}

void CBaseChartControl::AddBlankTitles(std::vector<ChartTitle>& titles, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        titles.push_back(MakeDefaultFontTitle(CBrixString(" ")));
    }
}

// True only when at least one label really switched; a repeated call with the same value returns
// false.
bool CBaseChartControl::SetSeriesLabelsVisible(bool on) {
    bool changed = false;
    for (auto& series : content_.series) {
        if (series->label.visible != on) {
            series->label.visible = on;
            changed = true;
        }
    }
    return changed;
}

// ---- Builders ----

bool CBaseChartControl::BuildAreaSeries(bool value_mode, bool percent_mode, bool stacked) {
    // Like the bar and pie builders, this appends to whatever series are already there. An entry
    // without bins still adds its empty, named series, but does not by itself make the result
    // true.
    if (data_manager_.GetSeriesMap().GetCount() == 0) {
        return false;
    }
    bool added = false;
    ForEachOfKind<CChartDataSeriesEntry>(
        data_manager_.GetSeriesMap(), kChartDataSeriesEntry, [&](CChartDataSeriesEntry& entry) {
            ChartSeries* series = AddSeries();
            series->name = entry.label;
            if (stacked) {
                ColourStackedSeries(entry, series);
            } else {
                ColourSplineAreaSeries(entry, series);
            }
            // The percent format is accepted or refused by the series' style, so it comes after
            // the call that prepares the series.
            if (percent_mode) {
                SetPercentLabelFormat(series);
            }
            // The highlight is matched against the series' key here and in the bar builder, so it
            // colours all points of one series. The pie builder matches the bin's key and colours
            // single slices.
            const bool highlighted = entry.key == highlight_key_;
            ForEachBinEntry(entry, [&](CChartDataHistogramEntry& bin) {
                ChartPoint point = MakePoint(bin, value_mode, percent_mode);
                if (bin.colour_set != 0 || highlighted) {
                    point.colour = highlighted ? kChartHighlightColour : ChartColour(bin.colour);
                    // A stacked series also takes the point's colour, and each coloured bin
                    // overwrites the one before. With bins coloured A, none, B the series ends up
                    // as B, while the points keep A, their default and B.
                    if (stacked) {
                        series->colour = point.colour;
                    }
                }
                series->points.push_back(point);
                added = true;
            });
        });
    return added;
}

bool CBaseChartControl::BuildBarSeries(bool percent_mode) {
    if (data_manager_.GetSeriesMap().GetCount() == 0) {
        return false;
    }
    bool added = false;
    ForEachOfKind<CChartDataSeriesEntry>(
        data_manager_.GetSeriesMap(), kChartDataSeriesEntry, [&](CChartDataSeriesEntry& entry) {
            ChartSeries* series = AddSeries();
            series->name = entry.label;
            SetBarStyle(series);
            if (percent_mode) {
                series->label.format = "{V}%%";
            }
            SetBarLabelPosition(series, kChartLabelAboveBar);
            const bool highlighted = entry.key == highlight_key_;
            ForEachBinEntry(entry, [&](CChartDataHistogramEntry& bin) {
                ChartPoint point = MakePoint(bin, false, percent_mode);
                // The series' own colour_set opens this branch, then ColourOfBin looks at the bin.
                // A bin without a colour in such a series gets the empty colour and so keeps the
                // palette's.
                if (entry.colour_set != 0 || highlighted) {
                    point.colour = ColourOfBin(highlighted, bin);
                }
                series->points.push_back(point);
                added = true;
            });
        });
    return added;
}

bool CBaseChartControl::BuildPieSeries(bool percent_mode) {
    if (data_manager_.GetSeriesMap().GetCount() == 0) {
        return false;
    }
    // The entries are counted in a pass of their own because the layout of the first pie already
    // depends on the total: a single pie has its labels outside and no diagram of its own, while
    // several get one titled diagram each with labels inside.
    int32_t entries = 0;
    ForEachOfKind<CChartDataSeriesEntry>(data_manager_.GetSeriesMap(), kChartDataSeriesEntry,
                                         [&](CChartDataSeriesEntry&) { ++entries; });
    bool added = false;
    ForEachOfKind<CChartDataSeriesEntry>(
        data_manager_.GetSeriesMap(), kChartDataSeriesEntry, [&](CChartDataSeriesEntry& entry) {
            ChartSeries* series = AddSeries();
            series->name = entry.label;
            SetPieStyle(series);
            if (entries == 1) {
                SetPieLabelPosition(series, kChartLabelOutside);
            } else {
                // The size is read before the new diagram is added, so it is that diagram's index:
                // 0 for the first, 1 for the second. The titles reference below holds only until
                // the next diagram is added, since growth can move the elements.
                series->pie_diagram = static_cast<int32_t>(content_.pie_diagrams.size());
                content_.pie_diagrams.emplace_back();
                std::vector<ChartTitle>& titles = content_.pie_diagrams.back().titles;
                AddBlankTitles(titles, 1);
                titles.push_back(MakeDefaultFontTitle(entry.label));
                if (!entry.second_label.IsEmpty()) {
                    titles.push_back(MakeDefaultFontTitle(entry.second_label));
                }
                // With exactly two pies the titles end in two more blanks, making four in all, or
                // five with a second label. Three or more pies have two or three.
                if (entries == 2) {
                    AddBlankTitles(titles, 2);
                }
                SetPieLabelPosition(series, kChartLabelInside);
            }
            // The largest slice is chosen by count, in percent mode too. The first bin is taken
            // even at a count of 0, and a tie keeps the earlier one: counts 3, 7, 7 give index 1.
            int32_t largest = -1;
            int32_t largest_count = 0;
            ForEachBinEntry(entry, [&](CChartDataHistogramEntry& bin) {
                ChartPoint point;
                point.argument = bin.label;
                point.has_label_text = true;
                if (percent_mode) {
                    point.value = bin.percentage;
                    point.label_text = bin.label;
                    if (bin.show_value != 0) {
                        // The number is padded to five characters after the blank, so 12.5 gives "
                        // 12.50%" and 5 gives "  5.00%" with two blanks.
                        point.label_text += Format(" %5.2f%%", bin.percentage);
                    }
                } else {
                    point.value = static_cast<double>(bin.count);
                    point.label_text = bin.label;
                    point.label_text += Format(" %.0f Items", static_cast<double>(bin.count));
                }
                point.legend_text = bin.label;
                const bool highlighted = bin.key == highlight_key_;
                // The slices of the past-due and completion charts keep
                // their own colours, which the data side sets per bin.
                if (entry.colour_set != 0 || highlighted || bin.colour_set != 0) {
                    point.colour = ColourOfBin(highlighted, bin);
                }
                if (largest < 0 || bin.count > largest_count) {
                    // The size before push_back is the index this point is about to get, so this
                    // test must stay ahead of the push.
                    largest = static_cast<int32_t>(series->points.size());
                    largest_count = bin.count;
                }
                series->points.push_back(point);
                added = true;
            });
            SetPointSpecial(series, largest);
        });
    return added;
}

// ---- Extra lines ----

bool CBaseChartControl::AddExtraLine(const ChartExtraLine& style) {
    // The trend, average and ideal lines all read this one line series and differ only in style,
    // so what is plotted depends on what the data manager last put there. The checks come before
    // AddSeries so that an absent or empty line leaves no nameless gap in the legend. The plotted
    // number is line_value, not the bin's count or value.
    CChartDataSeriesEntry* line = data_manager_.GetLineSeries();
    if (line == nullptr || line->GetBinCount() == 0 || line->kind_code != kChartDataSeriesEntry) {
        return false;
    }
    ChartSeries* series = AddSeries();
    series->name = style.name;
    SetLineStyle(series, style);
    bool added = false;
    ForEachBinEntry(*line, [&](CChartDataHistogramEntry& bin) {
        ChartPoint point;
        point.argument = bin.label;
        point.value = bin.line_value;
        if (style.grouped_labels) {
            point.has_label_text = true;
            point.label_text = FormatDecimalGrouped(bin.line_value);
        }
        series->points.push_back(point);
        added = true;
    });
    return added;
}

bool CBaseChartControl::AddTrendLine() { return AddExtraLine(kTrendLine); }

bool CBaseChartControl::AddAverageLine() { return AddExtraLine(kAverageLine); }

bool CBaseChartControl::AddIdealLine() { return AddExtraLine(kIdealLine); }

// ---- Presets ----

bool CBaseChartControl::ApplyAreaStyle(int32_t transparency, int32_t first_angle) {
    // Each setter stands to the left of || so that it runs even when an earlier one reported a
    // change; the other way round, short-circuiting would skip it. Switching on the side margins
    // is not counted in the result.
    bool changed = SetAreaTransparency(transparency);
    changed = SetAreaLabelsVisible(true) || changed;
    changed = SetAreaLabelAngles(first_angle) || changed;
    content_.diagram.side_margins = true;
    return changed;
}

bool CBaseChartControl::ApplyAreaStyle45() { return ApplyAreaStyle(80, 45); }

bool CBaseChartControl::ApplyAreaStyle90() { return ApplyAreaStyle(100, 90); }

// True whenever there is a series, even if its labels were already visible, unlike
// SetSeriesLabelsVisible. The side margins are switched on even when there is none.
bool CBaseChartControl::ShowLineLabels() {
    for (auto& series : content_.series) {
        series->label.visible = true;
    }
    content_.diagram.side_margins = true;
    return !content_.series.empty();
}

bool CBaseChartControl::EnableZoomAndScroll() {
    if (!content_.Has2DDiagram()) {
        return false;
    }
    content_.diagram.zoom_enabled = true;
    return true;
}

bool CBaseChartControl::ApplyAxisLabelStyle() {
    if (!content_.Has2DDiagram()) {
        return false;
    }
    content_.diagram.x_axis.labels_antialiased = true;
    content_.diagram.y_axis.labels_antialiased = true;
    // 315 is 360 - 45, so the labels slant by 45 degrees.
    content_.diagram.x_axis.label_angle = 315;
    return true;
}

// ---- The filter's choices ----

CClientDataUser* CBaseChartControl::GetFilterUser() {
    // An id of -1 means no user is chosen. HasMainFrame is tested first and also covers a null
    // host_, so the lookup through host_ is reached only when there is one.
    const int64_t id = data_manager_.GetFilter().CreationUserID;
    return HasMainFrame() && id != -1 ? host_->FindUser(id) : nullptr;
}

CClientDataSprintDefinition* CBaseChartControl::GetFilterSprint() {
    const int64_t id = data_manager_.GetFilter().SprintDefID;
    return HasMainFrame() && id != -1 ? host_->FindSprint(id) : nullptr;
}

CClientDataProduct* CBaseChartControl::GetFilterProduct() {
    // A single product is needed: none and several both give null. GetFilterProductCount tells
    // those two cases apart.
    if (!HasMainFrame() || data_manager_.GetFilter().ProductIDs.GetCount() != 1) {
        return nullptr;
    }
    return host_->FindProduct(data_manager_.GetFilter().GetProductID());
}

CClientDataProductRelease* CBaseChartControl::GetFilterRelease() {
    if (!HasMainFrame()) {
        return nullptr;
    }
    CClientDataItemFilter& filter = data_manager_.GetFilter();
    // The filter's own releases take precedence. Only when it has none is the data manager's set
    // used, and then only if it holds exactly one id, so an ambiguous set gives null.
    if (filter.TargetReleaseIDs.GetCount() != 0) {
        return host_->FindProductRelease(filter.GetTargetReleaseID());
    }
    CBrixOptimizedMap& targets = data_manager_.GetTargetReleaseIDs();
    if (targets.GetCount() == 1) {
        auto* id = static_cast<int64_t*>(targets.GetFirst());
        // GetFirst moves the map's cursor, so it is put back for the next walk. The id pointer
        // refers to the element and is still usable afterwards.
        targets.ResetCursor();
        return id != nullptr ? host_->FindProductRelease(*id) : nullptr;
    }
    return nullptr;
}

int32_t CBaseChartControl::GetFilterProductCount() {
    return HasMainFrame() ? data_manager_.GetFilter().ProductIDs.GetCount() : 0;
}

// ---- Images ----

bool CBaseChartControl::RenderToImage(QImage& image) {
    if (!HasMainFrame()) {
        return false;
    }
    const ui::Rect client = GetClientRect();
    if (client.IsEmpty()) {
        return false;
    }
    ui::MemoryDC memory(client.Width(), client.Height());
    Render(memory, ui::Rect{0, 0, client.Width(), client.Height()}, true);
    // The deep copy gives the caller pixels of its own, since the memory device is destroyed on
    // return.
    image = memory.Image().copy();
    return !image.isNull();
}

bool CBaseChartControl::SaveImageFile(const CBrixString& path, int32_t width, int32_t height) {
    if (path.IsEmpty() || width < 1 || height < 1 || !HasMainFrame()) {
        return false;
    }
    const ui::Rect client = GetClientRect();
    if (client.IsEmpty()) {
        return false;
    }
    // The chart laid out at the window's size and drawn at the file's, so
    // the picture is the window's, only sharper.
    ui::MemoryDC memory(width, height);
    if (!memory.HasDC()) {
        return false;
    }
    // Layout stays in window units and only the drawing is enlarged: an 800 x 400 window saved at
    // 3200 x 1600 is scaled by 4 both ways. The two factors are independent, so a file of other
    // proportions stretches the picture.
    memory.SetScale(static_cast<double>(width) / client.Width(),
                    static_cast<double>(height) / client.Height());
    Render(memory, ui::Rect{0, 0, client.Width(), client.Height()}, true);
    // Back to one unit per pixel, so that the frame below is measured in pixels of the file
    // whatever the chart's scale was.
    memory.SetScale(1.0, 1.0);
    memory.SelectPen(ui::Pen{ui::PS_SOLID, 1, ui::RGB(255, 255, 255)});
    memory.SelectBrush(ui::Brush::Hollow());
    // Seven nested one-pixel rectangles, from (0, 0) to (6, 6) at the top left, paint over the
    // outer edge of the chart. The hollow brush keeps each from filling its inside.
    for (int32_t i = 0; i < 7; ++i) {
        memory.Rectangle(i, i, width - i, height - i);
    }
    CBrixImage picture;
    if (!ui::LoadFromBitmap(picture, memory.Image())) {
        return false;
    }
    CBrixImageFormatJPG format;
    // SaveFile reports success as 0, hence the comparison.
    return format.SaveFile(path, picture) == 0;
}

void CBaseChartControl::DrawSelectionBorder(ui::DC& dc) {
    // The border is a frame two units wide along the client area, drawn with a hollow brush so the
    // chart under it stays visible.
    if (selected_ == 0) {
        return;
    }
    const ui::Rect client = GetClientRect();
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 2, selection_colour_});
    dc.SelectBrush(ui::Brush::Hollow());
    dc.Rectangle(client);
}

void CBaseChartControl::OnPaint(ui::DC& dc) {
    // The chart is painted first, or it would cover the border. RenderToImage and SaveImageFile
    // call Render directly instead of coming through here, so this step adds no selection border
    // to pictures.
    CChartEngine::OnPaint(dc);
    DrawSelectionBorder(dc);
}

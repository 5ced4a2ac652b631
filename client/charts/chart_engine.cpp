/*
 * Edits the titles, axes, colours and labels kept in content_, draws that content and handles the
 * mouse. The setters only change content_; they don't repaint, so their callers have to. Painting,
 * hit testing and the list of shown labels all go through Render, so a click is judged by the same
 * layout that was painted. A click on a legend row sets highlight_key_ just for the length of the
 * host's UpdateChart call, and the colour methods compare entries with it. Button and move events
 * also go on to the host, while the wheel is handled here.
 */
#include "client/charts/chart_engine.h"

#include <algorithm>

#include "platform/ui/dc.h"
#include "platform/ui/resources.h"

CChartEngine::CChartEngine() = default;

CChartEngine::~CChartEngine() {
    content_.Clear();
    data_manager_.ClearAll();
}

// The first title is the main one. Only its text changes, so formatting set on it earlier stays.
void CChartEngine::SetChartTitle(const CBrixString& text) {
    if (content_.titles.empty()) {
        content_.titles.emplace_back();
    }
    content_.titles[0].text = text;
}

void CChartEngine::SetChartTitleById(int32_t id) {
    if (id >= 1) {
        SetChartTitle(ui::Resources::String(id));
    }
}

bool CChartEngine::SetSubtitle(const CBrixString& text) {
    if (content_.titles.size() < 2) {
        content_.titles.push_back(MakeDefaultFontTitle(CBrixString()));
    }
    // With no title at all, the push above only fills index 0, the main title's place, so the call
    // fails. Call SetChartTitle first: then the push makes index 1 and the subtitle is set.
    if (content_.titles.size() < 2) {
        return false;
    }
    content_.titles[1] = MakeDefaultFontTitle(text);
    return true;
}

// A missing title goes at the end, whatever the index: asking for 3 when there is one title adds
// index 1.
void CChartEngine::EnsureTitle(size_t index) {
    if (index < content_.titles.size()) {
        content_.titles[index].text = CBrixString();
    } else {
        content_.titles.emplace_back();
    }
}

CBrixString CChartEngine::GetChartTitle() const {
    return content_.titles.empty() ? CBrixString() : content_.titles[0].text;
}

// The series must be in place before this is called, since without them nothing is set.
bool CChartEngine::SetAxisTitles(const CBrixString& x_text, const CBrixString& y_text) {
    if (content_.series.empty() || !content_.Has2DDiagram()) {
        return false;
    }
    ChartDiagram2D& diagram = content_.diagram;
    diagram.side_margins = false;
    diagram.x_axis.title = x_text;
    diagram.x_axis.title_visible = true;
    diagram.y_axis.title = y_text;
    diagram.y_axis.title_visible = true;
    return true;
}

bool CChartEngine::SetAxisTitlesById(int32_t x_id, int32_t y_id) {
    return SetAxisTitles(ui::Resources::String(x_id), ui::Resources::String(y_id));
}

bool CChartEngine::SetYAxisTitleById(int32_t id) {
    // The empty text replaces an x axis title set earlier.
    return SetAxisTitles(CBrixString(), ui::Resources::String(id));
}

void CChartEngine::ColourSplineAreaSeries(const CChartDataSeriesEntry& entry,
                                          ChartSeries* series) {
    series->style = ChartStyle::SplineArea;
    // The highlight wins over the entry's own colour. With neither, the series keeps the colour it
    // has.
    if (entry.key == highlight_key_) {
        series->colour = kChartHighlightColour;
    } else if (entry.colour_set != 0) {
        series->colour = ChartColour(entry.colour);
    }
}

void CChartEngine::ColourStackedSeries(const CChartDataSeriesEntry& entry, ChartSeries* series) {
    series->style = ChartStyle::StackedArea;
    if (entry.key == highlight_key_) {
        series->colour = kChartHighlightColour;
    } else if (entry.colour_set != 0) {
        series->colour = ChartColour(entry.colour);
    } else {
        series->colour_each = false;
    }
}

bool CChartEngine::SetAreaTransparency(int32_t transparency) {
    bool any = false;
    for (auto& series : content_.series) {
        if (series->IsArea()) {
            series->transparency = transparency;
            any = true;
        }
    }
    return any;
}

bool CChartEngine::SetAreaLabelsVisible(bool on) {
    bool any = false;
    for (auto& series : content_.series) {
        if (series->IsArea()) {
            series->label.visible = on;
            any = true;
        }
    }
    return any;
}

// Spreads the labels of the area series around the circle so that they don't all point the same
// way. Three areas starting at 300 get 300, 420 % 360 = 60 and 540 % 360 = 180. The step is a
// whole number, so 7 areas are 51 degrees apart.
bool CChartEngine::SetAreaLabelAngles(int32_t start) {
    const int32_t count = static_cast<int32_t>(
        std::count_if(content_.series.begin(), content_.series.end(),
                      [](const auto& series) { return series->IsArea(); }));
    if (count == 0) {
        return false;
    }
    int32_t angle = start;
    for (auto& series : content_.series) {
        if (series->IsArea()) {
            series->label.angle = angle % 360;
            angle += 360 / count;
        }
    }
    return true;
}

bool CChartEngine::SetPieLabelPositionFirst() {
    if (content_.series.empty()) {
        return false;
    }
    content_.series.front()->label.position = kChartLabelOutside;
    return true;
}

ChartLayout CChartEngine::Render(ui::DC& dc, const ui::Rect& bounds, bool all_categories) const {
    return RenderChart(dc, content_, bounds, all_categories);
}

// Gets the layout by really drawing the chart into a bitmap that is thrown away, so each call
// costs a full paint. The bitmap is at least 1 by 1 even if the client area is empty, while the
// bounds keep the real size.
ChartLayout CChartEngine::GetLayout() const {
    const ui::Rect client = GetClientRect();
    ui::MemoryDC scratch(std::max(client.Width(), 1), std::max(client.Height(), 1));
    return Render(scratch, ui::Rect{0, 0, client.Width(), client.Height()}, false);
}

std::vector<ui::ShownPart> CChartEngine::GetShownParts() const {
    std::vector<ui::ShownPart> parts;
    if (!IsWindow()) {
        return parts;
    }
    for (const ChartPieLayout& pie : GetLayout().pies) {
        for (const ChartPieSlice& slice : pie.slices) {
            // A slice with an empty label rectangle has no label on screen to report.
            if (!slice.label_rect.IsEmpty()) {
                parts.push_back(ui::ShownPart{slice.label, slice.label_rect, false});
            }
        }
    }
    return parts;
}

void CChartEngine::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    if (client.IsEmpty()) {
        return;
    }
    // The chart is composed off screen and copied over in one step, which avoids flicker.
    ui::MemoryDC memory(client.Width(), client.Height());
    Render(memory, ui::Rect{0, 0, client.Width(), client.Height()}, false);
    dc.BitBlt(0, 0, client.Width(), client.Height(), memory, 0, 0);
}

// Series labels are searched first; the bins are tried only if none matches, for charts whose
// legend lists the slices of one series. If two labels are equal, the first one found wins. The
// key is left alone when the result is false.
bool CChartEngine::FindEntryKey(const CBrixString& text, int64_t* key) {
    CBrixOptimizedMap& all = data_manager_.GetSeriesMap();
    CChartDataSeriesEntry* first = nullptr;
    bool found = false;
    for (void* v = all.GetFirst(); v != nullptr && !found; v = all.GetNext()) {
        auto* series = static_cast<CChartDataSeriesEntry*>(v);
        first = first != nullptr ? first : series;
        if (series->label == text) {
            *key = series->key;
            found = true;
        }
    }
    // The walk can stop halfway, and the cursor belongs to the shared map, so it is put back here.
    all.ResetCursor();
    if (!found && first != nullptr) {
        first->ForEachBin([&](CChartDataHistogramEntry& bin) {
            if (!found && bin.label == text) {
                *key = bin.key;
                found = true;
            }
        });
    }
    return found;
}

void CChartEngine::OnLButtonDown(uint32_t flags, ui::Point point) {
    highlight_key_ = -1;
    const ChartLayout layout = GetLayout();
    const ui::Rect& legend = layout.legend;
    const int32_t count = static_cast<int32_t>(layout.legend_rows.size());
    if (count >= 2 && legend.Contains(point)) {
        // Takes the rows as equally high: in a legend of 103 with 4 rows each has 25, and a click
        // 60 below the top hits row 2. A click at 102 gives 4, which the test for row < count
        // rejects, as it does when the rows have no height.
        const int32_t row_height = legend.Height() / count;
        const int32_t row = row_height > 0 ? (point.y - legend.top) / row_height : count;
        int64_t key = -1;
        if (row < count && FindEntryKey(layout.legend_rows[row].text, &key) && host_ != nullptr) {
            // The key is set only while the host updates the chart, so a later update draws
            // without the highlight. The colours already in content_ stay until then.
            highlight_key_ = key;
            host_->UpdateChart();
            highlight_key_ = -1;
            Invalidate();
        }
    }
    Forward(ChartMouseEvent::LeftDown, flags, point);
}

void CChartEngine::OnLButtonUp(uint32_t flags, ui::Point point) {
    Forward(ChartMouseEvent::LeftUp, flags, point);
}

void CChartEngine::OnLButtonDblClk(uint32_t flags, ui::Point point) {
    Forward(ChartMouseEvent::LeftDoubleClick, flags, point);
}

void CChartEngine::OnRButtonDown(uint32_t flags, ui::Point point) {
    Forward(ChartMouseEvent::RightDown, flags, point);
}

void CChartEngine::OnMouseMove(uint32_t flags, ui::Point point) {
    Forward(ChartMouseEvent::Move, flags, point);
}

bool CChartEngine::OnMouseWheel(uint32_t /*flags*/, int32_t delta, ui::Point /*point*/) {
    ChartDiagram2D& diagram = content_.diagram;
    if (!diagram.zoom_enabled || !content_.Has2DDiagram()) {
        return false;
    }
    const int32_t total = static_cast<int32_t>(ChartCategories(content_).size());
    int32_t shown = diagram.shown_count > 0 ? std::min(diagram.shown_count, total) : total;
    // Each notch forward shows one category fewer, backward one more.
    shown = std::clamp(shown - delta / 120, std::min(2, total), total);
    // 0 stands for all categories, so a fully zoomed out chart also shows categories added later.
    diagram.shown_count = shown >= total ? 0 : shown;
    // Keeps the visible stretch inside the data: with 9 of 10 shown, it can start at 0 or 1.
    diagram.first_shown = std::clamp(diagram.first_shown, 0, std::max(total - shown, 0));
    Invalidate();
    return true;
}

void CChartEngine::Forward(ChartMouseEvent event, uint32_t flags, ui::Point point) {
    if (host_ == nullptr) {
        return;
    }
    // Converts the by-value copy in place, so the host gets screen coordinates and the caller's
    // point is unchanged.
    ClientToScreen(point);
    host_->OnChartMouse(event, flags, point);
}

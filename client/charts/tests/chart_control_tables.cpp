#include "client/charts/tests/chart_control_tables.h"

#include "platform/ui/window_styles.h"

StandInFilterRows::StandInFilterRows() {
    for (int32_t row = 0; row < kFilterRowCount; ++row) {
        // The rows are numbered, so one comparison switches on all up to the modified date; the
        // created-by flag is excepted here and the sprint row is cleared after the loop.
        flags[row] = row <= kFilterModifiedDateRow && row != kFilterCreatedByRequired ? 1 : 0;
    }
    flags[kFilterSprintRow] = 0;
}

CClientDataUser* StandInChartHost::FindUser(int64_t id) {
    auto found = users_.find(id);
    // The map keeps ownership; adding the same id again destroys the record returned here.
    return found != users_.end() ? found->second.get() : nullptr;
}

void StandInChartHost::AddUser(int64_t id, const CBrixString& name) {
    auto user = std::make_unique<CClientDataUser>();
    user->ID = id;
    user->FullName = name;
    users_[id] = std::move(user);
}

CChartDataSeriesEntry* AddSeriesRows(CChartDataManager& manager, const std::string& label,
                                     int64_t key, const std::vector<BinRow>& bins) {
    CChartDataSeriesEntry* series = manager.AddSeries(key);
    // A key already in use gives null.
    if (series == nullptr) return nullptr;
    series->label = CBrixString(label.c_str());
    // Keys count up from 0 in row order, so FindBin(0) is the first row and rows with equal labels
    // stay separate bins.
    int64_t bin_key = 0;
    for (const BinRow& row : bins) {
        CChartDataHistogramEntry* bin =
            manager.FindOrAddBin(series, CBrixString(row.label.c_str()), bin_key++);
        bin->count = row.count;
        bin->value = row.value;
        bin->percentage = row.percentage;
        bin->show_value = row.show_value;
    }
    return series;
}

std::vector<std::string> LabelTexts(const ChartSeries& series) {
    std::vector<std::string> texts;
    for (const ChartPoint& point : series.points) {
        texts.push_back(Text(ChartLabelText(series, point)));
    }
    return texts;
}

void ChartControlTest::SetUp() {
    GuiTest::SetUp();
    zone_.emplace("Europe/Berlin");
    SetNow(Local(2026, 3, 10, 12));
    host.caches.AddProduct(1, "P1");
    host.caches.AddProduct(2, "P2");
    host.caches.AddStep(11, "S1");
    host.caches.AddStep(12, "S2");
    host.AddUser(1, "Dana Scully");
}

void ChartControlTest::TearDown() {
    zone_.reset();
    GuiTest::TearDown();
}

void ChartControlTest::Bind(CBaseChartControl& control) { control.SetOwnerChart(&host); }

void ChartControlTest::Show(CBaseChartControl& control, int32_t width, int32_t height) {
    ASSERT_TRUE(control.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 40 + width, 40 + height},
                                 CBrixString("Chart")));
    ProcessEvents(20);
}

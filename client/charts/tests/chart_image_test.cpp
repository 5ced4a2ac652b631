// Charts rendered to pictures and written as framed JPEG files, read back
// with Qt's own JPEG reader.

#include <QImage>

#include "client/charts/tests/chart_control_tables.h"
#include "testing/temp_folder.h"

namespace {

// Saves charts to JPEG files and checks their pixels. A test binds a chart to the fixture's host,
// fills it with Build and gives it a window with Show before it asks for a picture.
class ChartImageTest : public ChartControlTest {
protected:
    // The assertion is fatal to this helper alone: if it fails, the title is not set but the
    // calling test still runs on.
    void Build(CBaseChartControl& chart) {
        AddSeriesRows(chart.GetDataManager(), "P1", 1, {{"W1", 2}, {"W2", 5}, {"W3", 3}});
        ASSERT_TRUE(chart.BuildAreaSeries(false, false, false));
        chart.SetChartTitle("New Items");
    }

    TempFolder folder;
};

TEST_F(ChartImageTest, SavedImageIsFramedBySevenWhitePixelsWhateverTheBackground) {
    CBaseChartControl chart;
    Bind(chart);
    Build(chart);
    chart.GetContent().background = ui::RGB(0, 0, 0);
    Show(chart, 800, 600);

    const CBrixString path = folder.Text("chart.jpg");
    // The file's size differs from the 800 by 600 window on purpose, so the checks below prove
    // that the arguments set it.
    ASSERT_TRUE(chart.SaveImageFile(path, 2300, 1200));
    QImage image(QString::fromStdString(folder.Path("chart.jpg")));
    ASSERT_FALSE(image.isNull());
    KeepImage(image, "saved");
    ASSERT_EQ(image.width(), 2300);
    ASSERT_EQ(image.height(), 1200);
    // JPEG is lossy, so white and black are tested with a margin rather than as exact colours.
    auto white = [&](int x, int y) {
        const ui::COLORREF c = PixelAt(image, x, y);
        return ui::GetRValue(c) > 225 && ui::GetGValue(c) > 225 && ui::GetBValue(c) > 225;
    };
    auto black = [&](int x, int y) {
        const ui::COLORREF c = PixelAt(image, x, y);
        return ui::GetRValue(c) < 40 && ui::GetGValue(c) < 40 && ui::GetBValue(c) < 40;
    };
    // With i from 0 to 6 the far edges cover columns 2293 to 2299 and rows 1193 to 1199. The
    // positions along an edge stay below 1200, so they fit both axes.
    for (int i = 0; i < 7; ++i) {
        for (int along : {100, 600, 1100}) {
            EXPECT_TRUE(white(i, along)) << i << "," << along;
            EXPECT_TRUE(white(2299 - i, along)) << i << "," << along;
            EXPECT_TRUE(white(along, i)) << i << "," << along;
            EXPECT_TRUE(white(along, 1199 - i)) << i << "," << along;
        }
    }
    // Inside the frame the chart's own black background (JPEG blurs the
    // pixel right next to the frame).
    EXPECT_TRUE(black(12, 600));
    // Row 1190 lies three rows above the frame's first bottom row, 1193.
    EXPECT_TRUE(black(1150, 1190));
}

TEST_F(ChartImageTest, ImagesNeedAPathAHostAndAWindow) {
    CBaseChartControl unbound;
    QImage image;
    EXPECT_FALSE(unbound.RenderToImage(image));
    EXPECT_FALSE(unbound.SaveImageFile(folder.Text("unbound.jpg"), 100, 100));

    CBaseChartControl chart;
    Bind(chart);
    Build(chart);
    EXPECT_FALSE(chart.RenderToImage(image));  // no window yet
    Show(chart, 640, 480);
    EXPECT_FALSE(chart.SaveImageFile(CBrixString(), 100, 100));
    EXPECT_FALSE(folder.Exists("chart.jpg"));
    // The flag is put back afterwards, or the rendering below would run without a main frame too.
    host.caches.main_frame = false;
    EXPECT_FALSE(chart.SaveImageFile(folder.Text("chart.jpg"), 100, 100));
    host.caches.main_frame = true;

    // No size is passed here, so the picture takes the window's 640 by 480.
    ASSERT_TRUE(chart.RenderToImage(image));
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 480);
}

}  // namespace

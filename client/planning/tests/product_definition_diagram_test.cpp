// The product definition diagram in an editor whose surface is 600 pixels
// wide, against the seeded server: layout, selection, painting, scrolling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/planning/tests/definition_fixture.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"

namespace {

using ui::RGB;
using DiagramNode = CProductDefinitionEditProductRelease;

constexpr ui::COLORREF kGrid = RGB(243, 243, 243);
constexpr ui::COLORREF kWhite = RGB(255, 255, 255);

// Starts a seeded server with the products below for each test. P2 can be used without being
// listed, because StartWithProducts already maps P1 and P2 to seeded products.
class DefinitionDiagram : public DefinitionTest {
protected:
    // Products with short names: every box keeps its 75 pixels.
    void SetUp() override {
        DefinitionTest::SetUp();
        StartWithProducts({"R", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "P10",
                           "A product name long enough to need more than the widest box"});
    }
    // The rectangle of an ordinary box, 75 wide and 50 high, from its top left corner.
    static ui::Rect At(int32_t left, int32_t top) { return ui::Rect{left, top, left + 75, top + 50}; }
    QImage GrabSurface() {
        // Redraws and runs the pending events first, so the image shows the state after the last
        // click or scroll.
        Surface().RedrawWindow();
        ProcessEvents();
        QImage image = Grab(&Surface());
        KeepImage(image, "surface");
        return image;
    }
};

// Show returns false for a release without components but still makes it the root. Its left edge,
// not its middle, lies at the centre of the surface: 600 / 2 = 300.
TEST_F(DefinitionDiagram, AReleaseWithoutComponentsStandsAloneAtTheTopCentre) {
    const int64_t wide = Release("R", "w");
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I"}) {
        Include(wide, Release(name, "w"));
    }
    const int64_t alone = Release("R", "alone");
    OpenEditor();
    ASSERT_TRUE(Show(wide));
    // Nine boxes of 75 with eight gaps of 30 take 915 pixels, more than the 600 of the surface, so
    // there is a range to compare with later.
    const int32_t range = editor_.GetScrollMaximum(false);
    EXPECT_GT(range, 0);

    EXPECT_FALSE(Show(alone));
    EXPECT_EQ(Surface().GetRoot()->GetBoxRect(), At(300, 0));
    EXPECT_TRUE(Surface().GetRoot()->GetChildren().empty());
    // The load reported nothing to lay out: the bars keep their ranges.
    int32_t low = 0, high = 0;
    editor_.GetHorizontalBar().GetScrollRange(&low, &high);
    EXPECT_EQ(high, range);
}

// Each case builds a tree under a root release of its own; boxes are
// checked where the case states them.
TEST_F(DefinitionDiagram, LaysTreesOutTopDownCentredInTheSurface) {
    // A single component sits straight below its root: same left and right edge, with 50 pixels
    // between the root's bottom at 100 and the component's top at 150.
    const int64_t r1 = Release("R", "1");
    const int64_t c1 = Release("C", "1");
    Include(r1, c1);

    const int64_t r2 = Release("R", "2");
    const int64_t b2 = Release("B", "2");
    const int64_t c2 = Release("C", "2");
    // C is included before B, yet B is expected on the left: the order of inclusion does not
    // decide the place.
    Include(r2, c2);
    Include(r2, b2);

    // The middle component has one child wider than itself.
    const int64_t r3 = Release("R", "3");
    const int64_t a3 = Release("A", "3");
    const int64_t b3 = Release("B", "3");
    const int64_t c3 = Release("C", "3");
    const int64_t w3 = Release("A product name long enough to need more than the widest box", "3");
    Include(r3, a3);
    Include(r3, b3);
    Include(r3, c3);
    Include(b3, w3);

    OpenEditor();
    ASSERT_TRUE(Show(r1));
    EXPECT_EQ(Node(r1)->GetBoxRect(), (ui::Rect{293, 50, 368, 100}));
    EXPECT_EQ(Node(c1)->GetBoxRect(), (ui::Rect{293, 150, 368, 200}));

    ASSERT_TRUE(Show(r2));
    // The two components span 240 to 420, that is 75 + 30 + 75, with their middle at 330. The root
    // from 293 to 368 is centred over that middle, give or take half a pixel.
    EXPECT_EQ(Node(r2)->GetBoxRect(), At(293, 50));
    EXPECT_EQ(Node(b2)->GetBoxRect(), At(240, 150));
    EXPECT_EQ(Node(c2)->GetBoxRect(), At(345, 150));

    ASSERT_TRUE(Show(r3));
    const ui::Rect a = Node(a3)->GetBoxRect();
    const ui::Rect b = Node(b3)->GetBoxRect();
    const ui::Rect w = Node(w3)->GetBoxRect();
    const ui::Rect c = Node(c3)->GetBoxRect();
    // The long name gets a box of 250, not 75, so the middle subtree is as wide as this child and
    // pushes the third component outwards.
    EXPECT_EQ(w.Width(), 250);
    EXPECT_EQ(w.top, 250);
    // The middle subtree starts 30 right of the first, the third 30 right
    // of the middle subtree; the middle box is centred over its child.
    EXPECT_EQ(w.left, a.right + 30);
    EXPECT_EQ(c.left, w.right + 30);
    EXPECT_EQ((b.left + b.right) / 2, (w.left + w.right) / 2);
    EXPECT_EQ(b.top, 150);
}

TEST_F(DefinitionDiagram, ComponentsInNaturalOrderAndLongTextsInWideBoxes) {
    const int64_t root = Release("R", "1");
    const int64_t p10 = Release("P10", "1");
    const int64_t p2 = Release("P2", "1");
    // P10 goes in first and would also come first in a plain text comparison, since "1" sorts
    // before "2"; only comparing the digits as numbers puts P2 ahead.
    Include(root, p10);
    Include(root, p2);
    const int64_t long_root = Release("A product name long enough to need more than the widest box", "1");
    OpenEditor();
    ASSERT_TRUE(Show(root));
    const auto& children = Surface().GetRoot()->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetReleaseId(), p2);
    EXPECT_EQ(children[1]->GetReleaseId(), p10);

    EXPECT_FALSE(Show(long_root));
    DiagramNode* node = Surface().GetRoot();
    // A box of 250 less 12 pixels on either side leaves 226, so this text cannot fit inside.
    EXPECT_GT(node->GetTextSize().cx, 226);
    const ui::Rect box = node->GetBoxRect();
    ASSERT_EQ(box.Width(), 250);
    // The name starts 12 pixels in and runs on past the box and its shadow.
    const QImage image = GrabSurface();
    // Looks for a text pixel, one with all three channels below 120, in the upper part of the box.
    // The root's frame colour, RGB(0, 99, 0), would pass as dark too, so the scan starts two
    // pixels below the top edge.
    auto dark_in_column = [&](int32_t x) {
        for (int32_t y = box.top + 2; y < box.top + 25; ++y) {
            const ui::COLORREF p = PixelAt(image, x, y);
            if (ui::GetRValue(p) < 120 && ui::GetGValue(p) < 120 && ui::GetBValue(p) < 120) {
                return true;
            }
        }
        return false;
    };
    int32_t first = -1;
    // Starts 4 pixels in, so that the left frame is not taken for the first letter.
    for (int32_t x = box.left + 4; x < box.right && first == -1; ++x) {
        if (dark_in_column(x)) first = x;
    }
    EXPECT_GE(first, box.left + 12);
    EXPECT_LE(first, box.left + 14);
    bool beyond = false;
    for (int32_t x = box.right + 10; x < box.right + 60 && !beyond; ++x) {
        beyond = dark_in_column(x);
    }
    EXPECT_TRUE(beyond);
}

// A click on a direct component selects it; one on the root or on a deeper node leaves nothing
// selected.
TEST_F(DefinitionDiagram, OnlyTheDirectComponentsSelect) {
    const int64_t root = Release("R", "1");
    const int64_t b = Release("B", "1");
    const int64_t c = Release("C", "1");
    const int64_t d = Release("D", "1");
    Include(root, b);
    Include(root, c);
    Include(c, d);
    OpenEditor();
    ASSERT_TRUE(Show(root));
    auto centre = [&](int64_t release) {
        const ui::Rect r = Node(release)->GetBoxRect();
        return ui::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const struct {
        int64_t clicked;
        int64_t selected;
    } cases[] = {{b, b}, {root, -1}, {c, c}, {d, -1}};
    // The clicks share one surface and their order matters: root follows B and D follows C, so
    // both -1 cases also show that an existing selection is cleared.
    for (const auto& k : cases) {
        Click(&Surface(), centre(k.clicked));
        ProcessEvents();
        const DiagramNode* selected = Surface().GetSelected();
        EXPECT_EQ(selected != nullptr ? selected->GetReleaseId() : -1, k.selected) << k.clicked;
    }
}

TEST_F(DefinitionDiagram, PaintsGridFramesInteriorsAndBusCorners) {
    const int64_t root = Release("R", "1");
    const int64_t b = Release("B", "1");
    const int64_t c = Release("C", "1");
    // D is inactive, which gives it a frame and interior of its own; B gets the selected colours
    // through the click below.
    const int64_t d = Release("D", "1", false);
    Include(root, b);
    Include(root, c);
    Include(c, d);
    OpenEditor();
    ASSERT_TRUE(Show(root));
    Click(&Surface(), ui::Point{Node(b)->GetBoxRect().left + 30, Node(b)->GetBoxRect().top + 30});
    ProcessEvents();
    const QImage image = GrabSurface();
    // Reads the pixel in the middle of a box's top edge, moved down by the given amount: 0 hits
    // the frame, 1 the first line of the interior.
    auto top_middle = [&](int64_t release, int32_t down) {
        const ui::Rect r = Node(release)->GetBoxRect();
        return PixelAt(image, (r.left + r.right) / 2, r.top + down);
    };
    // The first two points lie on the grid lines y = 20 and x = 20, the third between lines.
    EXPECT_EQ(PixelAt(image, 5, 20), kGrid);
    EXPECT_EQ(PixelAt(image, 20, 5), kGrid);
    EXPECT_EQ(PixelAt(image, 5, 5), kWhite);
    EXPECT_EQ(top_middle(root, 0), RGB(0, 99, 0));
    EXPECT_EQ(top_middle(b, 0), RGB(255, 0, 0));
    EXPECT_EQ(top_middle(d, 0), RGB(224, 64, 0));
    EXPECT_EQ(top_middle(c, 1), RGB(205, 254, 188));
    EXPECT_EQ(top_middle(b, 1), RGB(255, 232, 232));
    EXPECT_EQ(top_middle(d, 1), RGB(255, 237, 230));
    // The bus 25 pixels below the root, its ends rounded by single pixels.
    const int32_t bus = Node(root)->GetBoxRect().bottom + 25;
    const int32_t first = (Node(b)->GetBoxRect().left + Node(b)->GetBoxRect().right) / 2;
    const int32_t last = (Node(c)->GetBoxRect().left + Node(c)->GetBoxRect().right) / 2;
    const ui::COLORREF connector = RGB(0, 95, 0);
    // Two pixels round off each end, and the last two points lie on the straight parts of the bus
    // and of the drop to B. The corner point itself must stay free of the connector colour, as
    // must a point inside the curve.
    for (const ui::Point p : {ui::Point{first + 2, bus + 1}, ui::Point{first + 1, bus + 2},
                              ui::Point{last - 2, bus + 1}, ui::Point{last - 1, bus + 2},
                              ui::Point{first + 10, bus}, ui::Point{first, bus + 10}}) {
        EXPECT_EQ(PixelAt(image, p.x, p.y), connector) << p.x << "," << p.y;
    }
    EXPECT_NE(PixelAt(image, first, bus), connector);
    EXPECT_NE(PixelAt(image, first + 3, bus + 2), connector);
}

// The eighth is taken from the pane, not the extent: 900 + 600 / 8 - 600 = 375. An extent below
// the pane gives 0, while one equal to it already scrolls by the eighth, 75.
TEST_F(DefinitionDiagram, ScrollRangeIsTheExtentPlusAnEighthLessThePane) {
    const struct {
        int32_t extent;
        int32_t pane;
        int32_t maximum;
    } cases[] = {{900, 600, 375}, {599, 600, 0}, {600, 600, 75}, {0, 600, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CProductDefinitionEditor::ScrollMaximum(c.extent, c.pane), c.maximum)
            << c.extent << " in " << c.pane;
    }
}

TEST_F(DefinitionDiagram, EndAndHomeScrollTheBoxesOverAFixedGrid) {
    const int64_t root = Release("R", "1");
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I"}) {
        Include(root, Release(name, "1"));
    }
    // The components reach down to 200, past a surface only 180 high, so the vertical bar gets a
    // range as well.
    OpenEditor(600, 180);
    ASSERT_TRUE(Show(root));
    const int32_t extent = Surface().GetExtent().cx;
    ASSERT_GT(extent, 900);
    const int32_t h_max = editor_.GetScrollMaximum(false);
    const int32_t v_max = editor_.GetScrollMaximum(true);
    EXPECT_EQ(h_max, extent + 75 - 600);
    EXPECT_GT(v_max, 0);
    const ui::Rect logical = Surface().GetRoot()->GetLogicalRect();

    // The host has to be active before the surface can take the focus and receive the keys.
    WaitForActive(&host_);
    Surface().SetFocus();
    Key(Qt::Key_End, Qt::NoModifier, &Surface());
    ProcessEvents();
    EXPECT_EQ(Surface().GetHorizontalOffset(), h_max);
    EXPECT_EQ(Surface().GetVerticalOffset(), v_max);
    EXPECT_EQ(editor_.GetHorizontalBar().GetScrollPos(), h_max);
    // Scrolling right and down moves the boxes left and up by the same amounts, hence the negative
    // offsets from the unscrolled rectangle.
    ui::Rect moved = logical;
    moved.Offset(-h_max, -v_max);
    EXPECT_EQ(Surface().GetRoot()->GetBoxRect(), moved);
    const QImage image = GrabSurface();
    // The grid still has its lines at x = 0 and y = 0 of the view, although the boxes have moved.
    EXPECT_EQ(PixelAt(image, 5, 0), kGrid);
    EXPECT_EQ(PixelAt(image, 0, 5), kGrid);

    // A line step, then one past the end is held at the end.
    editor_.OnHScroll(ui::SB_LINELEFT, 0, &editor_.GetHorizontalBar());
    // One line step is 50 pixels; the two page steps that follow would run past the end and stop
    // at h_max.
    EXPECT_EQ(Surface().GetHorizontalOffset(), h_max - 50);
    editor_.OnHScroll(ui::SB_PAGERIGHT, 0, &editor_.GetHorizontalBar());
    editor_.OnHScroll(ui::SB_PAGERIGHT, 0, &editor_.GetHorizontalBar());
    EXPECT_EQ(Surface().GetHorizontalOffset(), h_max);

    // Home resets both directions at once, and the root is back at the rectangle stored before
    // scrolling.
    Key(Qt::Key_Home, Qt::NoModifier, &Surface());
    ProcessEvents();
    EXPECT_EQ(Surface().GetHorizontalOffset(), 0);
    EXPECT_EQ(Surface().GetVerticalOffset(), 0);
    EXPECT_EQ(Surface().GetRoot()->GetBoxRect(), logical);
    EXPECT_EQ(editor_.GetVerticalBar().GetScrollPos(), 0);
}

}  // namespace

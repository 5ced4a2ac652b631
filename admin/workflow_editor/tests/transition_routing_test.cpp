/*
 * Checks where the curve between two steps runs: which sides it joins, its control and screen
 * points, how it shares a side, and where its label lands. The tests put 75 x 50 boxes on a
 * TestDiagram, connect them through it or by hand, then read back what the routing stored.
 * Expected values are worked out from the box coordinates, so moving a box means working its case
 * out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "admin/workflow_editor/tests/test_diagram.h"

namespace {

// Control points and curve middles are fractional and get a quarter pixel of slack; sides, end
// points and screen points are compared exactly.
constexpr double kTolerance = 0.25;

struct XY {
    double x, y;
};

class TransitionRoutingTest : public ui::testing::GuiTest {
protected:
    static void ExpectNear(const CBrixPoint& actual, XY expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    }

    // Compares only the two ends of the screen points: `first` from the front, `last` lined up
    // with the back, and an empty list checks nothing at its end. The count must cover both lists,
    // so no index runs out of range. A failed ASSERT leaves this helper only; the calling test
    // goes on.
    static void ExpectScreenPoints(const CBrixSplineControl2D& curve, const std::vector<XY>& first,
                                   const std::vector<XY>& last) {
        const int32_t count = curve.GetScreenPointCount();
        ASSERT_GE(count, static_cast<int32_t>(first.size() + last.size()));
        for (size_t i = 0; i < first.size(); ++i) {
            const ScreenPoint* p = curve.GetScreenPoint(static_cast<int32_t>(i));
            EXPECT_EQ(p->x, first[i].x) << "screen point " << i;
            EXPECT_EQ(p->y, first[i].y) << "screen point " << i;
        }
        for (size_t i = 0; i < last.size(); ++i) {
            // With 45 points and two in `last`, this gives indexes 43 and 44.
            const int32_t index = count - static_cast<int32_t>(last.size()) + static_cast<int32_t>(i);
            const ScreenPoint* p = curve.GetScreenPoint(index);
            EXPECT_EQ(p->x, last[i].x) << "screen point " << index;
            EXPECT_EQ(p->y, last[i].y) << "screen point " << index;
        }
    }
};

// The side is the one crossed by the line between the box centres. In the diagonal case that line
// runs from (37,25) to (237,175); it reaches the bottom edge after 25 down and about 33 across,
// before the right edge, so it leaves by the bottom.
TEST_F(TransitionRoutingTest, CurvesLeaveAndEnterTheFacingSides) {
    struct Case {
        const char* name;
        ui::Rect source, target;
        // Sides count clockwise from the top: 0 top, 1 right, 2 bottom, 3 left.
        int32_t start_side, end_side;
        // End points stand 4 pixels outside the box: 75 + 4 = 79 and 200 - 4 = 196. The curve
        // itself starts 5 pixels further out, at 84, and stops 8 short of the end, at 188.
        ui::Point start, end;
        std::vector<XY> control;  // all six, or empty
        // The curve at 0.5, with the six control points weighted 1, 5, 10, 10, 5, 1 over 32; side
        // by side, x is 4382 / 32 = 136.9375. Screen points drop the fraction, hence 136 among
        // them.
        XY middle;
        int32_t samples;
        std::vector<XY> first_points, last_points;
        int32_t screen_points;  // -1: not stated
        ui::Rect screen_rect;   // empty: not stated
    };
    const Case cases[] = {
        {"side by side", {0, 0, 75, 50}, {200, 0, 275, 50}, 1, 3, {79, 25}, {196, 25},
         {{84, 25}, {95.7, 25}, {108.25, 25}, {166.75, 25}, {176.3, 25}, {188, 25}},
         {136.9375, 25}, 3, {{84, 25}, {136, 25}, {188, 25}}, {}, 3, {}},
        {"diagonal", {0, 0, 75, 50}, {200, 150, 275, 200}, 2, 0, {37, 54}, {237, 146},
         {{37, 59}, {37, 81.014541}, {36.051238, 109.028173}, {236.051238, 90.971827},
          {237, 115.985459}, {237, 138}},
         {136.407024, 99.4375}, 45, {{37, 59}, {37, 62}, {37, 65}, {37, 67}, {38, 69}},
         {{236, 134}, {237, 138}}, 45, {37, 59, 237, 138}},
        {"stacked", {0, 0, 75, 50}, {0, 150, 75, 200}, 2, 0, {37, 54}, {37, 146}, {},
         {0, 0}, 3, {{37, 59}, {36, 99}, {37, 138}}, {}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDiagram diagram;
        CWorkflowEditEntityStep* a = diagram.AddStep(1, c.source);
        CWorkflowEditEntityStep* b = diagram.AddStep(2, c.target);
        CWorkflowEditEntityTransition* t = diagram.Connect(a, b);
        EXPECT_EQ(t->GetStartSide(), c.start_side);
        EXPECT_EQ(t->GetEndSide(), c.end_side);
        EXPECT_EQ(t->GetStartPoint(), c.start);
        EXPECT_EQ(t->GetEndPoint(), c.end);
        const CBrixSplineControl2D& curve = t->GetCurve();
        ASSERT_EQ(curve.GetControlPointCount(), 6);
        for (size_t i = 0; i < c.control.size(); ++i) {
            ExpectNear(*curve.GetControlPoint(static_cast<int32_t>(i)), c.control[i],
                       "control point");
        }
        // A case without control points has no worked middle either, so its zero middle is not
        // compared.
        if (!c.control.empty()) {
            ExpectNear(*curve.PointAt(0.5), c.middle, "middle");
        }
        EXPECT_EQ(curve.GetSampleCount(), c.samples);
        if (c.screen_points >= 0) {
            EXPECT_EQ(curve.GetScreenPointCount(), c.screen_points);
        }
        ExpectScreenPoints(curve, c.first_points, c.last_points);
        if (!c.screen_rect.IsEmpty()) {
            EXPECT_EQ(t->GetScreenRect(), c.screen_rect);
        }
    }
}

// A pending transition has no target step: it starts at the source's centre, not at a side, and
// ends at the cursor. Its four control points lie at 0, 1/4, 3/4 and all of the 113 pixels across,
// the inner two level with the nearer end, which gives the S shape.
TEST_F(TransitionRoutingTest, RubberBandBendsFromTheSourceCentreToTheCursor) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
    CWorkflowEditEntityTransition pending;
    pending.SetOwner(&diagram);
    pending.SetPending(true);
    pending.SetSourceStep(a);
    ASSERT_TRUE(pending.MoveTo({150, 100}));
    EXPECT_EQ(pending.GetStartPoint(), (ui::Point{37, 25}));
    const CBrixSplineControl2D& curve = pending.GetCurve();
    ASSERT_EQ(curve.GetControlPointCount(), 4);
    const XY control[] = {{37, 25}, {65.25, 25}, {121.75, 100}, {150, 100}};
    for (int i = 0; i < 4; ++i) ExpectNear(*curve.GetControlPoint(i), control[i], "control");
    ExpectNear(*curve.PointAt(0.5), {93.5, 62.5}, "middle");
    EXPECT_EQ(curve.GetSampleCount(), 25);
    ExpectScreenPoints(curve, {{37, 25}, {39, 25}, {42, 25}, {45, 26}}, {{147, 99}, {150, 100}});
    EXPECT_FALSE(diagram.scrolled_into_view.empty());

    // The cursor outside the surface is held 10 pixels inside it.
    ASSERT_TRUE(pending.MoveTo({900, -40}));
    // The client area is 400 x 300, so x 900 becomes 400 - 10 = 390 and y -40 becomes 10.
    EXPECT_EQ(pending.GetEndPoint(), (ui::Point{390, 10}));
}

// Alone, a transition meets the side at its middle, y 25. Once the second one is connected the
// first moves as well: they take y 10 and y 40 on both boxes. The two curves bow away from each
// other and mirror one another about (137.5, 25), so their middles add up to (275, 50).
TEST_F(TransitionRoutingTest, OppositeTransitionsOnOneSideSpreadApart) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
    CWorkflowEditEntityStep* b = diagram.AddStep(2, {200, 0, 275, 50});
    CWorkflowEditEntityTransition* forward = diagram.Connect(a, b);
    CWorkflowEditEntityTransition* back = diagram.Connect(b, a);

    EXPECT_EQ(forward->GetStartPoint(), (ui::Point{79, 10}));
    EXPECT_EQ(forward->GetEndPoint(), (ui::Point{196, 10}));
    ExpectNear(*forward->GetCurve().PointAt(0.5), {136.9375, 3.785785}, "forward middle");
    EXPECT_EQ(back->GetStartPoint(), (ui::Point{196, 40}));
    EXPECT_EQ(back->GetEndPoint(), (ui::Point{79, 40}));
    ExpectNear(*back->GetCurve().PointAt(0.5), {138.0625, 46.214215}, "back middle");

    // Rerouting everything lands on the same points.
    EXPECT_TRUE(diagram.RerouteAllTransitions());
    EXPECT_EQ(forward->GetStartPoint(), (ui::Point{79, 10}));
    EXPECT_EQ(back->GetEndPoint(), (ui::Point{79, 40}));
}

TEST_F(TransitionRoutingTest, ScrollingMovesTheCurveWithoutRerouting) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
    CWorkflowEditEntityStep* b = diagram.AddStep(2, {200, 0, 275, 50});
    // As a load places it: its first screen rectangle routes it.
    auto loaded = std::make_unique<CWorkflowEditEntityTransition>();
    // Taken before the move below, which leaves `loaded` empty.
    CWorkflowEditEntityTransition* t = loaded.get();
    t->SetOwner(&diagram);
    t->SetSourceStep(a);
    t->SetTargetStep(b);
    t->SetName(CBrixString("Go"));
    t->RegisterWithSteps();
    ASSERT_TRUE(t->UpdateScreenRect());
    diagram.AddTransition(std::move(loaded));
    EXPECT_EQ(t->GetStartPoint(), (ui::Point{79, 25}));
    // A copy, so that the rectangle from before the scroll is still there to compare with.
    const ui::Rect label = t->GetLabelRect();
    EXPECT_FALSE(label.IsEmpty());

    diagram.scroll = {50, 0};
    EXPECT_TRUE(diagram.UpdateScreenRects());
    // Each point is 50 less in x than before: 84, 136 and 188 become 34, 86 and 138. The count
    // stays 3.
    ExpectScreenPoints(t->GetCurve(), {{34, 25}, {86, 25}, {138, 25}}, {});
    EXPECT_EQ(t->GetCurve().GetScreenPointCount(), 3);
    EXPECT_EQ(t->GetStartPoint(), (ui::Point{29, 25}));
    EXPECT_EQ(t->GetLabelRect().left, label.left - 50);
    EXPECT_EQ(a->GetScreenRect(), (ui::Rect{-50, 0, 25, 50}));
}

// The centres end up at (37,25) and (38,25), both inside both boxes, so there is no side to
// choose. Route returns false and leaves the previous points alone, even though the box they led
// to has moved.
TEST_F(TransitionRoutingTest, OverlappingBoxesKeepTheLastRoute) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
    CWorkflowEditEntityStep* b = diagram.AddStep(2, {200, 0, 275, 50});
    CWorkflowEditEntityTransition* t = diagram.Connect(a, b);
    // Moved onto the other box: the centre segment crosses no edge.
    b->SetDrawingRect({1, 0, 76, 50});
    b->UpdateScreenRect();
    EXPECT_FALSE(t->Route());
    EXPECT_EQ(t->GetEndPoint(), (ui::Point{196, 25}));
}

TEST_F(TransitionRoutingTest, LabelsSitAtTheMiddleAndWrapWhereTheyOverlap) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
    CWorkflowEditEntityStep* b = diagram.AddStep(2, {200, 0, 275, 50});
    CWorkflowEditEntityTransition* send_back = diagram.Connect(a, b, "Send Back");
    const ui::Size size = diagram.Measure("Send Back");
    ASSERT_GT(size.cx, 0);
    // The curve's middle, 136.9375, loses its fraction before half the text size is taken off.
    const ui::Point at{136 - size.cx / 2, 25 - size.cy / 2};
    EXPECT_EQ(send_back->GetLabelPosition(), at);
    EXPECT_EQ(send_back->GetLabelRect(),
              (ui::Rect{at.x - 5, at.y - 5, at.x + size.cx + 5, at.y + size.cy + 5}));
    EXPECT_FALSE(diagram.RelayoutLabels());

    // A second pair a few pixels lower: the two labels overlap.
    CWorkflowEditEntityStep* c = diagram.AddStep(3, {0, 6, 75, 56});
    CWorkflowEditEntityStep* d = diagram.AddStep(4, {200, 6, 275, 56});
    CWorkflowEditEntityTransition* go = diagram.Connect(c, d, "Go");
    EXPECT_TRUE(diagram.RelayoutLabels());
    ASSERT_EQ(send_back->GetLabelLines().size(), 2u);
    EXPECT_TRUE(send_back->GetLabelLines()[0] == "Send");
    EXPECT_TRUE(send_back->GetLabelLines()[1] == "Back");
    // A single word has no space to split at, so only the other label gives way.
    ASSERT_EQ(go->GetLabelLines().size(), 1u);
    EXPECT_TRUE(go->GetLabelLines()[0] == "Go");
    const ui::Size send = diagram.Measure("Send");
    const ui::Size back = diagram.Measure("Back");
    // As wide as the wider line; the heights add up, with a gap of 4 between the lines.
    EXPECT_EQ(send_back->GetLabelSize(),
              (ui::Size{std::max(send.cx, back.cx), send.cy + back.cy + 4}));

    // Words are counted in the name with its spaces folded.
    CWorkflowEditEntityTransition loose;
    // Folded, the name has two spaces and so three words. Counting leaves the stored name as it
    // was; only NormaliseName rewrites it.
    loose.SetName(CBrixString(" Ask \t again\r\n  later "));
    EXPECT_EQ(loose.GetWordCount(), 3);
    loose.NormaliseName();
    EXPECT_TRUE(loose.GetName() == "Ask again later");
}

}  // namespace

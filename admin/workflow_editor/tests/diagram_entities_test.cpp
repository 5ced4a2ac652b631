/*
 * Checks the geometry, hit testing, connection rules and painting of the diagram's steps and
 * transitions. Each test puts entities into a TestDiagram, which supplies the drawing surface and
 * the scroll position, and then asks them for rectangles or reads single pixels back. An entity
 * made on its own has to be given its owner first: until SetOwner, MoveTo and CanConnectTo answer
 * false. Expected colours and coordinates are written out as numbers, so a change to the layout or
 * the palette has to be made here too.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "admin/workflow_editor/tests/test_diagram.h"

namespace {

using ui::RGB;

// The colour of the blank surface: a pixel still white was not painted, or was cleared again by a
// label box.
constexpr ui::COLORREF kWhite = RGB(255, 255, 255);
constexpr ui::COLORREF kNavy = RGB(0, 0, 128);

class DiagramEntitiesTest : public ui::testing::GuiTest {
protected:
    ui::COLORREF At(TestDiagram& diagram, int x, int y) { return diagram.DC().GetPixel(x, y); }

    // Every opaque pixel of a step mark shows at its place.
    void ExpectImageAt(TestDiagram& diagram, int32_t index, ui::Point at) {
        const QImage image = diagram.GetStepImages()->GetImage(index);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_FALSE(image.isNull());
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Partly transparent pixels mix with what lies under the mark, so their colour on
                // the surface is not the image's own.
                if (qAlpha(pixel) != 255) continue;
                ++opaque;
                EXPECT_EQ(At(diagram, at.x + x, at.y + y),
                          RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)))
                    << "image " << index << " at " << x << "," << y;
            }
        }
        // Without this, an image with hardly any opaque pixel would pass with next to nothing
        // compared.
        EXPECT_GT(opaque, 10);
    }
};

// MoveTo takes a screen position as the middle of a 75 by 50 box, then pushes the box back if it
// crosses the drawing's left or top edge.
TEST_F(DiagramEntitiesTest, StepsMoveCentredAndStayInTheDrawing) {
    TestDiagram diagram;
    CWorkflowEditEntityStep step;
    EXPECT_FALSE(step.MoveTo({100, 100}));  // no owner yet
    step.SetOwner(&diagram);

    // Half of 75 is 37 in whole numbers, so the left edge is 100 - 37 = 63 and the right edge 63 +
    // 75 = 138. ResetToCentre gives 100 - 37 and 100 + 37 instead, a box one pixel narrower.
    ASSERT_TRUE(step.MoveTo({100, 100}));
    EXPECT_EQ(step.GetScreenRect(), (ui::Rect{63, 75, 138, 125}));
    EXPECT_EQ(diagram.scrolled_into_view.back(), (ui::Rect{63, 75, 138, 125}));
    ASSERT_TRUE(step.ResetToCentre());
    EXPECT_EQ(step.GetScreenRect(), (ui::Rect{63, 75, 137, 125}));

    CWorkflowEditEntityStep corner;
    corner.SetOwner(&diagram);
    // Centred on (10, 10) the box would start at (-27, -15); it is shifted as a whole to (0, 0)
    // and keeps its size.
    ASSERT_TRUE(corner.MoveTo({10, 10}));
    EXPECT_EQ(corner.GetScreenRect(), (ui::Rect{0, 0, 75, 50}));
    EXPECT_EQ(corner.GetDrawingRect(), (ui::Rect{0, 0, 75, 50}));

    // Scrolled, a drawing position maps back to the screen.
    diagram.scroll = {30, 20};
    // Adding the scroll gives (-40 + 30, 5 + 20) = (-10, 25), and the negative x is raised to 0.
    EXPECT_EQ(corner.ScreenToDrawing({-40, 5}), (ui::Point{0, 25}));
    // The same screen point as at first now lies 30 further right and 20 further down in the
    // drawing: 63 + 30 = 93, 75 + 20 = 95.
    ASSERT_TRUE(corner.MoveTo({100, 100}));
    EXPECT_EQ(corner.GetDrawingRect(), (ui::Rect{93, 95, 168, 145}));
}

TEST_F(DiagramEntitiesTest, HitsAndConnections) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
    CWorkflowEditEntityStep* b = diagram.AddStep(2, {200, 0, 275, 50});
    EXPECT_EQ(diagram.AddStep(2, {0, 100, 75, 150}), nullptr);  // the id is taken

    // The right and bottom edges do not belong to the box: in {0, 0, 75, 50} the last point hit is
    // (74, 49).
    for (ui::Point p : {ui::Point{0, 0}, ui::Point{74, 49}}) EXPECT_TRUE(a->HitTest(p));
    for (ui::Point p : {ui::Point{75, 25}, ui::Point{25, 50}}) EXPECT_FALSE(a->HitTest(p));

    CWorkflowEditEntityTransition* named = diagram.Connect(a, b, "Go");
    CWorkflowEditEntityTransition* nameless = diagram.Connect(b, a);
    // A transition is hit through its label and not its curve, so the nameless one is missed in
    // both places tried.
    const ui::Rect label = named->GetLabelRect();
    EXPECT_TRUE(named->HitTest({label.left + 1, label.top + 1}));
    EXPECT_FALSE(named->HitTest({100, 10}));  // on its curve, off its label
    const ScreenPoint* on_curve = nameless->GetCurve().GetScreenPoint(2);
    EXPECT_FALSE(nameless->HitTest({on_curve->x, on_curve->y}));
    EXPECT_FALSE(nameless->HitTest({nameless->GetLabelRect().left, nameless->GetLabelRect().top}));

    // A transition being drawn from A.
    CWorkflowEditEntityTransition pending;
    EXPECT_FALSE(pending.CanConnectTo(a));  // no owner
    pending.SetOwner(&diagram);
    EXPECT_FALSE(pending.CanConnectTo(nullptr));
    EXPECT_TRUE(pending.CanConnectTo(a));  // any step may be the source
    pending.SetSourceStep(a);
    EXPECT_FALSE(pending.CanConnectTo(a));
    EXPECT_FALSE(pending.CanConnectTo(b));  // A to B is drawn already
    pending.SetSourceStep(b);
    EXPECT_FALSE(pending.CanConnectTo(a));  // B to A is drawn too
    // Taken off its steps before the diagram drops it, so that neither step still lists it. What b
    // keeps is the named transition.
    nameless->UnregisterFromSteps();
    diagram.RemoveTransition(nameless);
    EXPECT_TRUE(pending.CanConnectTo(a));  // A to B is the other direction
    EXPECT_EQ(b->GetTransitions().size(), 1u);

    // Detaching takes the highlight off both steps.
    a->SetHighlighted(true);
    named->Detach();
    EXPECT_FALSE(a->IsHighlighted());
    // With the nameless transition gone, this was the last one on a, so its list ends up empty.
    named->UnregisterFromSteps();
    EXPECT_TRUE(a->GetTransitions().empty());
}

// Column 57 is read from the top down, near the middle of a box from x 20 to 95. The outline is on
// rows 20 and 69, as the bottom, 70, is exclusive; rows 21, 45 and 68 show the fill growing darker
// downwards.
TEST_F(DiagramEntitiesTest, StepBoxPixels) {
    struct Case {
        const char* name;
        bool highlighted;
        ui::COLORREF outline, top_fill, middle_fill, bottom_fill;
    };
    for (Case c : {Case{"plain", false, RGB(34, 34, 255), RGB(215, 244, 251), RGB(158, 228, 244),
                        RGB(99, 213, 237)},
                   Case{"highlighted", true, RGB(255, 0, 0), RGB(255, 232, 232),
                        RGB(255, 188, 188), RGB(255, 143, 143)}}) {
        SCOPED_TRACE(c.name);
        TestDiagram diagram;
        CWorkflowEditEntityStep* step = diagram.AddStep(1, {20, 20, 95, 70});
        step->SetHighlighted(c.highlighted);
        step->SetEntryStep(true);
        step->SetNotificationMarker(true);
        EXPECT_FALSE(step->Draw());  // nameless: nothing written
        KeepImage(diagram.DC().Image(), c.name);
        EXPECT_EQ(At(diagram, 57, 20), c.outline);
        EXPECT_EQ(At(diagram, 57, 21), c.top_fill);
        EXPECT_EQ(At(diagram, 57, 45), c.middle_fill);
        EXPECT_EQ(At(diagram, 57, 68), c.bottom_fill);
        EXPECT_EQ(At(diagram, 57, 69), c.outline);
        // The shadow shows right of the box and ends at its own edges.
        const ui::COLORREF shadow = At(diagram, 98, 73);
        EXPECT_LT(ui::GetRValue(shadow), 255);
        EXPECT_EQ(At(diagram, 102, 73), kWhite);
        EXPECT_EQ(At(diagram, 98, 78), kWhite);
        // Image 1 sits 3 pixels in from the top left corner, image 0 at (95 - 19, 70 - 16) near
        // the bottom right one.
        ExpectImageAt(diagram, 1, {23, 23});
        ExpectImageAt(diagram, 0, {76, 54});
    }

    // A box at most 2 pixels high draws no fill and nothing after it.
    TestDiagram flat;
    // The height is 22 - 20 = 2. Pixel (24, 24) is where image 1 would go, from (23, 23) on, so
    // white there shows that drawing stopped before the marks.
    CWorkflowEditEntityStep* thin = flat.AddStep(1, {20, 20, 95, 22}, "Thin");
    thin->SetEntryStep(true);
    EXPECT_FALSE(thin->Draw());
    EXPECT_EQ(At(flat, 24, 24), kWhite);
}

TEST_F(DiagramEntitiesTest, StepNamesCentreOrStartInside) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* short_name = diagram.AddStep(1, {0, 0, 75, 50}, "Open");
    CWorkflowEditEntityStep* long_name =
        diagram.AddStep(2, {0, 100, 75, 150}, "Awaiting the customer's answer");
    ASSERT_TRUE(short_name->Draw());
    ASSERT_TRUE(long_name->Draw());
    KeepImage(diagram.DC().Image(), "names");
    const ui::Size open = diagram.Measure("Open");
    // A text 30 wide and 16 high gets x = 12 + 21 / 2 = 22 and y = 25 - 8 = 17, and its label box,
    // 12 larger on each side, is {10, 5, 64, 45}.
    const int32_t x = 12 + (75 - open.cx - 24) / 2;
    const int32_t y = 25 - open.cy / 2;
    EXPECT_EQ(short_name->GetLabelRect(), (ui::Rect{x - 12, y - 12, x + open.cx + 12, y + open.cy + 12}));
    // The long name runs on past the box's right edge.
    const ui::Size awaiting = diagram.Measure("Awaiting the customer's answer");
    // A name too long to centre starts at the margin, x 12, so its label box runs from 12 - 12 = 0
    // to 12 + width + 12.
    EXPECT_EQ(long_name->GetLabelRect().left, 0);
    EXPECT_EQ(long_name->GetLabelRect().right, 24 + awaiting.cx);
    bool ink_beyond = false;
    for (int py = 110; py < 140; ++py) {
        for (int px = 80; px < 12 + awaiting.cx; ++px) {
            ink_beyond = ink_beyond || At(diagram, px, py) != kWhite;
        }
    }
    EXPECT_TRUE(ink_beyond);
}

TEST_F(DiagramEntitiesTest, TransitionColoursAndMarkers) {
    struct Case {
        const char* name;
        bool highlighted, pending;
        ui::COLORREF curve, marker_fill, marker_outline;
    };
    // Pending decides the curve's colour even when highlighted, while highlighting still fills the
    // markers. The marker outline changes only for a transition that is highlighted and not
    // pending.
    for (Case c : {Case{"plain", false, false, RGB(52, 141, 150), RGB(200, 200, 255), kNavy},
                   Case{"highlighted", true, false, RGB(255, 138, 138), RGB(255, 138, 138),
                        RGB(255, 138, 138)},
                   Case{"pending", false, true, RGB(187, 0, 0), RGB(200, 200, 255), kNavy},
                   Case{"pending highlighted", true, true, RGB(187, 0, 0), RGB(255, 138, 138),
                        kNavy}}) {
        SCOPED_TRACE(c.name);
        TestDiagram diagram;
        // Both boxes span rows 0 to 50, so the curve runs level along y 25 and the samples can be
        // fixed points.
        CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
        CWorkflowEditEntityStep* b = diagram.AddStep(2, {200, 0, 275, 50});
        CWorkflowEditEntityTransition* t = diagram.Connect(a, b);
        t->SetHighlighted(c.highlighted);
        t->SetPending(c.pending);
        ASSERT_TRUE(t->Draw());
        KeepImage(diagram.DC().Image(), c.name);
        EXPECT_EQ(At(diagram, 120, 25), c.curve);
        // Start mark: a disc 2 pixels out of the right side at (81, 25).
        EXPECT_EQ(At(diagram, 81, 25), c.marker_fill);
        EXPECT_EQ(At(diagram, 81, 23), c.marker_outline);
        if (c.pending) {
            // A square instead of the arrow head, 2 pixels out of the left side.
            EXPECT_EQ(At(diagram, 194, 25), c.marker_fill);
            EXPECT_EQ(At(diagram, 192, 23), c.marker_outline);
            EXPECT_EQ(At(diagram, 196, 27), c.marker_outline);
        } else {
            // The tip is at (196, 25): (192, 25) lies inside the head, and the upper barb, 10 back
            // and 5 up, is at (186, 20).
            EXPECT_EQ(At(diagram, 192, 25), c.marker_fill);
            EXPECT_EQ(At(diagram, 186, 20), c.marker_outline);
        }
    }

    // Pending without a source, nothing is drawn.
    TestDiagram empty;
    CWorkflowEditEntityTransition unplaced;
    unplaced.SetOwner(&empty);
    unplaced.SetPending(true);
    EXPECT_FALSE(unplaced.Draw());
}

// The end point is the arrow's tip. Side 0 is the top, so the head stands above the tip, its barbs
// 10 pixels back and 5 to either side, its notch 8 back. Side 3 is the left, with the same shape
// turned.
TEST_F(DiagramEntitiesTest, ArrowHeadsPointIntoTheTarget) {
    struct Case {
        int32_t end_side;
        ui::Point corners[3];  // after the tip
        ui::Point inside;
    };
    for (Case c : {Case{0, {{205, 90}, {200, 92}, {195, 90}}, {200, 96}},
                   Case{3, {{190, 95}, {192, 100}, {190, 105}}, {196, 100}}}) {
        SCOPED_TRACE(c.end_side);
        TestDiagram diagram;
        CWorkflowEditEntityTransition t;
        t.SetOwner(&diagram);
        t.SetEndPoint({200, 100});
        t.SetEndSide(c.end_side);
        // The end point and side are enough for the marker, so this transition has no steps at
        // all.
        ASSERT_TRUE(t.DrawEndMarker());
        KeepImage(diagram.DC().Image(), "arrow");
        EXPECT_EQ(At(diagram, 200, 100), kNavy);
        for (ui::Point p : c.corners) EXPECT_EQ(At(diagram, p.x, p.y), kNavy) << p.x << "," << p.y;
        EXPECT_EQ(At(diagram, c.inside.x, c.inside.y), RGB(200, 200, 255));
    }
}

TEST_F(DiagramEntitiesTest, LabelsAreWrittenOverAClearedBox) {
    TestDiagram diagram;
    CWorkflowEditEntityStep* a = diagram.AddStep(1, {0, 0, 75, 50});
    CWorkflowEditEntityStep* b = diagram.AddStep(2, {200, 0, 275, 50});
    CWorkflowEditEntityTransition* t = diagram.Connect(a, b, "Go ahead");
    ASSERT_TRUE(t->SplitFirstWord());
    ASSERT_TRUE(t->Draw());
    KeepImage(diagram.DC().Image(), "label");
    const ui::Rect label = t->GetLabelRect();
    // The curve is hidden under the label box, the text written in black.
    EXPECT_EQ(At(diagram, label.left + 2, 25), kWhite);
    // One black pixel in the label is enough, since where the strokes fall depends on the font.
    bool black = false;
    for (int y = label.top; y < label.bottom; ++y) {
        for (int x = label.left; x < label.right; ++x) {
            black = black || At(diagram, x, y) == RGB(0, 0, 0);
        }
    }
    EXPECT_TRUE(black);
    EXPECT_EQ(diagram.DC().GetTextColor(), RGB(0, 0, 0));
}

}  // namespace

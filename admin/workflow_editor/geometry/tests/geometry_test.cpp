/*
 * Exercises the geometry through its public results: curve points, matrices, segments, spherical
 * form, both samplers and the curves built for the screen. Each test creates its own objects, so
 * none depends on another having run. ASSERT checks stop a test whose later lines build on the
 * result, while EXPECT checks let it carry on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "admin/workflow_editor/geometry/brix_line.h"
#include "admin/workflow_editor/geometry/brix_matrix.h"
#include "admin/workflow_editor/geometry/brix_spherical_point.h"
#include "admin/workflow_editor/geometry/brix_spline_control_2d.h"
#include "admin/workflow_editor/geometry/geometry_constants.h"

namespace {

CBrixPoint P(double x, double y, double z = 0.0) {
    CBrixPoint p;
    p.Set(x, y, z);
    return p;
}

// A tolerance of 0 demands exact equality, used where no rounding may occur.
void ExpectPoint(const CBrixPoint& actual, double x, double y, double z, double tolerance) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

void AddPoints(CBrixSpline* spline, std::initializer_list<CBrixPoint> points) {
    for (const CBrixPoint& p : points) spline->AddControlPoint(p);
}

TEST(Geometry, PointAtCopiesTheEndsAndWeighsSixPointsBinomially) {
    CBrixSpline spline;
    const CBrixPoint points[6] = {P(0.1, 3), P(7.3, -2), P(11, 40.5), P(-4, 9), P(25, 2), P(31, 17)};
    for (const CBrixPoint& p : points) spline.AddControlPoint(p);

    struct Case {
        double t;
        const CBrixPoint* expected;  // null: no point
    };
    for (Case c : {Case{0.0, &points[0]}, Case{1.0, &points[5]}, Case{1.000000005, &points[5]},
                   Case{1.1, nullptr}, Case{-0.1, nullptr}}) {
        // The parameter 1.000000005 lies within the slack of 1e-8 past the end and still yields
        // the last point. EXPECT_EQ on the coordinates demands that the ends are copied, not
        // computed.
        auto point = spline.PointAt(c.t);
        ASSERT_EQ(point.has_value(), c.expected != nullptr) << c.t;
        if (point) {
            EXPECT_EQ(point->x, c.expected->x) << c.t;
            EXPECT_EQ(point->y, c.expected->y) << c.t;
        }
    }
    // At t = 0.5 every term of the degree 5 Bernstein form carries the factor 1/32, leaving the
    // binomial coefficients as weights. This checks the repeated interpolation against a separate
    // formula; the expected point is (8.20625, 16.09375).
    const double weights[6] = {1, 5, 10, 10, 5, 1};
    double x = 0, y = 0;
    for (int i = 0; i < 6; ++i) {
        x += weights[i] * points[i].x / 32;
        y += weights[i] * points[i].y / 32;
    }
    ExpectPoint(*spline.PointAt(0.5), x, y, 0, 1e-9);
}

TEST(Geometry, MatricesTurnAndMovePoints) {
    // The origin ends at (0, 10), not (10, 0), so the composed matrix moves by 10 along x first
    // and then turns the result.
    const CBrixMatrix composed = CBrixMatrix::Compose(0, 0, kPi / 2, 10, 0, 0, 1, 1, 1);
    ExpectPoint(composed.TransformPoint(P(0, 0)), 0, 10, 0, 1e-12);
    const CBrixMatrix turn = CBrixMatrix::RotationAboutAxis(CBrixVector(0, 0, 1), kPi / 2);
    ExpectPoint(turn.TransformPoint(P(1, 0)), 0, 1, 0, 1e-12);

    // A turn undone by its inverse; a singular matrix inverts to the identity.
    const CBrixMatrix both = CBrixMatrix::Multiply(composed, turn);
    ExpectPoint(both.GetInverse().TransformPoint(both.TransformPoint(P(3, -4, 5))), 3, -4, 5,
                1e-9);
    // Scaling y by 0 flattens space and leaves nothing to invert. Invert returns true here as
    // well, so its result does not tell a singular matrix from an ordinary one.
    CBrixMatrix flat = CBrixMatrix::Compose(0, 0, 0, 0, 0, 0, 1, 0, 1);
    CBrixMatrix inverse;
    EXPECT_TRUE(flat.Invert(&inverse));
    EXPECT_TRUE(inverse.IsIdentity());

    // Turning one direction into its opposite still turns (about a
    // perpendicular axis).
    const CBrixMatrix reverse =
        CBrixMatrix::RotationBetween(CBrixVector(0, 0, -1), CBrixVector(0, 0, 1));
    // The cross product of opposite directions is zero and gives no axis, which makes this pair
    // the special case to test.
    const CBrixVector turned = TransformDirection(CBrixVector(0, 0, -1), reverse);
    EXPECT_TRUE(turned.Equals(CBrixVector(0, 0, 1)));
}

TEST(Geometry, SegmentsAndSphericalForm) {
    CBrixPoint crossing;
    // Collinear and overlapping: parallel, so no crossing.
    EXPECT_FALSE(CBrixLine::IntersectSegments(CBrixLine(P(0, 0), P(10, 0)),
                                              CBrixLine(P(5, 0), P(15, 0)), &crossing, true));
    // Crossing both ways round (the plane's normal points up, then down).
    EXPECT_TRUE(CBrixLine::IntersectSegments(CBrixLine(P(0, 0), P(10, 10)),
                                             CBrixLine(P(0, 10), P(10, 0)), &crossing, true));
    ExpectPoint(crossing, 5, 5, 0, 1e-9);
    EXPECT_TRUE(CBrixLine::IntersectSegments(CBrixLine(P(75, 0), P(75, 50)),
                                             CBrixLine(P(37.5, 25), P(237.5, 25)), &crossing,
                                             true));
    ExpectPoint(crossing, 75, 25, 0, 1e-9);
    // The endless lines would meet at (1.5, 1.5), but the first segment stops at (1, 1) and the
    // second at (2, 1), so there is no crossing.
    EXPECT_FALSE(CBrixLine::IntersectSegments(CBrixLine(P(0, 0), P(1, 1)),
                                              CBrixLine(P(3, 0), P(2, 1)), &crossing, true));
    // A line without length still has a midpoint, its own single point.
    ExpectPoint(CBrixLine(P(2, 4), P(2, 4)).Midpoint(), 2, 4, 0, 0);

    CBrixSphericalPoint spherical;
    spherical.FromCartesian(CBrixVector(0, -1, 0));
    EXPECT_NEAR(spherical.radius(), 1, 1e-12);
    EXPECT_NEAR(spherical.elevation(), 0, 1e-12);
    // The azimuth counts upwards from 0, so this direction is 3 pi / 2, where a bare atan2 would
    // give -pi / 2.
    EXPECT_NEAR(spherical.azimuth(), 3 * kPi / 2, 1e-12);
    const CBrixVector back = spherical.ToCartesian();
    EXPECT_TRUE(back.Equals(CBrixVector(0, -1, 0)));

    // A zero vector must pass through without a division by its length: Normalize leaves it alone
    // and the angle is defined as 0.
    CBrixVector zero;
    zero.Normalize();
    EXPECT_EQ(zero.Length(), 0.0);
    EXPECT_EQ(AngleBetween(zero, CBrixVector(1, 0, 0)), 0.0);
}

TEST(Geometry, UniformSamplingOrdersAndClampsItsRange) {
    CBrixSplineControl2D curve;
    AddPoints(&curve, {P(0, 0), P(50, 100), P(100, 0)});
    struct Case {
        double t0, t1, first, last;
    };
    // Reversed, and reversed beyond both ends (clamping before the swap
    // sampled outside the curve).
    for (Case c : {Case{0.8, 0.2, 0.2, 0.8}, Case{1.5, -0.5, 0.0, 1.0}}) {
        // Seven points make six steps: 0.8 and 0.2 become 0.2 to 0.8 in steps of 0.1, and 1.5 and
        // -0.5 become 0 to 1 in steps of 1/6.
        ASSERT_TRUE(curve.SampleUniform(c.t0, c.t1, 7)) << c.t0;
        ASSERT_EQ(curve.GetSampleCount(), 7);
        ExpectPoint(*curve.GetSample(0), curve.PointAt(c.first)->x,
                    curve.PointAt(c.first)->y, 0, 1e-9);
        ExpectPoint(*curve.GetSample(6), curve.PointAt(c.last)->x, curve.PointAt(c.last)->y, 0,
                    1e-9);
    }

    // Two control points fall short of the more than two that both samplers require, and a refused
    // sampling creates no screen points.
    CBrixSplineControl2D line;
    AddPoints(&line, {P(0, 0), P(10, 10)});
    EXPECT_FALSE(line.SampleUniform(0, 1, 5));
    EXPECT_FALSE(line.SampleAdaptive(0, 1, 0.25));
    EXPECT_EQ(line.GetScreenPointCount(), 0);
}

TEST(Geometry, AdaptiveSamplingKeepsMidpointsAndStopsAtItsDepth) {
    // A straight polygon: the ends and the one midpoint evaluated.
    CBrixSplineControl2D straight;
    // Evenly spaced points on one line put t = 0.5 at x = 15 and leave no deviation, so the first
    // interval is never split.
    AddPoints(&straight, {P(0, 0.2), P(10, 0.2), P(20, 0.2), P(30, 0.2)});
    ASSERT_TRUE(straight.SampleAdaptive(0, 1, 0.25));
    EXPECT_EQ(straight.GetSampleCount(), 3);
    ExpectPoint(*straight.GetSample(1), 15, 0.2, 0, 1e-9);

    // Samples closer than a pixel share a screen point.
    CBrixSplineControl2D tiny;
    // The curve stays within the hull of its control points, so all nine samples have coordinates
    // between 0 and 1 and truncate to pixel (0, 0).
    AddPoints(&tiny, {P(0.1, 0.1), P(0.5, 0.9), P(0.9, 0.2)});
    ASSERT_TRUE(tiny.SampleUniform(0, 1, 9));
    EXPECT_EQ(tiny.GetScreenPointCount(), 1);

    // Coordinates so large that rounding noise exceeds any tolerance: the
    // halving ends at the depth bound instead of running on.
    CBrixSplineControl2D damaged;
    AddPoints(&damaged, {P(-3e19, 7e18), P(9e19, -1e20), P(1e18, 4e19), P(-5e19, 1)});
    damaged.SetMaxSampleDepth(8);
    ASSERT_TRUE(damaged.SampleAdaptive(0, 1, 0.25));
    // 256 intervals at the last level, each with its ends and its midpoint.
    EXPECT_EQ(damaged.GetSampleCount(), (1 << 9) + 1);
    int32_t left, top, right, bottom;
    damaged.GetScreenBounds(&left, &top, &right, &bottom);
    // The first sample is the first control point, whose x of -3e19 and y of 7e18 already lie far
    // outside the 32-bit range, so both limits are held at its ends.
    EXPECT_EQ(left, INT32_MIN);
    EXPECT_EQ(bottom, INT32_MAX);
}

TEST(Geometry, CurvesMoveAndBendAsBuilt) {
    CBrixSplineControl2D curve;
    ASSERT_TRUE(curve.BuildRotatedCurve(P(0, 0), P(100, 0), 0.25, 90));
    ExpectPoint(*curve.GetControlPoint(1), 0, 25, 0, 1e-9);
    ExpectPoint(*curve.GetControlPoint(2), 100, -25, 0, 1e-9);
    // Coinciding ends leave no chord to turn.
    EXPECT_FALSE(curve.BuildRotatedCurve(P(3, 3), P(3, 3), 0.25, 90));

    ASSERT_TRUE(curve.BuildCornerCurve(P(10, 10), P(10, 50), 0.25));  // one x: straight
    ExpectPoint(*curve.GetControlPoint(1), 10, 20, 0, 1e-9);
    // Here both corners fall on p0, so even trading them gives the curve no direction.
    EXPECT_FALSE(curve.BuildCornerCurve(P(10, 10), P(10, 10), 0.25));

    ASSERT_TRUE(curve.BuildCornerCurve(P(37, 25), P(150, 100), 0.25));
    ASSERT_TRUE(curve.SampleAdaptive(0, 1, 0.25));
    const int32_t count = curve.GetScreenPointCount();
    // A copy, because Translate changes the stored screen points in place.
    const ScreenPoint last = *curve.GetScreenPoint(count - 1);
    curve.Translate(-7, 3);
    EXPECT_EQ(curve.GetScreenPoint(count - 1)->x, last.x - 7);
    EXPECT_EQ(curve.GetScreenPoint(count - 1)->y, last.y + 3);
    ExpectPoint(*curve.GetControlPoint(0), 30, 28, 0, 0);
    // The end point (150, 100) is the largest in both coordinates, so the moved box must end at
    // (143, 103).
    ExpectPoint(curve.GetBoundingBox().maximum, 143, 103, 0, 1e-9);
}

}  // namespace

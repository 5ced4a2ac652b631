/*
 * Pins down the point and box types and the cutting of decimals. A box starts out not valid,
 * becomes valid when it is first extended by a point, and returns to its empty state through
 * Clear. Corners given to the constructor are neither sorted nor marked as valid, so such a box
 * may have its minimum above its maximum.
 */
#include "foundation/images/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Geometry, BoxKeepsRectangleCornersAsGiven) {
    CBrixBBox box(10, 20, 5, 2);
    EXPECT_EQ(box.minimum.x, 10.0);
    EXPECT_EQ(box.minimum.y, 20.0);
    EXPECT_EQ(box.maximum.x, 5.0);
    EXPECT_EQ(box.maximum.y, 2.0);
    EXPECT_EQ(box.maximum.z, 0.0);
    EXPECT_FALSE(box.valid);

    CBrixBBox copy;
    CBrixPoint corner;
    corner.Set(1, 2, 3);
    copy.SetMin(corner);
    copy.valid = true;
    box.SetMax(corner);
    // Assignment has to overwrite both the corners and the flag: copy held 1, 2, 3 as its minimum
    // and true as its flag.
    copy = box;
    EXPECT_EQ(copy.minimum.x, 10.0);
    EXPECT_EQ(copy.maximum.z, 3.0);
    EXPECT_FALSE(copy.valid);
    copy = copy;
    EXPECT_EQ(copy.maximum.z, 3.0);

    corner.Clear();
    EXPECT_EQ(corner.x + corner.y + corner.z, 0.0);
}

TEST(Geometry, BoxGrowsAroundPointsAndMeetsBoxesByCorners) {
    auto point = [](double x, double y) {
        CBrixPoint p;
        p.Set(x, y, 0);
        return p;
    };
    CBrixBBox box;
    box.Extend(point(10, 40));
    EXPECT_TRUE(box.valid);
    // The first point became both corners. Had the initial zeros been kept, the minimum would now
    // be 0, 0 and not 10, 20.
    box.Extend(point(30, 20));
    EXPECT_EQ(box.minimum.x, 10.0);
    EXPECT_EQ(box.minimum.y, 20.0);
    EXPECT_EQ(box.maximum.y, 40.0);
    EXPECT_EQ(box.GetCentre().x, 20.0);

    // Edges count (within the tolerance); beyond them not.
    EXPECT_TRUE(box.Contains(point(10, 40)));
    EXPECT_FALSE(box.Contains(point(9.99, 30)));

    CBrixBBox corner_inside(25, 35, 50, 60);
    CBrixBBox crossing(15, 0, 25, 100);  // crosses, no corner inside
    EXPECT_TRUE(box.Intersects(corner_inside));
    // Intersects looks at corners, so false does not prove that two boxes are apart: this one
    // spans 15 to 25 across and runs through the box from top to bottom.
    EXPECT_FALSE(box.Intersects(crossing));

    box.Clear();
    EXPECT_FALSE(box.valid);
    EXPECT_EQ(box.maximum.x, 0.0);
}

TEST(Geometry, TruncateToDecimalsCutsTowardZero) {
    struct Case {
        double x;
        int n;
        double expected;
    };
    // 2.349 at two places becomes 234.9, is cut to 234 and gives 2.34. Zero or negative places
    // return the value unchanged, and so does 400, whose power of ten does not fit a double.
    for (Case c : {Case{2.349, 2, 2.34},
                   {-2.349, 2, -2.34},
                   {1.999, 0, 1.999},
                   {1.999, -3, 1.999},
                   {1.999, 1, 1.9},
                   {0.5, 3, 0.5},
                   {-0.0999, 1, -0.0},
                   // Beyond a 32-bit integer once scaled.
                   {123456789.987, 2, 123456789.98},
                   {1e30, 5, 1e30},
                   {3.25, 400, 3.25}}) {
        EXPECT_DOUBLE_EQ(TruncateToDecimals(c.x, c.n), c.expected) << c.x << " " << c.n;
    }
    EXPECT_TRUE(std::isnan(TruncateToDecimals(std::numeric_limits<double>::quiet_NaN(), 2)));
}

}  // namespace

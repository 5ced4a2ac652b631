/*
 * Finds the midpoint of a segment and the crossing of two. The crossing is solved from x and y
 * alone, as a fraction along each segment, and both fractions must lie within 0 to 1.
 */
#include "admin/workflow_editor/geometry/brix_line.h"

#include <cmath>

#include "admin/workflow_editor/geometry/brix_matrix.h"
#include "admin/workflow_editor/geometry/brix_plane.h"
#include "admin/workflow_editor/geometry/geometry_constants.h"

void CBrixLine::Set(const CBrixPoint& start, const CBrixPoint& end) {
    start_ = start;
    end_ = end;
}

CBrixPoint CBrixLine::Midpoint() const {
    const CBrixVector half(start_, end_);
    if (half.Length() < kGeometryTolerance) {
        return start_;
    }
    CBrixVector scaled = half;
    scaled.Scale(0.5);
    return Offset(start_, scaled);
}

bool CBrixLine::IntersectSegments(const CBrixLine& first, const CBrixLine& second,
                                  CBrixPoint* point, bool project) {
    CBrixPoint p1 = first.start_;
    CBrixPoint p2 = first.end_;
    CBrixPoint p3 = second.start_;
    CBrixPoint p4 = second.end_;
    CBrixMatrix back;
    if (project) {
        CBrixVector normal = Cross(CBrixVector(p1, p2), CBrixVector(p3, p4));
        normal.Normalize();
        back = CBrixMatrix::FromPlane(CBrixPlane(p1, normal));
        const CBrixMatrix into = back.GetInverse();
        p1 = into.TransformPoint(p1);
        p2 = into.TransformPoint(p2);
        p3 = into.TransformPoint(p3);
        p4 = into.TransformPoint(p4);
    }
    // The z part of the cross product of the two directions; it is 0 for parallel ones, which
    // would make the divisions below impossible.
    const double den = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
    if (std::fabs(den) < kGeometryTolerance) {
        return false;
    }
    // h is the fraction along the first segment and l along the second. For (0,0)-(2,2) and
    // (0,2)-(2,0), den is -8 and both come to -4 / -8 = 0.5, so the crossing is (1,1).
    double h = ((p1.y - p3.y) * (p4.x - p3.x) - (p1.x - p3.x) * (p4.y - p3.y)) / den;
    double l = ((p1.y - p3.y) * (p2.x - p1.x) - (p1.x - p3.x) * (p2.y - p1.y)) / den;
    // Rounding can turn a touch at a start point into something like -1e-9, which the range test
    // would refuse.
    if (std::fabs(h) < kGeometryTolerance) h = 0.0;
    if (std::fabs(l) < kGeometryTolerance) l = 0.0;
    if (h < 0.0 || h > 1.0 || l < 0.0 || l > 1.0) {
        // As with parallel segments, *point is left untouched, so callers must check the result
        // first.
        return false;
    }
    CBrixPoint crossing;
    // The height is taken from the first segment's start; the second segment's z plays no part.
    crossing.Set(p1.x + h * (p2.x - p1.x), p1.y + h * (p2.y - p1.y), p1.z);
    *point = project ? back.TransformPoint(crossing) : crossing;
    return true;
}

/*
 * Gives a spline whole-pixel screen points and builds cubics that join two given points. Each
 * sampling override runs the base sampler and passes its result to FinishSampling, which derives
 * the screen points from the new samples. ClearSamples is virtual, so the base class's own calls
 * to it also drop the screen points. Callers set up control points, sample, and then read the
 * screen points; Translate moves an already sampled curve without sampling it again.
 */
#include "admin/workflow_editor/geometry/brix_spline_control_2d.h"

#include <cmath>
#include <cstdint>

#include "admin/workflow_editor/geometry/brix_vector.h"
#include "admin/workflow_editor/geometry/geometry_constants.h"

namespace {

// Truncated toward zero; damaged coordinates beyond the pixel range are held
// at its ends rather than cast out of range.
int32_t ToPixel(double value) {
    // NaN fails both range comparisons below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(value)) return 0;
    if (value <= INT32_MIN) return INT32_MIN;
    if (value >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

void MovePoint(CBrixPoint* point, double dx, double dy) {
    point->Set(point->x + dx, point->y + dy, point->z);
}

// p + fraction . (towards - p)
CBrixPoint PartWay(const CBrixPoint& p, const CBrixPoint& towards, double fraction) {
    CBrixVector v(p, towards);
    v.Scale(fraction);
    return Offset(p, v);
}

}  // namespace

bool CBrixSplineControl2D::SampleUniform(double t0, double t1, int32_t count) {
    return FinishSampling(CBrixSpline::SampleUniform(t0, t1, count));
}

bool CBrixSplineControl2D::SampleAdaptive(double t0, double t1, double tolerance) {
    return FinishSampling(CBrixSpline::SampleAdaptive(t0, t1, tolerance));
}

bool CBrixSplineControl2D::FinishSampling(bool sampled) {
    if (!sampled) {
        return false;
    }
    // Reached with fresh samples only, as a refusal by the base sampler has already returned.
    if (!BuildScreenPoints()) {
        ClearSamples();
        return false;
    }
    return true;
}

bool CBrixSplineControl2D::ClearSamples() {
    const bool any = CBrixSpline::ClearSamples();
    screen_points_.clear();
    return any;
}

bool CBrixSplineControl2D::BuildCornerCurve(const CBrixPoint& p0, const CBrixPoint& p1,
                                            double fraction) {
    // Clearing comes before the checks, so a refused call leaves an empty curve, not the previous
    // one.
    ClearControlPoints();
    ClearSamples();
    const bool vertical = p0.x == p1.x;
    CBrixPoint first_corner;
    CBrixPoint second_corner;
    // With equal x the usual first corner (p1.x, p0.y) would be p0 itself, so the two corners
    // trade places. From (10, 10) to (10, 50) with fraction 0.25 the inner points become (10, 20)
    // and (10, 40).
    if (vertical) {
        first_corner.Set(p0.x, p1.y, 0.0);
        second_corner.Set(p1.x, p0.y, 0.0);
    } else {
        first_corner.Set(p1.x, p0.y, 0.0);
        second_corner.Set(p0.x, p1.y, 0.0);
    }
    if (CBrixVector(p0, first_corner).Length() < kGeometryTolerance) {
        return false;
    }
    // From (37, 25) to (150, 100) with fraction 0.25 the inner points are (65.25, 25) and (121.75,
    // 100).
    AddControlPoint(p0);
    AddControlPoint(PartWay(p0, first_corner, fraction));
    AddControlPoint(PartWay(p1, second_corner, fraction));
    AddControlPoint(p1);
    return GetControlPointCount() == 4;
}

bool CBrixSplineControl2D::BuildRotatedCurve(const CBrixPoint& p0, const CBrixPoint& p1,
                                             double fraction, double degrees) {
    ClearControlPoints();
    ClearSamples();
    if (CBrixVector(p0, p1).Length() < kGeometryTolerance) {
        return false;
    }
    CBrixPoint near_start = PartWay(p0, p1, fraction);
    CBrixPoint near_end = PartWay(p1, p0, fraction);
    // Both ends turn by the same angle, which puts the inner points on opposite sides of the
    // chord. From (0, 0) to (100, 0) with 0.25 and 90 degrees they land on (0, 25) and (100, -25).
    RotateAbout(p0, &near_start, degrees);
    RotateAbout(p1, &near_end, degrees);
    AddControlPoint(p0);
    AddControlPoint(near_start);
    AddControlPoint(near_end);
    AddControlPoint(p1);
    return GetControlPointCount() == 4;
}

int32_t CBrixSplineControl2D::GetScreenPointCount() const {
    return static_cast<int32_t>(screen_points_.size());
}

bool CBrixSplineControl2D::RotateAbout(const CBrixPoint& centre, CBrixPoint* point,
                                       double degrees) {
    const CBrixMatrix rotation =
        CBrixMatrix::RotationAboutAxis(CBrixVector(0, 0, 1), DegreesToRadians(degrees));
    if (rotation.IsIdentity()) {
        return false;
    }
    CBrixPoint moved = *point;
    // The matrix turns about the origin, so the centre is moved there first and back afterwards.
    // MovePoint leaves z alone, hence the separate line for it.
    MovePoint(&moved, -centre.x, -centre.y);
    moved.z -= centre.z;
    moved = rotation.TransformPoint(moved);
    point->Set(moved.x + centre.x, moved.y + centre.y, moved.z + centre.z);
    return true;
}

const ScreenPoint* CBrixSplineControl2D::GetScreenPoint(int32_t index) const {
    if (index < 0 || index >= GetScreenPointCount()) {
        return nullptr;
    }
    return &screen_points_[index];
}

// Right and bottom name the pixel that holds the maximum, 143 for 143.9, not the one after it.
void CBrixSplineControl2D::GetScreenBounds(int32_t* left, int32_t* top, int32_t* right,
                                           int32_t* bottom) const {
    *left = ToPixel(box_.minimum.x);
    *top = ToPixel(box_.minimum.y);
    *right = ToPixel(box_.maximum.x);
    *bottom = ToPixel(box_.maximum.y);
}

bool CBrixSplineControl2D::BuildScreenPoints() {
    screen_points_.clear();
    for (const CBrixPoint& sample : samples_) {
        const ScreenPoint point{ToPixel(sample.x), ToPixel(sample.y)};
        // Compares with the previous pixel only, so a curve that later returns to a pixel keeps it
        // again.
        if (screen_points_.empty() || !(screen_points_.back() == point)) {
            screen_points_.push_back(point);
        }
    }
    return !screen_points_.empty();
}

void CBrixSplineControl2D::Translate(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    // The pixels are shifted directly instead of being truncated afresh from the moved samples, so
    // the drawn line keeps its shape.
    for (ScreenPoint& point : screen_points_) {
        point.x += dx;
        point.y += dy;
    }
    for (CBrixPoint& point : control_points_) MovePoint(&point, dx, dy);
    for (CBrixPoint& point : samples_) MovePoint(&point, dx, dy);
    MovePoint(&box_.minimum, dx, dy);
    MovePoint(&box_.maximum, dx, dy);
}

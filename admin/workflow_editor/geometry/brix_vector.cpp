/*
 * Does the vector arithmetic of the diagram's geometry: lengths, products, angles and points moved
 * by vectors. Setting, scaling and normalising all go through Set, which marks the cached length
 * as stale, and Length recomputes it when next asked. The free functions keep no state and read
 * vectors through their accessors.
 */
#include "admin/workflow_editor/geometry/brix_vector.h"

#include <cmath>

#include "admin/workflow_editor/geometry/geometry_constants.h"

void CBrixVector::Set(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
    length_valid_ = false;
}

void CBrixVector::FromPoints(const CBrixPoint& p, const CBrixPoint& q) {
    Set(q.x - p.x, q.y - p.y, q.z - p.z);
}

// Writes the mutable cache although const, so even reading one vector from two threads needs a
// lock.
double CBrixVector::Length() const {
    if (!length_valid_) {
        length_ = std::sqrt(x_ * x_ + y_ * y_ + z_ * z_);
        length_valid_ = true;
    }
    return length_;
}

void CBrixVector::Normalize() {
    const double length = Length();
    if (length < kGeometryTolerance) {
        return;
    }
    Set(x_ / length, y_ / length, z_ / length);
    // Set has just dropped the cached length; storing 1.0 saves a square root and its rounding.
    length_ = 1.0;
    length_valid_ = true;
}

bool CBrixVector::Equals(const CBrixVector& other) const {
    return std::fabs(x_ - other.x_) < kGeometryTolerance && std::fabs(y_ - other.y_) < kGeometryTolerance &&
           std::fabs(z_ - other.z_) < kGeometryTolerance;
}

// The order matters: x cross y gives (0, 0, 1), y cross x gives (0, 0, -1).
CBrixVector Cross(const CBrixVector& a, const CBrixVector& b) {
    return CBrixVector(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
                       a.x() * b.y() - a.y() * b.x());
}

double Dot(const CBrixVector& a, const CBrixVector& b) {
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

double AngleBetween(const CBrixVector& a, const CBrixVector& b) {
    if (a.Length() < kGeometryTolerance || b.Length() < kGeometryTolerance) {
        return 0.0;
    }
    const double c = Dot(a, b) / (a.Length() * b.Length());
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    if (c >= 0.99999999 && c <= 1.00000001) {
        return 0.0;
    }
    if (c >= -1.00000001 && c <= -0.99999999) {
        return 180.0;
    }
    return std::acos(c) * 180.0 / kPi;
}

double DegreesToRadians(double degrees) {
    return degrees * kPi / 180.0;
}

CBrixPoint PointFromVector(const CBrixVector& v) {
    CBrixPoint point;
    point.Set(v.x(), v.y(), v.z());
    return point;
}

void AddVector(CBrixPoint* point, const CBrixVector& v) {
    point->Set(point->x + v.x(), point->y + v.y(), point->z + v.z());
}

CBrixPoint Offset(const CBrixPoint& point, const CBrixVector& v) {
    CBrixPoint moved = point;
    AddVector(&moved, v);
    return moved;
}

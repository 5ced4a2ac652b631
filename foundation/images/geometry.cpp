/*
 * Provides three-coordinate points, bounding boxes that grow to take in points, and truncation of
 * a number to a count of decimals. A box keeps two corner points and a valid flag; Extend reads
 * the flag to decide whether the corners already mean something.
 */
#include "foundation/images/geometry.h"

#include <algorithm>
#include <cmath>

CBrixPoint& CBrixPoint::operator=(const CBrixPoint& other) {
    if (this != &other) {
        Set(other.x, other.y, other.z);
    }
    return *this;
}

void CBrixPoint::Set(double new_x, double new_y, double new_z) {
    x = new_x;
    y = new_y;
    z = new_z;
}

void CBrixPoint::Clear() {
    Set(0.0, 0.0, 0.0);
}

void CBrixPoint::Negate() {
    Set(-x, -y, -z);
}

CBrixPoint CBrixPoint::Divide(double s) const {
    CBrixPoint result;
    result.Set(x / s, y / s, z / s);
    return result;
}

CBrixPoint CBrixPoint::operator+(const CBrixPoint& other) const {
    CBrixPoint result;
    result.Set(x + other.x, y + other.y, z + other.z);
    return result;
}

CBrixBBox::CBrixBBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    minimum.Set(left, top, 0.0);
    maximum.Set(right, bottom, 0.0);
}

CBrixBBox& CBrixBBox::operator=(const CBrixBBox& other) {
    if (this != &other) {
        minimum.Clear();
        maximum.Clear();
        minimum = other.minimum;
        maximum = other.maximum;
        valid = other.valid;
    }
    return *this;
}

void CBrixBBox::Clear() {
    minimum.Clear();
    maximum.Clear();
    // With the flag off, the next Extend starts afresh instead of stretching the box from the
    // origin.
    valid = false;
}

CBrixPoint CBrixBBox::GetCentre() const {
    return (minimum + maximum).Divide(2.0);
}

void CBrixBBox::Extend(const CBrixPoint& point) {
    // The first point becomes both corners, giving a box of no size. Extending by (2, 5, 0) and
    // then (4, 1, 0) gives (2, 1, 0) to (4, 5, 0).
    if (!valid) {
        minimum = point;
        maximum = point;
        valid = true;
        return;
    }
    minimum.Set(std::min(minimum.x, point.x), std::min(minimum.y, point.y),
                std::min(minimum.z, point.z));
    maximum.Set(std::max(maximum.x, point.x), std::max(maximum.y, point.y),
                std::max(maximum.z, point.z));
}

bool CBrixBBox::Contains(const CBrixPoint& point) const {
    constexpr double kTolerance = 1e-8;
    auto inside = [](double low, double value, double high) {
        // The comparisons are strict, so the tolerance is what lets in points on the border and
        // lets a flat box, with equal z in both corners, contain anything.
        return low - kTolerance < value && value < high + kTolerance;
    };
    return inside(minimum.x, point.x, maximum.x) && inside(minimum.y, point.y, maximum.y) &&
           inside(minimum.z, point.z, maximum.z);
}

bool CBrixBBox::Intersects(const CBrixBBox& other) const {
    for (int corner = 0; corner < 8; ++corner) {
        CBrixPoint point;
        // The three bits of corner choose minimum or maximum per axis: 5 takes maximum x, minimum
        // y and maximum z.
        point.Set((corner & 1) != 0 ? other.maximum.x : other.minimum.x,
                  (corner & 2) != 0 ? other.maximum.y : other.minimum.y,
                  (corner & 4) != 0 ? other.maximum.z : other.minimum.z);
        if (Contains(point)) {
            return true;
        }
    }
    return false;
}

double TruncateToDecimals(double x, int32_t n) {
    // A count below 1 returns x unchanged, with its fraction.
    if (n < 1) {
        return x;
    }
    // A double carries about 16 significant digits: beyond 2^53 every value
    // is whole, so more places change nothing (and the power stays finite).
    constexpr double kWhole = 9007199254740992.0;  // 2^53
    double power = 1.0;
    for (int32_t i = 0; i < n && power < 1e300; ++i) {
        power *= 10.0;
    }
    double scaled = x * power;
    // The first test also catches infinities and NaN.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kWhole) {
        return x;
    }
    // Cuts towards zero: with n = 2, 3.149 gives 3.14 and -3.149 gives -3.14.
    return std::trunc(scaled) / power;
}

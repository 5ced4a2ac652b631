#include "foundation/images/geometry.h"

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

double TruncateToDecimals(double x, int32_t n) {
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
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kWhole) {
        return x;
    }
    return std::trunc(scaled) / power;
}

/*
 * Converts between x, y, z vectors and radius, elevation and azimuth, all angles in radians.
 */
#include "admin/workflow_editor/geometry/brix_spherical_point.h"

#include <algorithm>
#include <cmath>

#include "admin/workflow_editor/geometry/geometry_constants.h"

void CBrixSphericalPoint::Set(double radius, double elevation, double azimuth) {
    radius_ = radius;
    // Only the elevation is limited; radius and azimuth are kept as given.
    elevation_ = std::clamp(elevation, -kPi / 2, kPi / 2);
    azimuth_ = azimuth;
}

CBrixVector CBrixSphericalPoint::ToCartesian() const {
    return CBrixVector(radius_ * std::cos(elevation_) * std::cos(azimuth_),
                       radius_ * std::cos(elevation_) * std::sin(azimuth_),
                       radius_ * std::sin(elevation_));
}

void CBrixSphericalPoint::FromCartesian(const CBrixVector& v) {
    const double xy = std::hypot(v.x(), v.y());
    double elevation;
    double azimuth = 0.0;
    // On the z axis no azimuth can be told, so it stays 0; a vector without length gets elevation
    // pi/2.
    if (xy < kGeometryTolerance) {
        elevation = v.z() < 0 ? -kPi / 2 : kPi / 2;
    } else {
        elevation = std::copysign(std::atan(std::fabs(v.z()) / xy), v.z());
        // The clamp keeps rounding from pushing acos out of its domain. acos covers 0 to pi only,
        // so a negative y is mirrored: (0, -1) gives 2 pi - pi/2 = 3 pi/2.
        azimuth = std::acos(std::clamp(v.x() / xy, -1.0, 1.0));
        if (v.y() < 0) {
            azimuth = 2 * kPi - azimuth;
        }
    }
    Set(v.Length(), elevation, azimuth);
}

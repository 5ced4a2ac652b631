#pragma once

#include "admin/workflow_editor/geometry/brix_vector.h"

// A direction and distance as radius, elevation above the xy plane (within
// -pi/2 ... pi/2) and azimuth from +x towards +y (0 ... 2 pi).
class CBrixSphericalPoint {
public:
    CBrixSphericalPoint() = default;
    virtual ~CBrixSphericalPoint() = default;

    void Set(double radius, double elevation, double azimuth);
    CBrixVector ToCartesian() const;
    void FromCartesian(const CBrixVector& v);

    double radius() const { return radius_; }
    double elevation() const { return elevation_; }
    double azimuth() const { return azimuth_; }

private:
    double radius_ = 0.0;
    double elevation_ = 0.0;
    double azimuth_ = 0.0;
};

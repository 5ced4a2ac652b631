#pragma once

#include "admin/workflow_editor/geometry/brix_vector.h"
#include "foundation/images/geometry.h"

// A plane through an origin with a unit normal, and its equation
// a x + b y + c z + d = 0 with (a, b, c) the normal.
class CBrixPlane {
public:
    CBrixPlane(const CBrixPoint& origin, const CBrixVector& normal);
    virtual ~CBrixPlane() = default;

    const CBrixPoint& origin() const { return origin_; }
    const CBrixVector& normal() const { return normal_; }
    double d() const { return d_; }

private:
    CBrixPoint origin_;
    CBrixVector normal_;
    double d_ = 0.0;
};

/*
 * Normalises the normal and derives d so that the origin satisfies the plane's equation.
 */
#include "admin/workflow_editor/geometry/brix_plane.h"

CBrixPlane::CBrixPlane(const CBrixPoint& origin, const CBrixVector& normal)
    : origin_(origin), normal_(normal) {
    // Must precede d: normal (0,0,2) and origin (0,0,5) give d = -5, not -10.
    normal_.Normalize();
    d_ = -(normal_.x() * origin.x + normal_.y() * origin.y + normal_.z() * origin.z);
}

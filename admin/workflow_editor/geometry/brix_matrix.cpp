/*
 * Builds, combines and inverts 4 x 4 matrices that act on row vectors. Rotations between two
 * directions are reduced to an axis and an angle, which RotationAboutAxis turns into a matrix, and
 * Multiply chains the parts with the left factor acting first. Inversion divides the adjugate by
 * the determinant, both made from the same 3 x 3 minors. Input without an answer, such as an axis
 * without length or a singular matrix, gives the identity instead of an error.
 */
#include "admin/workflow_editor/geometry/brix_matrix.h"

#include <cmath>

#include "admin/workflow_editor/geometry/brix_plane.h"
#include "admin/workflow_editor/geometry/brix_spherical_point.h"
#include "admin/workflow_editor/geometry/geometry_constants.h"

namespace {

// The determinant of the 3 x 3 matrix left when row r and column c are
// struck out of m.
double Minor(const CBrixMatrix& m, int r, int c) {
    double v[9];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r) continue;
        for (int j = 0; j < 4; ++j) {
            if (j == c) continue;
            v[k++] = m.At(i, j);
        }
    }
    // v holds the nine remaining entries row by row, so this expands along its first row, v[0] to
    // v[2].
    return v[0] * (v[4] * v[8] - v[5] * v[7]) - v[1] * (v[3] * v[8] - v[5] * v[6]) +
           v[2] * (v[3] * v[7] - v[4] * v[6]);
}

}  // namespace

void CBrixMatrix::SetIdentity() {
    for (int i = 0; i < 16; ++i) {
        // Entry (r, r) is at index 4r + r = 5r, so the multiples of 5 (0, 5, 10, 15) are the
        // diagonal.
        m_[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
}

// Compares exactly: a rounding residue of 1e-17 already makes this false. ZeroSmall clears such
// residues off the diagonal, but does not round a diagonal entry to 1.
bool CBrixMatrix::IsIdentity() const {
    for (int i = 0; i < 16; ++i) {
        if (m_[i] != ((i % 5 == 0) ? 1.0 : 0.0)) {
            return false;
        }
    }
    return true;
}

CBrixMatrix CBrixMatrix::Multiply(const CBrixMatrix& a, const CBrixMatrix& b) {
    // Summed into a matrix of its own, so the result may be assigned over a or b.
    CBrixMatrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += a.At(i, k) * b.At(k, j);
            }
            result.SetAt(i, j, sum);
        }
    }
    return result;
}

CBrixMatrix CBrixMatrix::Transpose() const {
    CBrixMatrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            result.SetAt(i, j, At(j, i));
        }
    }
    return result;
}

// Expands along row 0, with signs alternating from plus at column 0.
double CBrixMatrix::Determinant() const {
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) {
        const double sign = (j % 2 == 0) ? 1.0 : -1.0;
        sum += sign * At(0, j) * Minor(*this, 0, j);
    }
    return sum;
}

CBrixMatrix CBrixMatrix::Adjugate() const {
    CBrixMatrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
            // Writing to (j, i) instead of (i, j) does the transposing, so the result needs no
            // Transpose afterwards.
            result.SetAt(j, i, sign * Minor(*this, i, j));
        }
    }
    return result;
}

bool CBrixMatrix::ZeroSmall() {
    bool any = false;
    for (double& value : m_) {
        // Entries that are exactly 0 are passed over, so the result reports real changes only.
        if (value != 0.0 && std::fabs(value) < kGeometryTolerance) {
            value = 0.0;
            any = true;
        }
    }
    return any;
}

bool CBrixMatrix::Invert(CBrixMatrix* out) const {
    const double determinant = Determinant();
    // The limit applies to the determinant, not to single entries: a uniform scale of 1e-6 has
    // determinant 1e-18 and counts as singular.
    if (std::fabs(determinant) <= 1e-15) {
        out->SetIdentity();
        return true;
    }
    // Determinant and adjugate are complete before out is written, so out may be this matrix
    // itself. For a uniform scale of 2 the determinant is 8 and the adjugate's diagonal 4, 4, 4,
    // 8, which gives 0.5, 0.5, 0.5, 1.
    CBrixMatrix adjugate = Adjugate();
    for (int i = 0; i < 16; ++i) {
        out->m_[i] = adjugate.m_[i] / determinant;
    }
    return false;
}

CBrixMatrix CBrixMatrix::GetInverse() const {
    CBrixMatrix inverse;
    // The singular flag is dropped here: callers that must tell a real inverse from the
    // substituted identity have to use Invert.
    Invert(&inverse);
    return inverse;
}

// Column 3 is not read and nothing is divided by a fourth coordinate, so this suits matrices whose
// last column is 0, 0, 0, 1.
CBrixPoint CBrixMatrix::TransformPoint(const CBrixPoint& p) const {
    CBrixPoint result;
    result.Set(p.x * At(0, 0) + p.y * At(1, 0) + p.z * At(2, 0) + At(3, 0),
               p.x * At(0, 1) + p.y * At(1, 1) + p.z * At(2, 1) + At(3, 1),
               p.x * At(0, 2) + p.y * At(1, 2) + p.z * At(2, 2) + At(3, 2));
    return result;
}

CBrixMatrix CBrixMatrix::Compose(double angle_x, double angle_y, double angle_z, double tx,
                                 double ty, double tz, double sx, double sy, double sz) {
    CBrixMatrix t;
    t.SetAt(3, 0, tx);
    t.SetAt(3, 1, ty);
    t.SetAt(3, 2, tz);
    CBrixMatrix s;
    s.SetAt(0, 0, sx);
    s.SetAt(1, 1, sy);
    s.SetAt(2, 2, sz);
    CBrixMatrix rx;
    rx.SetAt(1, 1, std::cos(angle_x));
    rx.SetAt(1, 2, std::sin(angle_x));
    rx.SetAt(2, 1, -std::sin(angle_x));
    rx.SetAt(2, 2, std::cos(angle_x));
    CBrixMatrix ry;
    ry.SetAt(0, 0, std::cos(angle_y));
    ry.SetAt(0, 2, std::sin(angle_y));
    ry.SetAt(2, 0, -std::sin(angle_y));
    ry.SetAt(2, 2, std::cos(angle_y));
    CBrixMatrix rz;
    rz.SetAt(0, 0, std::cos(angle_z));
    rz.SetAt(0, 1, std::sin(angle_z));
    rz.SetAt(1, 0, -std::sin(angle_z));
    rz.SetAt(1, 1, std::cos(angle_z));
    // The translation acts first, so scales and rotations apply to it as well: with tx = 2 and sx
    // = 3 and no rotation, x = 1 becomes (1 + 2) * 3 = 9.
    return Multiply(Multiply(Multiply(Multiply(t, s), rx), ry), rz);
}

CBrixMatrix CBrixMatrix::Translation(const CBrixPoint& point) {
    // The scales must be 1; with 0 every point would collapse onto the origin.
    return Compose(0, 0, 0, point.x, point.y, point.z, 1, 1, 1);
}

CBrixMatrix CBrixMatrix::RotationAboutAxis(const CBrixVector& axis, double radians) {
    CBrixMatrix m;
    CBrixVector unit = axis;
    if (unit.Length() < kGeometryTolerance) {
        return m;
    }
    // The entries below hold for a unit axis only; a longer one would scale as well as turn.
    unit.Normalize();
    const double x = unit.x();
    const double y = unit.y();
    const double z = unit.z();
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    // For the axis +z and a right angle, row 0 becomes (0, 1, 0), so the point (1, 0, 0) moves to
    // (0, 1, 0).
    const double rows[3][3] = {
        {x * x + c * (1 - x * x), t * x * y + s * z, t * x * z - s * y},
        {t * x * y - s * z, y * y + c * (1 - y * y), t * y * z + s * x},
        {t * x * z + s * y, t * y * z - s * x, z * z + c * (1 - z * z)},
    };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m.SetAt(i, j, rows[i][j]);
        }
    }
    return m;
}

CBrixMatrix CBrixMatrix::RotationBetween(const CBrixVector& a, const CBrixVector& b,
                                         const CBrixVector& fallback_axis) {
    if (a.Length() < kGeometryTolerance || b.Length() < kGeometryTolerance) {
        return CBrixMatrix();
    }
    // AngleBetween answers in degrees, hence the comparison with 180 and the conversion before the
    // rotation is built.
    const double degrees = AngleBetween(a, b);
    if (degrees < kGeometryTolerance) {
        return CBrixMatrix();
    }
    // A positive angle about this axis turns a towards b: +x and +y give +z and 90 degrees.
    // Opposite directions give a product without length, which names no axis.
    CBrixVector axis = Cross(a, b);
    if (degrees >= 180.0 || axis.Length() < kGeometryTolerance) {
        axis = fallback_axis;
        if (axis.Length() < kGeometryTolerance) {
            CBrixSphericalPoint spherical;
            spherical.FromCartesian(a);
            spherical.Set(spherical.radius(), spherical.elevation() + kPi / 2,
                          spherical.azimuth());
            axis = spherical.ToCartesian();
        }
    }
    axis.Normalize();
    return RotationAboutAxis(axis, DegreesToRadians(degrees));
}

CBrixMatrix CBrixMatrix::FromPlane(const CBrixPlane& plane) {
    return Multiply(RotationBetween(plane.normal(), CBrixVector(0, 0, 1)),
                    Translation(plane.origin()));
}

CBrixVector TransformDirection(const CBrixVector& v, const CBrixMatrix& m) {
    // The result is not normalised: a matrix that scales by 2 doubles the length of v.
    return CBrixVector(v.x() * m.At(0, 0) + v.y() * m.At(1, 0) + v.z() * m.At(2, 0),
                       v.x() * m.At(0, 1) + v.y() * m.At(1, 1) + v.z() * m.At(2, 1),
                       v.x() * m.At(0, 2) + v.y() * m.At(1, 2) + v.z() * m.At(2, 2));
}

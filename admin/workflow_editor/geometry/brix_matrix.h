#pragma once

#include "admin/workflow_editor/geometry/brix_vector.h"
#include "foundation/images/geometry.h"

class CBrixPlane;

// A 4 x 4 matrix, row-major. Points are row vectors (p' = p . M), so the
// translation lies in row 3, and A . B applied to a point applies A first.
class CBrixMatrix {
public:
    CBrixMatrix() { SetIdentity(); }
    CBrixMatrix(const CBrixMatrix& other) = default;
    CBrixMatrix& operator=(const CBrixMatrix& other) = default;
    virtual ~CBrixMatrix() = default;

    void SetIdentity();
    bool IsIdentity() const;
    void Copy(const CBrixMatrix& other) { *this = other; }
    double At(int row, int column) const { return m_[4 * row + column]; }
    void SetAt(int row, int column, double value) { m_[4 * row + column] = value; }

    static CBrixMatrix Multiply(const CBrixMatrix& a, const CBrixMatrix& b);
    CBrixMatrix Transpose() const;
    double Determinant() const;
    // The transposed matrix of the 3 x 3 cofactors.
    CBrixMatrix Adjugate() const;
    // Entries below 1e-8 in magnitude become 0; true when any did.
    bool ZeroSmall();
    // True when the matrix is singular (|determinant| <= 1e-15): out is then
    // the identity.
    bool Invert(CBrixMatrix* out) const;
    CBrixMatrix GetInverse() const;
    CBrixPoint TransformPoint(const CBrixPoint& p) const;

    // T . S . Rx . Ry . Rz: translated, then scaled, then rotated about x, y
    // and z (angles in radians).
    static CBrixMatrix Compose(double angle_x, double angle_y, double angle_z, double tx,
                               double ty, double tz, double sx, double sy, double sz);
    static CBrixMatrix Translation(const CBrixPoint& point);
    // A positive angle about +z turns +x towards +y; identity for an axis
    // without length.
    static CBrixMatrix RotationAboutAxis(const CBrixVector& axis, double radians);
    // Turns direction a into direction b. Opposite directions turn about
    // `fallback_axis` when it has a length, else about a perpendicular found
    // by raising a's elevation by a right angle.
    static CBrixMatrix RotationBetween(const CBrixVector& a, const CBrixVector& b,
                                       const CBrixVector& fallback_axis = CBrixVector());
    // The frame of a plane: its normal turned onto +z, then its origin.
    static CBrixMatrix FromPlane(const CBrixPlane& plane);

private:
    double m_[16];
};

// v . M without the translation row.
CBrixVector TransformDirection(const CBrixVector& v, const CBrixMatrix& m);

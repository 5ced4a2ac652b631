#pragma once

#include "foundation/images/geometry.h"

// A direction in three dimensions. The length is computed once and cached;
// every change of a coordinate forgets it.
class CBrixVector {
public:
    CBrixVector() = default;
    CBrixVector(double x, double y, double z) : x_(x), y_(y), z_(z) {}
    explicit CBrixVector(const CBrixPoint& point) : CBrixVector(point.x, point.y, point.z) {}
    // From p to q: q - p.
    CBrixVector(const CBrixPoint& p, const CBrixPoint& q) { FromPoints(p, q); }
    CBrixVector(const CBrixVector& other) = default;
    CBrixVector& operator=(const CBrixVector& other) = default;
    virtual ~CBrixVector() = default;

    static CBrixVector Negated(const CBrixVector& other) {
        return CBrixVector(-other.x_, -other.y_, -other.z_);
    }

    void Set(double x, double y, double z);
    void FromPoints(const CBrixPoint& p, const CBrixPoint& q);
    void AssignFromPoint(const CBrixPoint& point) { Set(point.x, point.y, point.z); }
    void Scale(double s) { Set(x_ * s, y_ * s, z_ * s); }
    double Length() const;
    // Unit length; a vector shorter than 1e-8 is left as it is.
    void Normalize();
    // Every coordinate within 1e-8 of the other's.
    bool Equals(const CBrixVector& other) const;

    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }

private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
    mutable double length_ = 0.0;
    mutable bool length_valid_ = false;
};

CBrixVector Cross(const CBrixVector& a, const CBrixVector& b);
double Dot(const CBrixVector& a, const CBrixVector& b);
// The angle between two directions in degrees, 0 when either has no length.
double AngleBetween(const CBrixVector& a, const CBrixVector& b);
double DegreesToRadians(double degrees);

// Points moved by vectors: the point's own operations of the geometry that
// need a direction.
CBrixPoint PointFromVector(const CBrixVector& v);
void AddVector(CBrixPoint* point, const CBrixVector& v);
CBrixPoint Offset(const CBrixPoint& point, const CBrixVector& v);

#pragma once

#include <cstdint>

// A point in three dimensions for drawing code. A new point is (0, 0, 0).
class CBrixPoint {
public:
    CBrixPoint() = default;
    CBrixPoint(double new_x, double new_y, double new_z = 0.0) : x(new_x), y(new_y), z(new_z) {}
    CBrixPoint(const CBrixPoint& other) = default;
    virtual ~CBrixPoint() = default;

    CBrixPoint& operator=(const CBrixPoint& other);

    void Set(double new_x, double new_y, double new_z);
    virtual void Clear();
    // All three coordinates change sign.
    void Negate();
    // Each coordinate divided by s.
    CBrixPoint Divide(double s) const;
    CBrixPoint operator+(const CBrixPoint& other) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A box given by its minimum and maximum corners and a valid flag. The
// corners are taken as given: nothing orders them.
class CBrixBBox {
public:
    CBrixBBox() = default;
    // From a rectangle's edges: minimum (left, top, 0), maximum
    // (right, bottom, 0); not valid.
    CBrixBBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
    CBrixBBox(const CBrixBBox& other) = default;
    virtual ~CBrixBBox() = default;

    CBrixBBox& operator=(const CBrixBBox& other);

    void SetMin(const CBrixPoint& point) { minimum = point; }
    void SetMax(const CBrixPoint& point) { maximum = point; }

    // Both corners 0, not valid.
    void Clear();
    CBrixPoint GetCentre() const;
    // The first point sets both corners, later ones widen them.
    void Extend(const CBrixPoint& point);
    // Strictly inside, with a tolerance of 1e-8 on every side.
    bool Contains(const CBrixPoint& point) const;
    // True when one of the other box's eight corners lies inside this one
    // (so a box that merely crosses this one without a corner inside does
    // not count).
    bool Intersects(const CBrixBBox& other) const;

    CBrixPoint minimum;
    CBrixPoint maximum;
    bool valid = false;
};

// Cuts x to n decimal places toward zero (2.349 -> 2.34, -2.349 -> -2.34);
// never rounds up. For n below 1, x is returned unchanged; values too large
// to carry any fraction are returned as they are.
double TruncateToDecimals(double x, int32_t n);

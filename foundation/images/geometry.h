#pragma once

#include <cstdint>

// A point in three dimensions for drawing code. A new point is (0, 0, 0).
class CBrixPoint {
public:
    CBrixPoint() = default;
    CBrixPoint(const CBrixPoint& other) = default;
    virtual ~CBrixPoint() = default;

    CBrixPoint& operator=(const CBrixPoint& other);

    void Set(double new_x, double new_y, double new_z);
    virtual void Clear();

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

    CBrixPoint minimum;
    CBrixPoint maximum;
    bool valid = false;
};

// Cuts x to n decimal places toward zero (2.349 -> 2.34, -2.349 -> -2.34);
// never rounds up. For n below 1, x is returned unchanged; values too large
// to carry any fraction are returned as they are.
double TruncateToDecimals(double x, int32_t n);

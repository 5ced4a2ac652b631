#pragma once

#include "foundation/images/geometry.h"

// A segment from a start point to an end point.
class CBrixLine {
public:
    CBrixLine() = default;
    CBrixLine(const CBrixPoint& start, const CBrixPoint& end) { Set(start, end); }
    virtual ~CBrixLine() = default;

    void Set(const CBrixPoint& start, const CBrixPoint& end);
    // The start when the two ends coincide within 1e-8.
    CBrixPoint Midpoint() const;

    // Where two segments cross, in the xy plane. With `project` the four
    // points are first moved into the frame of the plane that holds both
    // directions (and the answer moved back). Parallel segments, collinear
    // ones included, never intersect.
    static bool IntersectSegments(const CBrixLine& first, const CBrixLine& second,
                                  CBrixPoint* point, bool project);

    const CBrixPoint& start() const { return start_; }
    const CBrixPoint& end() const { return end_; }

private:
    CBrixPoint start_;
    CBrixPoint end_;
};

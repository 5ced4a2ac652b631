#pragma once

#include <cstdint>
#include <vector>

#include "admin/workflow_editor/geometry/brix_spline.h"

// A whole-pixel point of a curve drawn on the screen.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A curve drawn on the screen: its samples also as whole pixels (truncated,
// a pixel repeated by the next sample kept once).
class CBrixSplineControl2D : public CBrixSpline {
public:
    // The base sampling, then the screen points; a curve that leaves no
    // screen point keeps no samples either.
    bool SampleUniform(double t0, double t1, int32_t count) override;
    bool SampleAdaptive(double t0, double t1, double tolerance) override;
    bool ClearSamples() override;

    // A cubic from p0 to p1 whose inner control points lie `fraction` of the
    // way towards the corners (p1.x, p0.y) and (p0.x, p1.y), so that it
    // leaves p0 and reaches p1 horizontally; straight when the points share
    // their x. False when the first corner is p0 itself.
    virtual bool BuildCornerCurve(const CBrixPoint& p0, const CBrixPoint& p1, double fraction);
    // A cubic from p0 to p1 whose inner control points lie `fraction` of the
    // way along the chord from each end, turned about that end by degrees.
    virtual bool BuildRotatedCurve(const CBrixPoint& p0, const CBrixPoint& p1, double fraction,
                                   double degrees);
    virtual int32_t GetScreenPointCount() const;

    // Turns point about centre in the xy plane; false (unchanged) when the
    // angle makes no turn.
    static bool RotateAbout(const CBrixPoint& centre, CBrixPoint* point, double degrees);
    const ScreenPoint* GetScreenPoint(int32_t index) const;
    const std::vector<ScreenPoint>& GetScreenPoints() const { return screen_points_; }
    // The samples' box in whole pixels (truncated): left, top, right, bottom.
    void GetScreenBounds(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
    bool BuildScreenPoints();
    // Moves everything: screen points, control points, samples and their box.
    void Translate(int32_t dx, int32_t dy);

private:
    // The screen points of a sampling that succeeded; without any, the
    // samples go too.
    bool FinishSampling(bool sampled);

    std::vector<ScreenPoint> screen_points_;
};

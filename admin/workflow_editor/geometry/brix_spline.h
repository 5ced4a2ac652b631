#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "admin/workflow_editor/geometry/brix_matrix.h"
#include "foundation/images/geometry.h"

// A Bézier curve over its control polygon, with its points sampled
// uniformly or adaptively in parameter order, and the samples' box.
class CBrixSpline {
public:
    // Deeper than this, keys of neighbouring parameters (1e-8 apart) would
    // collide; damaged coordinates must not keep the sampler splitting.
    static constexpr int kMaxSampleDepth = 24;

    CBrixSpline() = default;
    CBrixSpline(const CBrixSpline&) = delete;
    CBrixSpline& operator=(const CBrixSpline&) = delete;
    virtual ~CBrixSpline() = default;

    // Control points; every change drops the samples.
    virtual void AddControlPoint(const CBrixPoint& point);
    // Appended, then moved to index (0 ... count - 1); false for another index.
    virtual bool InsertControlPoint(const CBrixPoint& point, int32_t index);
    virtual bool RemoveControlPoint(int32_t index);
    virtual int32_t GetControlPointCount() const;
    // Only a curve of more than two control points can be sampled.
    virtual bool HasEnoughControlPoints() const;
    virtual const CBrixPoint* GetControlPoint(int32_t index) const;
    // True when any were deleted.
    virtual bool ClearControlPoints();

    // The curve's point at t (de Casteljau); none for t outside 0 ... 1 or
    // without control points. Within 1e-8 of an end, that end exactly.
    virtual std::optional<CBrixPoint> PointAt(double t) const;
    // `count` points evenly spaced over t0 ... t1 (swapped when reversed,
    // clamped into 0 ... 1). True when samples exist.
    virtual bool SampleUniform(double t0, double t1, int32_t count);
    // Halves every interval whose midpoint or quarter points lie further than
    // tolerance from its chord. The samples are the interval ends and every
    // midpoint evaluated; quarter points are only tested.
    virtual bool SampleAdaptive(double t0, double t1, double tolerance);

    virtual int32_t GetSampleCount() const;
    virtual const CBrixPoint* GetSample(int32_t index) const;
    // Deletes the samples and clears their box; true when any existed.
    virtual bool ClearSamples();
    // Every sample becomes sample . M.
    virtual void TransformSamples(const CBrixMatrix& m);
    virtual const CBrixBBox& GetBoundingBox() const { return box_; }

    // Tests lower the depth to see the bound hold quickly.
    void SetMaxSampleDepth(int depth) { max_sample_depth_ = depth; }

    static int64_t KeyOf(double t) { return static_cast<int64_t>(t * 1e8); }
    // The distance from m to the straight line through a and b (to a when the
    // two coincide).
    static double Deviation(const CBrixPoint& a, const CBrixPoint& b, const CBrixPoint& m);
    // Swaps a reversed range, then clamps both ends into 0 ... 1.
    static void NormaliseRange(double* t0, double* t1);

protected:
    void AppendSample(const CBrixPoint& point);

    std::vector<CBrixPoint> control_points_;
    std::vector<CBrixPoint> samples_;
    CBrixBBox box_;

private:
    using SampleMap = std::map<int64_t, CBrixPoint>;

    // The point at t, evaluated once per key.
    const CBrixPoint& EvaluateCached(double t, SampleMap* map) const;
    // Whether the point at t lies further than tolerance from the chord of
    // the points at a and b.
    bool Deviates(double a, double b, double t, double tolerance, SampleMap* map) const;
    void SampleRecursive(double a, double b, double tolerance, int depth, SampleMap* map) const;

    int max_sample_depth_ = kMaxSampleDepth;
};

/*
 * Evaluates a Bézier curve from its control points and turns it into an ordered list of samples
 * with a box around them. Adding, inserting or removing a control point drops the samples, so the
 * curve has to be sampled again afterwards. Uniform sampling steps through the range in order and
 * appends as it goes. Adaptive sampling visits midpoints out of order, so it gathers them in a map
 * keyed by parameter and appends them in key order at the end.
 */
#include "admin/workflow_editor/geometry/brix_spline.h"

#include <cmath>
#include <utility>

#include "admin/workflow_editor/geometry/brix_vector.h"
#include "admin/workflow_editor/geometry/geometry_constants.h"

void CBrixSpline::AddControlPoint(const CBrixPoint& point) {
    control_points_.push_back(point);
    ClearSamples();
}

bool CBrixSpline::InsertControlPoint(const CBrixPoint& point, int32_t index) {
    // An index equal to the count is accepted and appends: with three points, 3 is valid and 4 is
    // not.
    if (index < 0 || index > GetControlPointCount()) {
        return false;
    }
    control_points_.insert(control_points_.begin() + index, point);
    ClearSamples();
    return true;
}

bool CBrixSpline::RemoveControlPoint(int32_t index) {
    if (index < 0 || index >= GetControlPointCount()) {
        return false;
    }
    control_points_.erase(control_points_.begin() + index);
    ClearSamples();
    return true;
}

int32_t CBrixSpline::GetControlPointCount() const {
    return static_cast<int32_t>(control_points_.size());
}

bool CBrixSpline::HasEnoughControlPoints() const {
    return GetControlPointCount() > 2;
}

const CBrixPoint* CBrixSpline::GetControlPoint(int32_t index) const {
    if (index < 0 || index >= GetControlPointCount()) {
        return nullptr;
    }
    // Points into the vector, so adding or removing control points can leave it dangling.
    return &control_points_[index];
}

bool CBrixSpline::ClearControlPoints() {
    const bool any = !control_points_.empty();
    control_points_.clear();
    return any;
}

std::optional<CBrixPoint> CBrixSpline::PointAt(double t) const {
    if (control_points_.empty() || t < -kGeometryTolerance || t > 1.00000001) {
        return std::nullopt;
    }
    if (std::fabs(t) < kGeometryTolerance) {
        return control_points_.front();
    }
    if (t >= 0.99999999) {
        return control_points_.back();
    }
    // Works on a copy, since each round overwrites the points with those part way to their
    // neighbour. For x values 0, 50, 100 and t = 0.2 the first round gives 10 and 60, the second
    // 20. Going upwards in i keeps work[i + 1] unmodified until it has been read.
    std::vector<CBrixPoint> work = control_points_;
    for (size_t k = work.size() - 1; k >= 1; --k) {
        for (size_t i = 0; i < k; ++i) {
            CBrixVector step(work[i], work[i + 1]);
            step.Scale(t);
            AddVector(&work[i], step);
        }
    }
    return work[0];
}

void CBrixSpline::NormaliseRange(double* t0, double* t1) {
    if (*t1 < *t0) {
        std::swap(*t0, *t1);
    }
    if (*t0 < 0.0) *t0 = 0.0;
    if (*t1 > 1.0) *t1 = 1.0;
}

bool CBrixSpline::SampleUniform(double t0, double t1, int32_t count) {
    NormaliseRange(&t0, &t1);
    // A refused call returns before ClearSamples, so earlier samples survive it.
    if (count < 2 || !HasEnoughControlPoints()) {
        return false;
    }
    ClearSamples();
    if (count == 2) {
        AppendSample(control_points_.front());
        AppendSample(control_points_.back());
        return true;
    }
    const double step = (t1 - t0) / (count - 1);
    // An empty range gives a step of 0 and no samples, and the call then returns false.
    if (step > 0.0) {
        for (int32_t i = 0; i < count; ++i) {
            std::optional<CBrixPoint> point = PointAt(t0 + i * step);
            if (point) {
                AppendSample(*point);
            }
        }
    }
    return !samples_.empty();
}

bool CBrixSpline::SampleAdaptive(double t0, double t1, double tolerance) {
    NormaliseRange(&t0, &t1);
    // Written as a negated comparison so that a NaN tolerance is refused too.
    if (!HasEnoughControlPoints() || !(tolerance >= kGeometryTolerance)) {
        return false;
    }
    ClearSamples();
    SampleMap map;
    SampleRecursive(t0, t1, tolerance, 0, &map);
    for (const auto& entry : map) {
        AppendSample(entry.second);
    }
    return !samples_.empty();
}

const CBrixPoint& CBrixSpline::EvaluateCached(double t, SampleMap* map) const {
    // Parameters that agree to eight decimals share one entry: 0.5 becomes key 50000000. Callers
    // hold several returned references at once, which works because inserting into a std::map
    // leaves references to its other entries valid.
    const int64_t key = KeyOf(t);
    auto found = map->find(key);
    if (found == map->end()) {
        // t lies within 0 ... 1 here, so a point always results.
        found = map->emplace(key, PointAt(t).value_or(CBrixPoint())).first;
    }
    return found->second;
}

bool CBrixSpline::Deviates(double a, double b, double t, double tolerance,
                           SampleMap* map) const {
    const CBrixPoint& pa = EvaluateCached(a, map);
    const CBrixPoint& pb = EvaluateCached(b, map);
    // Calls PointAt directly, because a point put into the map would become a sample.
    std::optional<CBrixPoint> point = PointAt(t);
    return point && Deviation(pa, pb, *point) > tolerance;
}

void CBrixSpline::SampleRecursive(double a, double b, double tolerance, int depth,
                                  SampleMap* map) const {
    const double h = (a + b) / 2;
    // The midpoint is kept whether or not it deviates.
    const CBrixPoint& pa = EvaluateCached(a, map);
    const CBrixPoint& pb = EvaluateCached(b, map);
    const CBrixPoint& ph = EvaluateCached(h, map);
    // The midpoint alone is not enough: an S-shaped curve can cross its chord exactly there while
    // bulging on both sides, which the quarter points reveal.
    const bool split = Deviation(pa, pb, ph) > tolerance ||
                       Deviates(a, b, (a + h) / 2, tolerance, map) ||
                       Deviates(a, b, (h + b) / 2, tolerance, map);
    if (split && depth < max_sample_depth_) {
        SampleRecursive(a, h, tolerance, depth + 1, map);
        SampleRecursive(h, b, tolerance, depth + 1, map);
    }
}

double CBrixSpline::Deviation(const CBrixPoint& a, const CBrixPoint& b, const CBrixPoint& m) {
    CBrixVector chord(a, b);
    const CBrixVector to_m(a, m);
    if (chord.Length() < kGeometryTolerance) {
        return to_m.Length();
    }
    chord.Normalize();
    // The foot of the perpendicular is a plus the part of to_m along the unit chord. For a (0, 0),
    // b (10, 0) and m (3, 4) that part is (3, 0), and the distance is 4.
    CBrixVector along = chord;
    along.Scale(Dot(to_m, chord));
    return CBrixVector(Offset(a, along), m).Length();
}

int32_t CBrixSpline::GetSampleCount() const {
    return static_cast<int32_t>(samples_.size());
}

const CBrixPoint* CBrixSpline::GetSample(int32_t index) const {
    if (index < 0 || index >= GetSampleCount()) {
        return nullptr;
    }
    return &samples_[index];
}

bool CBrixSpline::ClearSamples() {
    const bool any = !samples_.empty();
    samples_.clear();
    box_.Clear();
    return any;
}

void CBrixSpline::TransformSamples(const CBrixMatrix& m) {
    for (CBrixPoint& sample : samples_) {
        sample = m.TransformPoint(sample);
    }
}

void CBrixSpline::AppendSample(const CBrixPoint& point) {
    samples_.push_back(point);
    box_.Extend(point);
}

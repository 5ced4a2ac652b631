#pragma once

// What the diagram's geometry takes for "zero" and "equal", and pi as its
// angles use it.
inline constexpr double kGeometryTolerance = 1e-8;
inline constexpr double kPi = 3.141592653589793;

#pragma once

// Easing curves as pure functions of t in [0, 1]. Elastic-out is Qt's own
// QEasingCurve::OutElastic with amplitude 1 and period 0.4. The cubic Béziers
// are solved for x here, because QEasingCurve's BezierSpline approximates
// that solution and strays by up to 2.5e-4 on these control points.

#include <functional>

namespace ui {

using Curve = std::function<double(double)>;

// A cubic Bézier from (0, 0) to (1, 1) with control points (a, b) and (c, d),
// evaluated as y for a given x.
class CubicBezier {
 public:
  constexpr CubicBezier(double a, double b, double c, double d) : _a(a), _b(b), _c(c), _d(d) {}
  double operator()(double t) const;

 private:
  double _a, _b, _c, _d;
};

namespace curves {
double linear(double t);
double easeIn(double t);      // cubic Bézier (0.42, 0, 1, 1)
double easeOut(double t);     // cubic Bézier (0, 0, 0.58, 1)
double easeInOut(double t);   // cubic Bézier (0.42, 0, 0.58, 1)
double elasticOut(double t);  // 2^(−10t)·sin((t − 0.1)·2π/0.4) + 1
}  // namespace curves

}  // namespace ui

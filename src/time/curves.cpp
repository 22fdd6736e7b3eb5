/*
 * Evaluates easing curves. The cubic ones bisect for the Bézier parameter whose x equals t and
 * return y there, while elastic-out delegates to a QEasingCurve built once on first use.
 */
#include "time/curves.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kElasticAmplitude = 1.0;
constexpr double kElasticPeriod = 0.4;

// The end points 0 and 1 are built in: the first term vanishes and the last is m³.
double bezierComponent(double p1, double p2, double m) {
  const double u = 1.0 - m;
  return 3.0 * p1 * u * u * m + 3.0 * p2 * u * m * m + m * m * m;
}
}  // namespace

double CubicBezier::operator()(double t) const {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  // x(m) is monotonic for control x in [0, 1]: bisect for the parameter.
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    const double x = bezierComponent(_a, _c, mid);
    // easeInOut at t = 0.5 ends on the first pass: mid 0.5 gives x = 0.5, and y = 0.5.
    if (std::abs(x - t) < 1e-9) return bezierComponent(_b, _d, mid);
    (x < t ? lo : hi) = mid;
  }
  return bezierComponent(_b, _d, 0.5 * (lo + hi));
}

namespace curves {

double linear(double t) { return std::clamp(t, 0.0, 1.0); }

double easeIn(double t) {
  static constexpr CubicBezier curve(0.42, 0.0, 1.0, 1.0);
  return curve(t);
}

double easeOut(double t) {
  static constexpr CubicBezier curve(0.0, 0.0, 0.58, 1.0);
  return curve(t);
}

double easeInOut(double t) {
  static constexpr CubicBezier curve(0.42, 0.0, 0.58, 1.0);
  return curve(t);
}

double elasticOut(double t) {
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::OutElastic);
    c.setAmplitude(kElasticAmplitude);
    c.setPeriod(kElasticPeriod);
    return c;
  }();
  return curve.valueForProgress(t);
}

}  // namespace curves
}  // namespace ui

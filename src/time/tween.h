#pragma once

// Tweens map an animation value in [0, 1], optionally eased first, onto a
// range; a sequence splits [0, 1] into weighted items with their own tween.

#include "time/curves.h"

#include <QColor>
#include <QRgb>

#include <vector>

namespace ui {

struct Tween {
  double begin = 0.0;
  double end = 1.0;
  Curve curve = curves::linear;

  double at(double t) const { return begin + (end - begin) * (curve ? curve(t) : t); }
};

struct ColorTween {
  QRgb begin = 0;
  QRgb end = 0;

  // Each ARGB channel is interpolated linearly and rounded.
  QColor at(double t) const;
};

class TweenSequence {
 public:
  struct Item {
    Tween tween;
    double weight;
  };
  explicit TweenSequence(std::vector<Item> items);
  // An input on the boundary between two items belongs to the later one.
  double at(double t) const;

 private:
  std::vector<Item> _items;
  double _totalWeight = 0.0;
};

}  // namespace ui

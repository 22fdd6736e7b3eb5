/*
 * Interpolates colours channel by channel and evaluates a weighted sequence by finding the item
 * that covers the input.
 */
#include "time/tween.h"

#include <algorithm>
#include <cmath>

namespace ui {

QColor ColorTween::at(double t) const {
  auto lerp = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
  return QColor::fromRgba(qRgba(lerp(qRed(begin), qRed(end)), lerp(qGreen(begin), qGreen(end)),
                                lerp(qBlue(begin), qBlue(end)), lerp(qAlpha(begin), qAlpha(end))));
}

TweenSequence::TweenSequence(std::vector<Item> items) : _items(std::move(items)) {
  for (const auto& item : _items) _totalWeight += item.weight;
}

double TweenSequence::at(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  double start = 0.0;
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const double span = _items[i].weight / _totalWeight;
    // The last item takes whatever is left, so t = 1 and rounding in the summed spans still land
    // in an item. With weights 1 and 3, t = 0.25 starts the second at 0.
    const bool last = i + 1 == _items.size();
    if (t < start + span || last) return _items[i].tween.at(std::clamp((t - start) / span, 0.0, 1.0));
    start += span;
  }
  return 0.0;
}

}  // namespace ui

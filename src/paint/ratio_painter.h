#pragma once

// A painter that draws at its device's pixel ratio whatever it is, below 1
// too: for a widget's paintEvent and for images made at a widget's ratio.

#include <QPainter>

namespace ui {

// QPainter scales to the device pixel ratio of what it paints on only when
// that ratio is 1 or more (Qt 6.4 clamps it, and has no public switch), so a
// window shrunk to fit a small output would draw its logical pixels 1:1, and
// a sprite made for it would hold only its top-left corner. This painter adds
// the missing scale, about the device origin, beneath everything set later:
// it must be the painter a paintEvent makes first, and a transform set later
// must be combined with it (setTransform(t, true)).
class RatioPainter final : public QPainter {
 public:
  explicit RatioPainter(QPaintDevice* device);
};

}  // namespace ui

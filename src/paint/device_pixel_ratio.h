#pragma once

// The device pixel ratio a painter's strokes finally land at, which images
// cached for that painter are made at so that they stay as sharp as what is
// drawn directly.

#include <QPainter>

namespace ui {

// QPainter::device() names the widget even while QWidget::render() sends its
// paint into an image of another ratio; the paint engine's device is the
// surface actually written.
qreal paintDevicePixelRatio(const QPainter& painter);

}  // namespace ui

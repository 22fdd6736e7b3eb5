#pragma once

// The pure rules that fit a design of fixed logical size onto an output of
// any size: the device pixel ratio that shows all of it, and where it sits.

#include "settings/display_settings.h"

#include <QRect>
#include <QSize>

namespace host {

// The largest uniform ratio at which `design` fits inside `outputPixels`
// (device pixels, after any rotation); 1 for an empty output, which shows
// nothing either way.
qreal fittingRatio(QSize outputPixels, QSize design);

// The ratio a window uses on an output of `outputPixels`: the forced one, or
// the fitting one.
qreal chosenRatio(const settings::ScaleChoice& choice, QSize outputPixels, QSize design);

// Where `design` sits in a window of `windowSize` (both logical): centred,
// at whole logical pixels. A window smaller than the design (a forced ratio
// too large for the output) shows the design's centre.
QRect centredDesignRect(QSize windowSize, QSize design);

}  // namespace host

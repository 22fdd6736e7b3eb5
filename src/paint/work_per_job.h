#pragma once

// How much pixel work one job run ahead of its frame may do (a glow's step, a
// slice of a prepared image): a job that scales with the panel's device
// pixels is cut into more jobs on a larger panel, never into dearer ones.

#include <QtGlobal>

namespace ui {

// A blur pass over this many device pixels: about 3 ms on a machine whose
// full-window fill takes 0.2 ms.
constexpr qsizetype kWorkPerJob = 768 * 1024;
// Drawing glyphs or a scaled image costs about three times as much a pixel.
constexpr int kDrawnPixelWork = 3;
// A line of text drawn with its shadow, a blurred image scaled under the
// glyphs, about twice that again (measured at ratio 2: the slogan's 1960-pixel
// rows at 18 to 20 ns a pixel).
constexpr int kShadowedTextPixelWork = 6;
// Modulating by a gradient, a colour worked out for every pixel, and laying
// the result on an opaque background (measured at ratio 2: the slogan's
// 1960-pixel rows at 12 to 16 ns a pixel).
constexpr int kShadedPixelWork = 4;

// The rows of `width` device pixels one job may cover at `workPerPixel`; at least one.
inline int rowsPerJob(int width, int workPerPixel) {
  return int(qMax<qsizetype>(1, kWorkPerJob / (qsizetype(workPerPixel) * qMax(1, width))));
}

// The jobs that `height` rows of `width` device pixels take at `workPerPixel`.
inline int jobsFor(int width, int height, int workPerPixel) {
  const int rows = rowsPerJob(width, workPerPixel);
  return (height + rows - 1) / rows;
}

}  // namespace ui

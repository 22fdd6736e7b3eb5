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
// Modulating by a gradient, a colour worked out for every pixel, about twice
// as much (measured at ratio 2: the slogan's 1960 x 276 pixels in 3.3 to
// 4.5 ms in one job).
constexpr int kShadedPixelWork = 2;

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

#pragma once

// Draws one frame of a firework burst: soft glowing dots that rise from the
// lower part of the canvas, shrinking and fading with the controller's value.
// The pattern depends on the seed alone, so every paint of one seed at one
// value gives the same picture. Immutable; it keeps no state between paints.

#include "paint/palette.h"
#include "time/animation_controller.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <vector>

namespace slides {

class FireworkPainter {
 public:
  static constexpr int kParticleCount = 18;
  static constexpr std::array<QRgb, 5> kColors{ui::palette::kAmberAccent, ui::palette::kCyanAccent,
                                               ui::palette::kPinkAccent, ui::palette::kOrangeAccent,
                                               ui::palette::kWhite};
  static constexpr double kBlurSigma = 6.0;
  static constexpr double kStartRadius = 10.0;
  static constexpr double kSideInset = 40.0;   // dots keep this far from the left and right edges
  static constexpr double kBandHeight = 20.0;  // the spread of the starting heights
  static constexpr double kBaseLine = 0.7;     // the band starts at this fraction of the height
  static constexpr double kMinRise = 60.0;     // rise over a whole burst: kMinRise + r × kRiseSpread
  static constexpr double kRiseSpread = 40.0;
  static constexpr double kFinalOpacity = 0.3;

  struct Dot {
    QPointF centre;
    double radius = 0;
    QColor color;
  };

  FireworkPainter(const ui::AnimationController& controller, int seed)
      : controller(&controller), seed(seed) {}

  const ui::AnimationController* const controller;  // also the repaint trigger; owned by the slide
  const int seed;
  const std::array<QRgb, 5> colors = kColors;

  // The dots of the frame at progress t on a canvas of `size`, in drawing order.
  std::vector<Dot> dotsAt(double t, QSizeF size) const;
  // Draws the frame for the controller's present value; nothing clips it to
  // the canvas, so dots near the top spill above it.
  void paint(QPainter& canvas, QSizeF size) const;

  // Everything paint() can touch on a canvas of `size`, in canvas coordinates.
  static QRectF paintBounds(QSizeF size);
};

}  // namespace slides

#pragma once

// An element shown through an opacity switch and an implicitly animated scale
// and offset: the first target is taken at once, every later change of target
// glides from the value being drawn to the new one over the duration and curve,
// while the opacity switches at once.

#include "time/animation_controller.h"
#include "time/curves.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <functional>

namespace ui {

class Reveal {
 public:
  // How the element is drawn; the offset is in units of its own size, so
  // (−2, 0) moves it left by twice its own width.
  struct Look {
    double scale = 1.0;
    QPointF offset;  // revealed: scale 1, offset (0, 0)
    bool operator==(const Look&) const = default;
  };

  Reveal(Scheduler& scheduler, QObject* tickerProvider, Look hidden, int durationMs, Curve curve);
  Reveal(const Reveal&) = delete;
  Reveal& operator=(const Reveal&) = delete;

  void setRevealed(bool revealed);
  // The opacity switch: false means the element is not drawn at all.
  bool revealed() const { return _revealed; }
  Look look() const;
  bool isAnimating() const { return _controller.isAnimating(); }

  // Where an element laid out in `box` is drawn: scaled about the box's
  // centre, then moved by the offset times the box's size.
  QTransform transform(const QRectF& box) const;

  // Runs on every animation tick.
  void addListener(std::function<void()> listener);
  void dispose();

 private:
  Look _hidden;
  Curve _curve;
  AnimationController _controller;
  bool _built = false;
  bool _revealed = false;
  Look _from;
  Look _to;
};

}  // namespace ui

/*
 * Glides between two looks by blending them with the eased value of one AnimationController.
 * setRevealed() picks the end points, look() blends them on demand, and transform() turns the
 * result into a matrix.
 */
#include "time/reveal.h"

namespace ui {

Reveal::Reveal(Scheduler& scheduler, QObject* tickerProvider, Look hidden, int durationMs, Curve curve)
    : _hidden(hidden), _curve(std::move(curve)), _controller(scheduler, tickerProvider, durationMs) {}

void Reveal::setRevealed(bool revealed) {
  const Look target = revealed ? Look{} : _hidden;
  _revealed = revealed;
  if (!_built) {
    _built = true;
    _from = _to = target;
    return;
  }
  if (target == _to) return;
  // Read before _to changes and the value returns to 0.0, since look() depends on both.
  _from = look();
  _to = target;
  _controller.forwardFromZero();
}

Reveal::Look Reveal::look() const {
  const double v = _controller.value();
  if (v >= 1.0 || _from == _to) return _to;
  const double e = _curve ? _curve(v) : v;
  return {_from.scale + (_to.scale - _from.scale) * e, _from.offset + (_to.offset - _from.offset) * e};
}

QTransform Reveal::transform(const QRectF& box) const {
  const Look now = look();
  const QPointF centre = box.center();
  QTransform t;
  // Points meet these steps last to first. In a box 100 wide, an x offset of −2 shifts by −200.
  t.translate(centre.x() + now.offset.x() * box.width(), centre.y() + now.offset.y() * box.height());
  t.scale(now.scale, now.scale);
  t.translate(-centre.x(), -centre.y());
  return t;
}

void Reveal::addListener(std::function<void()> listener) { _controller.addListener(std::move(listener)); }

void Reveal::dispose() { _controller.dispose(); }

}  // namespace ui

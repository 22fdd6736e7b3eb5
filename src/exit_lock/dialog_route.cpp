/*
 * Lays a child widget over the host, mounts the dialog in it and drives both fades with one
 * controller that runs forward each time. pop() sets _popped, which turns the next run into the
 * closing fade; the result goes out at once, but the route deletes itself only when that run
 * completes. _fade is set only while the dialog is painted through an opacity effect, so its users
 * must allow for null. The callback runs at most once, from pop() or from the destructor.
 */
#include "exit_lock/dialog_route.h"

#include "paint/ratio_painter.h"
#include "time/curves.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace exit_lock {

DialogRoute* DialogRoute::show(QWidget* host, const ui::Surface& dialog, QObject* context, Done done) {
  auto* route = new DialogRoute(host, dialog, context, std::move(done));
  route->raise();
  // Qualified because the static show() hides QWidget::show by name.
  route->QWidget::show();
  return route;
}

DialogRoute* DialogRoute::of(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* route = qobject_cast<DialogRoute*>(w)) return route;
  }
  return nullptr;
}

// Each match overwrites the last, so the outermost one below the window wins; with no match the
// widget itself is returned.
QWidget* DialogRoute::overlayHost(QWidget* widget) {
  QWidget* host = widget;
  for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
    if (qobject_cast<ui::SurfaceState*>(w)) host = w;
  }
  return host;
}

DialogRoute::DialogRoute(QWidget* host, const ui::Surface& dialog, QObject* context, Done done)
    : QWidget(host), _context(context), _done(std::move(done)) {
  setGeometry(host->rect());
  host->installEventFilter(this);
  _dialog = ui::MountedSurface(dialog, this);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_dialog.state(), 0, 0, Qt::AlignCenter);

  _fade = new QGraphicsOpacityEffect(_dialog.state());
  _fade->setOpacity(0.0);
  _dialog.state()->setGraphicsEffect(_fade);

  _transition =
      std::make_unique<ui::AnimationController>(ui::SurfaceState::schedulerAround(host), this, kTransitionMs);
  _transition->addListener([this] { _onTransitionTick(); });
  _transition->addStatusListener([this](ui::AnimationController::Status status) {
    if (status != ui::AnimationController::Status::Completed) return;
    if (_popped) {
      _fade = nullptr;
      _dialog.reset();
      hide();
      deleteLater();
    } else {
      // Painting through the effect costs an offscreen pass; a settled dialog needs none.
      _dialog.state()->setGraphicsEffect(nullptr);
      // Qt deletes an effect when it is replaced, so the pointer must go too; pop() then makes a
      // new one.
      _fade = nullptr;
    }
  });
  _transition->forwardFromZero();
}

DialogRoute::~DialogRoute() {
  // Disposed first, because its listeners use the dialog and _fade.
  _transition->dispose();
  _dialog.reset();
  if (!_popped && _context && _done) _done(std::nullopt);
}

void DialogRoute::pop(std::optional<bool> result) {
  if (_popped) return;
  _popped = true;
  // While it fades out the route no longer takes input, as if it were gone.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (!_fade) {
    _fade = new QGraphicsOpacityEffect(_dialog.state());
    _dialog.state()->setGraphicsEffect(_fade);
  }
  _transition->forwardFromZero();
  // Run by hand because a new effect starts at Qt's default opacity of 0.7.
  _onTransitionTick();
  // Moved to a local and called last, so the function outlives the route if the callback deletes
  // it.
  const Done done = std::move(_done);
  _done = nullptr;
  if (_context && done) done(result);
}

double DialogRoute::transitionValue() const {
  const double t = _transition->value();
  // Closing mirrors the run: t = 0.25 gives easeOut(0.75).
  return ui::curves::easeOut(_popped ? 1.0 - t : t);
}

void DialogRoute::_onTransitionTick() {
  if (_fade) _fade->setOpacity(transitionValue());
  update();
}

bool DialogRoute::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void DialogRoute::paintEvent(QPaintEvent* event) {
  ui::RatioPainter painter(this);
  QColor barrier = ui::palette::color(kBarrierColor);
  barrier.setAlphaF(barrier.alphaF() * transitionValue());
  painter.fillRect(event->rect(), barrier);
}

// The barrier takes every tap and does nothing with it.
void DialogRoute::mousePressEvent(QMouseEvent* event) { event->accept(); }
void DialogRoute::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void DialogRoute::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

bool DialogRoute::event(QEvent* event) {
  // An ignored wheel event would travel on to the host below.
  if (event->type() == QEvent::Wheel) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace exit_lock

#include "host/fitting_window.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace host {

namespace {

// What the output really has: its logical size at the ratio in force.
QSize devicePixels(const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  return {int(std::lround(screen.geometry().width() * ratio)),
          int(std::lround(screen.geometry().height() * ratio))};
}

// Qt 6.4 has no public way to change a screen's scale while windows exist;
// this is the call behind QT_SCREEN_SCALE_FACTORS. The ratio asked for is
// the whole one, so the platform's own ratio (a Wayland output's integer
// scale) is taken out of it.
void setScreenRatio(QScreen& screen, qreal ratio) {
  const qreal platformRatio = screen.handle() ? screen.handle()->devicePixelRatio() : 1.0;
  QHighDpiScaling::setScreenFactor(&screen, ratio / platformRatio);
}

}  // namespace

FittingWindow::FittingWindow(QSize design, QWidget* parent) : QWidget(parent), _design(design) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(qApp, &QGuiApplication::screenAdded, this, &FittingWindow::_fitSoon);
  connect(qApp, &QGuiApplication::screenRemoved, this, &FittingWindow::_fitSoon);
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, &FittingWindow::_fitSoon);
}

void FittingWindow::fitToOutput(const settings::ScaleChoice& choice) {
  _fitting = true;
  _choice = choice;
  if (isVisible()) _fit();
}

QRect FittingWindow::designRect() const { return centredDesignRect(size(), _design); }

void FittingWindow::setDesignFrame(const QRect& frame) {
  _designOffset = frame.topLeft();
  if (QWidget* widget = designWidget()) widget->resize(frame.size());
  _placeDesign();
}

void FittingWindow::setDesignMinimumSize(QSize size) {
  if (QWidget* widget = designWidget()) widget->setMinimumSize(size);
}

void FittingWindow::setDesignMaximumSize(QSize size) {
  if (QWidget* widget = designWidget()) widget->setMaximumSize(size);
}

void FittingWindow::setVisible(bool visible) {
  // The first frame already fits the output: the window is placed before it maps.
  if (visible) _fit();
  QWidget::setVisible(visible);
  if (visible && windowHandle()) {
    _follow(windowHandle()->screen());
    connect(windowHandle(), &QWindow::screenChanged, this, &FittingWindow::_follow, Qt::UniqueConnection);
  }
}

QScreen* FittingWindow::_screen() const {
  if (windowHandle() && windowHandle()->screen()) return windowHandle()->screen();
  return screen() ? screen() : QGuiApplication::primaryScreen();
}

void FittingWindow::_follow(QScreen* screen) {
  if (_followed == screen) return;
  if (_followed) disconnect(_followed, nullptr, this, nullptr);
  _followed = screen;
  if (screen) connect(screen, &QScreen::geometryChanged, this, &FittingWindow::_fitSoon);
  _fitSoon();
}

// Several signals come for one change (a mode switch moves and resizes, an
// unplugged output also changes the primary screen): one fit after them all.
void FittingWindow::_fitSoon() {
  if (_fitPending) return;
  _fitPending = true;
  QTimer::singleShot(0, this, [this] {
    _fitPending = false;
    if (isVisible()) _fit();
  });
}

void FittingWindow::_fit() {
  QScreen* screen = _screen();
  if (!_fitting || !screen) return;
  const QSize pixels = devicePixels(*screen);
  // No output: nothing to draw on until one comes back.
  if (pixels.isEmpty()) return;
  const qreal ratio = chosenRatio(_choice, pixels, _design);
  if (!qFuzzyCompare(screen->devicePixelRatio(), ratio)) {
    // The native window is made again at the new ratio, unmapped meanwhile,
    // so that no frame of the old scale reaches the new output.
    const bool shown = testAttribute(Qt::WA_WState_Visible);
    const bool active = isActiveWindow();
    if (shown) QWidget::setVisible(false);
    if (testAttribute(Qt::WA_WState_Created)) destroy();
    setScreenRatio(*screen, ratio);
    setFixedSize(screen->geometry().size());
    setGeometry(screen->geometry());
    if (shown) QWidget::setVisible(true);
    if (active) activateWindow();
  } else {
    setFixedSize(screen->geometry().size());
    setGeometry(screen->geometry());
  }
  emit fitted(ratio);
}

void FittingWindow::_placeDesign() {
  if (QWidget* widget = designWidget()) widget->move(designRect().topLeft() + _designOffset);
}

void FittingWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The whole rect, not the event's: below a ratio of 1 the painter does not
  // scale (see ui::RatioPainter), and the window's logical rect then covers
  // all of its device pixels, which the dirty region clips.
  painter.fillRect(rect(), Qt::black);
}

void FittingWindow::resizeEvent(QResizeEvent*) { _placeDesign(); }

}  // namespace host

#include "surface/surface_strip.h"

#include "host/freed_memory.h"
#include "paint/mask_tinter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace ui {

SurfaceStrip::SurfaceStrip(std::vector<const Surface*> surfaces, QWidget* parent)
    : QWidget(parent), _surfaces(std::move(surfaces)) {
  setAttribute(Qt::WA_AcceptTouchEvents);
  setFocusPolicy(Qt::NoFocus);
}

SurfaceStrip::~SurfaceStrip() { dispose(); }

void SurfaceStrip::dispose() {
  if (_scroll) {
    _scroll->dispose();
    _scroll.reset();
  }
  _built.clear();
}

SurfaceState* SurfaceStrip::stateAt(int index) const {
  auto it = _built.find(index);
  return it == _built.end() ? nullptr : it->second.state();
}

std::vector<int> SurfaceStrip::builtIndices() const {
  std::vector<int> surfaces;
  for (const auto& [index, mounted] : _built) surfaces.push_back(index);
  return surfaces;
}

void SurfaceStrip::animateTo(int index, int durationMs, Curve curve) {
  _targetIndex = index;
  _fromOffset = _offset;
  _toOffset = double(index) * width();
  _curve = std::move(curve);
  if (!_scroll || _scrollDurationMs != durationMs) {
    if (_scroll) _scroll->dispose();
    _scroll = std::make_unique<AnimationController>(SurfaceState::schedulerAround(this), this, durationMs);
    _scrollDurationMs = durationMs;
    _scroll->addListener(
        [this] { _setOffset(_fromOffset + (_toOffset - _fromOffset) * _curve(_scroll->value())); });
  }
  _scroll->forwardFromZero();
}

void SurfaceStrip::_setOffset(double offset) {
  if (offset == _offset && !_built.empty()) return;
  _offset = offset;
  _layoutSurfaces();
}

bool SurfaceStrip::_inView(int index) const {
  const double left = double(index) * width() - _offset;
  return left < width() && left + width() > 0;
}

void SurfaceStrip::_layoutSurfaces() {
  if (width() <= 0) return;
  // Dispose first, so that at most the surfaces in view exist at any moment.
  bool disposed = false;
  for (auto it = _built.begin(); it != _built.end();) {
    if (_inView(it->first)) {
      ++it;
    } else {
      const int index = it->first;
      it = _built.erase(it);
      disposed = true;
      emit surfaceDisposed(index);
    }
  }
  // What a surface held goes back to the system once the frame is out, so the
  // next surface's images do not pile on top of the last one's freed memory;
  // the glow scratch too, which only the surface that drew its glows needed.
  if (disposed)
    SurfaceState::schedulerAround(this).addPostFrameCallback(this, [] {
      MaskTinter::shared().releaseScratch();
      host::returnFreedMemory();
    });
  for (int index = 0; index < count(); ++index) {
    const int left = int(std::lround(double(index) * width() - _offset));
    if (!_inView(index)) continue;
    auto it = _built.find(index);
    if (it == _built.end()) {
      it = _built.emplace(index, MountedSurface(*_surfaces[index], this)).first;
      it->second.state()->setGeometry(left, 0, width(), height());
      emit surfaceBuilt(index, it->second.state());
    } else {
      it->second.state()->setGeometry(left, 0, width(), height());
    }
  }
}

void SurfaceStrip::resizeEvent(QResizeEvent*) {
  if (_scroll && _scroll->isAnimating()) {
    _toOffset = double(_targetIndex) * width();
  } else {
    _offset = double(_targetIndex) * width();
  }
  _layoutSurfaces();
}

void SurfaceStrip::showEvent(QShowEvent*) { _layoutSurfaces(); }

// The kiosk surfaces by itself only: every way a person could scroll is eaten.
void SurfaceStrip::wheelEvent(QWheelEvent* event) { event->accept(); }
void SurfaceStrip::keyPressEvent(QKeyEvent* event) { event->accept(); }
void SurfaceStrip::mousePressEvent(QMouseEvent* event) { event->accept(); }

bool SurfaceStrip::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

}  // namespace ui

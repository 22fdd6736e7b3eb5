#include "surface/paged_view.h"

#include "host/freed_memory.h"
#include "paint/mask_tinter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace ui {

PagedView::PagedView(std::vector<const Screen*> pages, QWidget* parent)
    : QWidget(parent), _pages(std::move(pages)) {
  setAttribute(Qt::WA_AcceptTouchEvents);
  setFocusPolicy(Qt::NoFocus);
}

PagedView::~PagedView() { dispose(); }

void PagedView::dispose() {
  if (_scroll) {
    _scroll->dispose();
    _scroll.reset();
  }
  _built.clear();
}

ScreenState* PagedView::pageState(int page) const {
  auto it = _built.find(page);
  return it == _built.end() ? nullptr : it->second.state();
}

std::vector<int> PagedView::builtPages() const {
  std::vector<int> pages;
  for (const auto& [page, mounted] : _built) pages.push_back(page);
  return pages;
}

void PagedView::animateToPage(int page, int durationMs, Curve curve) {
  _targetPage = page;
  _fromOffset = _offset;
  _toOffset = double(page) * width();
  _curve = std::move(curve);
  if (!_scroll || _scrollDurationMs != durationMs) {
    if (_scroll) _scroll->dispose();
    _scroll = std::make_unique<AnimationController>(ScreenState::schedulerAround(this), this, durationMs);
    _scrollDurationMs = durationMs;
    _scroll->addListener(
        [this] { _setOffset(_fromOffset + (_toOffset - _fromOffset) * _curve(_scroll->value())); });
  }
  _scroll->forwardFromZero();
}

void PagedView::_setOffset(double offset) {
  if (offset == _offset && !_built.empty()) return;
  _offset = offset;
  _layoutPages();
}

bool PagedView::_pageVisible(int page) const {
  const double left = double(page) * width() - _offset;
  return left < width() && left + width() > 0;
}

void PagedView::_layoutPages() {
  if (width() <= 0) return;
  // Dispose first, so that at most the pages in view exist at any moment.
  bool disposed = false;
  for (auto it = _built.begin(); it != _built.end();) {
    if (_pageVisible(it->first)) {
      ++it;
    } else {
      const int page = it->first;
      it = _built.erase(it);
      disposed = true;
      emit pageDisposed(page);
    }
  }
  // What a page held goes back to the system once the frame is out, so the
  // next page's images do not pile on top of the last one's freed memory;
  // the glow scratch too, which only the page that drew its glows needed.
  if (disposed)
    ScreenState::schedulerAround(this).addPostFrameCallback(this, [] {
      MaskTinter::shared().releaseScratch();
      host::returnFreedMemory();
    });
  for (int page = 0; page < pageCount(); ++page) {
    const int left = int(std::lround(double(page) * width() - _offset));
    if (!_pageVisible(page)) continue;
    auto it = _built.find(page);
    if (it == _built.end()) {
      it = _built.emplace(page, MountedScreen(*_pages[page], this)).first;
      it->second.state()->setGeometry(left, 0, width(), height());
      emit pageBuilt(page, it->second.state());
    } else {
      it->second.state()->setGeometry(left, 0, width(), height());
    }
  }
}

void PagedView::resizeEvent(QResizeEvent*) {
  if (_scroll && _scroll->isAnimating()) {
    _toOffset = double(_targetPage) * width();
  } else {
    _offset = double(_targetPage) * width();
  }
  _layoutPages();
}

void PagedView::showEvent(QShowEvent*) { _layoutPages(); }

// The kiosk pages by itself only: every way a person could scroll is eaten.
void PagedView::wheelEvent(QWheelEvent* event) { event->accept(); }
void PagedView::keyPressEvent(QKeyEvent* event) { event->accept(); }
void PagedView::mousePressEvent(QMouseEvent* event) { event->accept(); }

bool PagedView::event(QEvent* event) {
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

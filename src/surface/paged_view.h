#pragma once

// A horizontally paged view that only the program moves: it ignores drags,
// swipes, wheel turns and scroll keys, builds a page only while some of it
// lies inside the viewport (nothing ahead of time) and disposes it as soon as
// it has left the viewport completely.

#include "surface/screen.h"
#include "time/animation_controller.h"
#include "time/curves.h"

#include <map>
#include <vector>

namespace ui {

class PagedView : public QWidget {
  Q_OBJECT
 public:
  // The page descriptions must outlive the view.
  explicit PagedView(std::vector<const Screen*> pages, QWidget* parent = nullptr);
  ~PagedView() override;

  // Scrolls from the present offset to the page's offset in one movement.
  void animateToPage(int page, int durationMs, Curve curve);
  // Scroll offset in pixels (page i rests at i × width).
  double offset() const { return _offset; }
  int pageCount() const { return int(_pages.size()); }
  // The state of a page that is currently built, or nullptr.
  ScreenState* pageState(int page) const;
  std::vector<int> builtPages() const;
  void dispose();

 signals:
  void pageBuilt(int page, ui::ScreenState* state);
  void pageDisposed(int page);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void _setOffset(double offset);
  void _layoutPages();
  bool _pageVisible(int page) const;

  std::vector<const Screen*> _pages;
  std::map<int, MountedScreen> _built;
  double _offset = 0.0;
  double _fromOffset = 0.0;
  double _toOffset = 0.0;
  Curve _curve = curves::linear;
  int _targetPage = 0;
  std::unique_ptr<AnimationController> _scroll;
  int _scrollDurationMs = 0;
};

}  // namespace ui

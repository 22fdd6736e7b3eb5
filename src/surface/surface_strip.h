#pragma once

// A horizontal strip of surfaces, one view wide, that only the program moves: it ignores drags,
// swipes, wheel turns and scroll keys, builds a surface only while some of it
// lies inside the viewport (nothing ahead of time) and disposes it as soon as
// it has left the viewport completely.

#include "surface/surface.h"
#include "time/animation_controller.h"
#include "time/curves.h"

#include <map>
#include <vector>

namespace ui {

class SurfaceStrip : public QWidget {
  Q_OBJECT
 public:
  // The descriptions must outlive the strip.
  explicit SurfaceStrip(std::vector<const Surface*> surfaces, QWidget* parent = nullptr);
  ~SurfaceStrip() override;

  // Scrolls from the present offset to surface `index`'s in one movement.
  void animateTo(int index, int durationMs, Curve curve);
  // Scroll offset in pixels (surface i rests at i × width).
  double offset() const { return _offset; }
  int count() const { return int(_surfaces.size()); }
  // The state of surface `index` if it is built, or nullptr.
  SurfaceState* stateAt(int index) const;
  std::vector<int> builtIndices() const;
  void dispose();

 signals:
  void surfaceBuilt(int index, ui::SurfaceState* state);
  void surfaceDisposed(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void _setOffset(double offset);
  void _layoutSurfaces();
  bool _inView(int index) const;

  std::vector<const Surface*> _surfaces;
  std::map<int, MountedSurface> _built;
  double _offset = 0.0;
  double _fromOffset = 0.0;
  double _toOffset = 0.0;
  Curve _curve = curves::linear;
  int _targetIndex = 0;
  std::unique_ptr<AnimationController> _scroll;
  int _scrollDurationMs = 0;
};

}  // namespace ui

#pragma once

// A modal dialog route inside the kiosk window: a barrier of black 54 % over
// its host that swallows every tap without closing anything, the dialog
// centred above it, a 150 ms fade in and out, and one result handed back the
// moment the dialog pops itself; the dialog's state is disposed once the
// closing fade has played.

#include "paint/palette.h"
#include "surface/surface.h"
#include "time/animation_controller.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;

namespace exit_lock {

class DialogRoute final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTransitionMs = 150;
  static constexpr QRgb kBarrierColor = ui::palette::kBlack54;

  // nullopt when the route went away without a result.
  using Done = std::function<void(std::optional<bool> result)>;

  // Shows `dialog` over the whole of `host`; `done` runs only while `context` lives.
  static DialogRoute* show(QWidget* host, const ui::Surface& dialog, QObject* context, Done done);
  // The route that hosts a widget of a dialog, or nullptr.
  static DialogRoute* of(QWidget* widget);
  // The outermost surface state above `widget`: the application root that dialogs cover.
  static QWidget* overlayHost(QWidget* widget);

  ~DialogRoute() override;

  // Closes the dialog with a result; only the first call counts.
  void pop(std::optional<bool> result);
  bool isPopped() const { return _popped; }
  ui::SurfaceState* dialogState() const { return _dialog.state(); }
  // 0 while closed, 1 while fully open.
  double transitionValue() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  DialogRoute(QWidget* host, const ui::Surface& dialog, QObject* context, Done done);
  void _onTransitionTick();

  ui::MountedSurface _dialog;
  QPointer<QObject> _context;
  Done _done;
  bool _popped = false;
  std::unique_ptr<ui::AnimationController> _transition;
  QGraphicsOpacityEffect* _fade = nullptr;
};

}  // namespace exit_lock

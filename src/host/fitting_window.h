#pragma once

// A top-level window that covers the whole output it is on, locked to it, and
// shows a design of fixed logical size centred on black at the device pixel
// ratio that fits the output (or a forced one); it follows the output when
// its size changes, and waits for one when every output is gone.

#include "host/output_fit.h"

#include <QPointer>
#include <QWidget>

class QScreen;

namespace host {

class FittingWindow : public QWidget {
  Q_OBJECT
 public:
  explicit FittingWindow(QSize design, QWidget* parent = nullptr);

  // From now on the window covers its output and fits the design to it
  // (until then it is a plain window of the size it is given, as a window
  // painted offscreen wants).
  void fitToOutput(const settings::ScaleChoice& choice);
  QSize design() const { return _design; }
  // Where the design sits, in window coordinates.
  QRect designRect() const;
  // Moves and sizes the design within its centred place: `frame` is in the
  // design's own coordinates, (0, 0) being its centred top-left corner.
  void setDesignFrame(const QRect& frame);
  void setDesignMinimumSize(QSize size);
  void setDesignMaximumSize(QSize size);
  void setVisible(bool visible) override;

 signals:
  // After every fit, with the device pixel ratio the window now draws at.
  void fitted(qreal ratio);

 protected:
  // The widget that shows the design; nothing before a subclass has one.
  virtual QWidget* designWidget() const = 0;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScreen* _screen() const;
  void _follow(QScreen* screen);
  void _fitSoon();
  void _fit();
  void _placeDesign();

  QSize _design;
  settings::ScaleChoice _choice;
  QPoint _designOffset;
  QPointer<QScreen> _followed;
  bool _fitting = false;
  bool _fitPending = false;
};

}  // namespace host

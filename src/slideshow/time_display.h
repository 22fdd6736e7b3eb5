#pragma once

// The clock badge: local time as HH:MM:SS on a translucent black rounded
// box, read again from the wall clock every second; a double tap, timed by
// the input events' own timestamps, calls onDoubleTap, but only while the
// badge is enabled.

#include "paint/palette.h"
#include "paint/text_sprite.h"
#include "surface/surface.h"
#include "time/scheduler.h"

#include <QDateTime>

#include <functional>

namespace slideshow {

class TimeDisplay final : public ui::Surface {
 public:
  std::function<void()> onDoubleTap;
  bool enabled = true;

  std::unique_ptr<ui::SurfaceState> createState() const override;
};

class TimeDisplayState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  static constexpr int kRefreshMs = 1000;
  static constexpr double kBackgroundOpacity = 0.35;
  static constexpr int kRadius = 12;
  static constexpr int kPaddingX = 18;
  static constexpr int kPaddingY = 8;
  static constexpr int kFontSize = 28;
  static constexpr double kLetterSpacing = 2;
  static constexpr QRgb kTextColor = ui::palette::kWhite;
  // The second tap must begin within this long after the first one ended.
  static constexpr int kDoubleTapTimeoutMs = 300;
  // A press held longer than this is a long press, not a tap.
  static constexpr int kLongPressMs = 500;
  // A press that moves farther than this is a drag, not a tap.
  static constexpr int kTouchSlop = 18;
  // The second tap must land this close to the first.
  static constexpr int kDoubleTapSlop = 100;

  static ui::TextStyle textStyle();
  static QString formatTime(const QTime& time);

  explicit TimeDisplayState(const TimeDisplay& description);

  void initState() override;
  void dispose() override;

  // The carousel hands in a fresh description on every rebuild.
  void setDescription(const TimeDisplay& description);
  const TimeDisplay& description() const { return _description; }
  // Keeps the badge's bottom-right corner at `corner` of its parent as its width follows the digits.
  void anchorBottomRightAt(QPoint corner);

  QString text() const { return formatTime(_now.time()); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void _tick();
  void _place();
  // The translucent rounded plate, drawn once per size and device pixel ratio.
  const QImage& _plate();

  TimeDisplay _description;
  ui::TimerHandle _timer;
  QDateTime _now;
  ui::TextSprite _sprite;
  QImage _plateImage;
  QPoint _corner;

  // Taps are timed by the events' own stamps (milliseconds from the window
  // system), not by when the event loop gets to them: a busy kiosk may handle
  // two quick taps late and far apart.
  bool _pressing = false;
  bool _pressIsTap = false;
  quint64 _pressStartStamp = 0;
  QPoint _pressAt;
  bool _haveFirstTap = false;
  quint64 _firstTapEndStamp = 0;
  QPoint _firstTapAt;
  bool _pressIsSecondTap = false;
};

}  // namespace slideshow

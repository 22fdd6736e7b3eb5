// The floor under the kiosk's running costs: the least any program pays that
// shows a frameless 1080 × 1920 window which changes as the kiosk's does, a
// badge-sized rectangle at the bottom right on every frame and the whole
// window for the length of a page movement every five seconds. It draws flat
// colours only, so what the kiosk costs beyond it is the price of its own
// pictures. bench/live_meter runs the two side by side.
//
// Prints nothing and runs until killed; QT_SCALE_FACTOR applies as it does to
// any Qt program.

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

constexpr QSize kWindowSize(1080, 1920);
// The clock badge's size and its insets from the window's bottom right corner.
constexpr QSize kBadgeSize(220, 64);
constexpr int kBadgeRightInset = 24;
constexpr int kBadgeBottomInset = 18;
// One frame at the display's 60 Hz.
constexpr int kFrameMs = 16;
// A page movement of 700 ms every 5 s; the first one 5 s after start, as in
// the kiosk, so the window keeps its first colour until then.
constexpr qint64 kMovementPeriodMs = 5000;
constexpr qint64 kMovementMs = 700;
// The colour of the first frame, which bench/live_meter waits for on the
// screen; each later frame shifts its red channel so every paint differs.
constexpr QRgb kFirstColour = 0xFF004080;
constexpr int kRedStep = 7;

class FloorWindow : public QWidget {
 public:
  FloorWindow() {
    setWindowFlags(Qt::FramelessWindowHint);
    setFixedSize(kWindowSize);
    // Every paint covers its whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _frameTimer.setTimerType(Qt::PreciseTimer);
    _frameTimer.setInterval(kFrameMs);
    connect(&_frameTimer, &QTimer::timeout, this, [this] { _onFrame(); });
    _clock.start();
    _frameTimer.start();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), _colour());
  }

 private:
  void _onFrame() {
    ++_frame;
    const qint64 elapsed = _clock.elapsed();
    const bool moving = elapsed >= kMovementPeriodMs && elapsed % kMovementPeriodMs < kMovementMs;
    if (moving) {
      update();
    } else {
      update(_badgeRect());
    }
  }

  QRect _badgeRect() const {
    const QPoint bottomRight(width() - kBadgeRightInset, height() - kBadgeBottomInset);
    return QRect(bottomRight - QPoint(kBadgeSize.width(), kBadgeSize.height()), kBadgeSize);
  }

  QColor _colour() const {
    QColor colour = QColor::fromRgb(kFirstColour);
    colour.setRed(int((qRed(kFirstColour) + _frame * kRedStep) % 256));
    return colour;
  }

  QTimer _frameTimer;
  QElapsedTimer _clock;
  qint64 _frame = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FloorWindow window;
  // Centred, as the kiosk places its window; where no window manager places
  // it, Qt would leave it at the screen's top left.
  window.move(window.screen()->geometry().center() - window.rect().center());
  window.show();
  return application.exec();
}

// The floor under the kiosk's running costs: the least any program pays that
// shows a frameless 1080 × 1920 window which changes as the kiosk's does, a
// badge-sized rectangle at the bottom right on every frame and the whole
// window for the length of a page movement every five seconds. It draws flat
// colours only, so what the kiosk costs beyond it is the price of its own
// pictures. bench/live_meter runs the two side by side.
//
// With --texts it also writes the kiosk's words in plain text, in the kiosk's
// font and sizes, one page's worth after each movement and the time in the
// badge: the floor of a program that shows those words at all, without glows,
// pulses or typing. Their difference tells what the fonts themselves cost.
//
// Prints nothing and runs until killed; QT_SCALE_FACTOR applies as it does to
// any Qt program.

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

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

// The words of the kiosk's four pages with their pixel sizes, for --texts.
struct Line {
  const char* text;
  int pixelSize;
};
const std::array<std::vector<Line>, 4> kPageLines{{
    {{"TAVIRO", 120}},
    {{"믿을 수 있는 결제 파트너", 72}},
    {{"포스", 56},
     {"단말기", 56},
     {"키오스크", 56},
     {"태블릿", 56},
     {"CCTV", 56},
     {"결제 솔루션의 전문가", 40}},
    {{"카톡채널에서 타비로를 검색하세요", 48}, {"문의 : 1600-0000", 48}, {"www.taviro.co.kr", 48}},
}};
constexpr int kLabelPixelSize = 28;
constexpr int kBadgePixelSize = 28;

class FloorWindow : public QWidget {
 public:
  explicit FloorWindow(bool texts) : _texts(texts) {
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
    if (_texts) _drawTexts(painter, event->rect());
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

  void _drawTexts(QPainter& painter, const QRect& area) {
    painter.setPen(Qt::white);
    if (area.contains(rect())) {
      const std::vector<Line>& lines = kPageLines[size_t(_clock.elapsed() / kMovementPeriodMs % 4)];
      int y = height() / 3;
      for (const Line& line : lines) {
        painter.setFont(_font(line.pixelSize));
        painter.drawText(QRect(0, y, width(), line.pixelSize * 2), Qt::AlignCenter,
                         QString::fromUtf8(line.text));
        y += line.pixelSize * 2;
      }
      painter.setFont(_font(kLabelPixelSize));
      painter.drawText(QPoint(24, 24 + kLabelPixelSize), QStringLiteral("타비로 304호"));
    }
    painter.setFont(_font(kBadgePixelSize));
    painter.drawText(_badgeRect(), Qt::AlignCenter,
                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  }

  static QFont _font(int pixelSize) {
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
  }

  QColor _colour() const {
    QColor colour = QColor::fromRgb(kFirstColour);
    colour.setRed(int((qRed(kFirstColour) + _frame * kRedStep) % 256));
    return colour;
  }

  const bool _texts;
  QTimer _frameTimer;
  QElapsedTimer _clock;
  qint64 _frame = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FloorWindow window(QCoreApplication::arguments().contains(QStringLiteral("--texts")));
  // Centred, as the kiosk places its window; where no window manager places
  // it, Qt would leave it at the screen's top left.
  window.move(window.screen()->geometry().center() - window.rect().center());
  window.show();
  return application.exec();
}

// The floor under the kiosk's running costs: the least any program pays that
// shows a frameless 1080 × 1920 window which changes as the kiosk's does, a
// badge-sized rectangle at the bottom right on every frame and the whole
// window for the length of a page movement every five seconds. It draws flat
// colours only, so what the kiosk costs beyond it is the price of its own
// pictures. bench/live_meter runs the two side by side.
//
// With --texts it also writes the kiosk's words in plain text, in the kiosk's
// font and sizes (each slide's words as the table of slides gives them, on
// the default settings), one slide's worth after each movement and the time
// in the badge: the floor of a program that shows those words at all, without glows,
// pulses or typing. Their difference tells what the fonts themselves cost.
//
// Prints nothing and runs until killed; QT_SCALE_FACTOR applies as it does to
// any Qt program.

#include "slides/slide_table.h"
#include "slideshow/brand_label.h"
#include "slideshow/slide_show_page.h"
#include "slideshow/time_display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

constexpr QSize kWindowSize = slides::kSlideSize;
// The clock badge's size and its insets from the window's bottom right corner.
constexpr QSize kBadgeSize(220, 64);
constexpr int kBadgeRightInset = slideshow::SlideShowPageState::kBadgeRightInset;
constexpr int kBadgeBottomInset = slideshow::SlideShowPageState::kBadgeBottomInset;
// One frame at the display's 60 Hz.
constexpr int kFrameMs = 16;
// The carousel's movement and its period; the first one a period after
// start, as in the kiosk, so the window keeps its first colour until then.
constexpr qint64 kMovementPeriodMs = slideshow::SlideShowPageState::kAdvanceIntervalMs;
constexpr qint64 kMovementMs = slideshow::SlideShowPageState::kMovementMs;
// The colour of the first frame, which bench/live_meter waits for on the
// screen; each later frame shifts its red channel so every paint differs.
constexpr QRgb kFirstColour = 0xFF004080;
constexpr int kRedStep = 7;

// The words of each slide, in carousel order, for --texts.
std::vector<std::vector<slides::SlideLine>> slideWords() {
  std::vector<std::vector<slides::SlideLine>> words;
  for (const slides::Slide& slide : slides::kSlides) words.push_back(slide.words(settings::ContactTexts{}));
  return words;
}
constexpr int kLabelPixelSize = 28;
constexpr int kBadgePixelSize = slideshow::TimeDisplayState::kFontSize;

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
      const std::vector<slides::SlideLine>& lines =
          _words[size_t(_clock.elapsed() / kMovementPeriodMs % qint64(_words.size()))];
      int y = height() / 3;
      for (const slides::SlideLine& line : lines) {
        const int pixelSize = qRound(line.pixelSize);
        painter.setFont(_font(pixelSize));
        painter.drawText(QRect(0, y, width(), pixelSize * 2), Qt::AlignCenter, line.text);
        y += pixelSize * 2;
      }
      painter.setFont(_font(kLabelPixelSize));
      painter.drawText(QPoint(24, 24 + kLabelPixelSize), slideshow::BrandLabel::kText);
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
  const std::vector<std::vector<slides::SlideLine>> _words = slideWords();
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

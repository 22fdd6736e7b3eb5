#include "slideshow/time_display.h"
#include "paint/ratio_painter.h"

#include <QMouseEvent>
#include <QPainter>

namespace slideshow {

namespace {

// X and Wayland stamp input with a 32-bit millisecond counter, which wraps
// every 49.7 days, well within a kiosk's uptime; a difference taken in 32
// bits stays right across the wrap. A stamp older than its predecessor reads
// as an age of weeks, which no gesture accepts.
qint64 msBetween(quint64 earlier, quint64 later) { return qint64(quint32(later - earlier)); }

}  // namespace

std::unique_ptr<ui::SurfaceState> TimeDisplay::createState() const {
  return std::make_unique<TimeDisplayState>(*this);
}

ui::TextStyle TimeDisplayState::textStyle() {
  return {.fontSize = kFontSize,
          .bold = true,
          .letterSpacing = kLetterSpacing,
          .color = ui::palette::color(kTextColor),
          .shadow = std::nullopt};
}

QString TimeDisplayState::formatTime(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }

TimeDisplayState::TimeDisplayState(const TimeDisplay& description) : _description(description) {}

void TimeDisplayState::initState() {
  ui::SurfaceState::initState();
  _now = scheduler().currentLocalDateTime();
  _timer = scheduler().startPeriodic(this, kRefreshMs, [this] { _tick(); });
  _sprite.set(text(), textStyle());
  _place();
}

void TimeDisplayState::dispose() {
  _timer.cancel();
  ui::SurfaceState::dispose();
}

void TimeDisplayState::setDescription(const TimeDisplay& description) {
  _description = description;
  if (!_description.enabled) _haveFirstTap = false;
}

void TimeDisplayState::_tick() {
  setState([this] { _now = scheduler().currentLocalDateTime(); });
  _sprite.set(text(), textStyle());
  _place();
}

QSize TimeDisplayState::sizeHint() const {
  const QSizeF text = _sprite.size();
  return QSizeF(text.width() + 2 * kPaddingX, text.height() + 2 * kPaddingY).toSize();
}

void TimeDisplayState::anchorBottomRightAt(QPoint corner) {
  _corner = corner;
  _place();
}

void TimeDisplayState::_place() {
  const QSize size = sizeHint();
  // A resize repaints the badge anyway; otherwise setState already asked for the badge's own rectangle.
  if (size != this->size() || pos() != _corner - QPoint(size.width(), size.height()))
    setGeometry(QRect(_corner - QPoint(size.width(), size.height()), size));
}

const QImage& TimeDisplayState::_plate() {
  const double ratio = devicePixelRatioF();
  if (_plateImage.deviceIndependentSize() == QSizeF(size()) && _plateImage.devicePixelRatio() == ratio)
    return _plateImage;
  _plateImage = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  _plateImage.setDevicePixelRatio(ratio);
  _plateImage.fill(Qt::transparent);
  ui::RatioPainter painter(&_plateImage);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ui::palette::withOpacity(ui::palette::kBlack, kBackgroundOpacity));
  painter.drawRoundedRect(rect(), kRadius, kRadius);
  return _plateImage;
}

void TimeDisplayState::paintEvent(QPaintEvent*) {
  // Everything under the badge repaints it, every frame of a carousel
  // movement; an antialiased shape filled there each time costs far more than
  // copying the same pixels from an image.
  ui::RatioPainter painter(this);
  painter.drawImage(QPointF(0, 0), _plate());
  _sprite.paint(painter, QPointF(kPaddingX, kPaddingY));
}

void TimeDisplayState::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  _pressing = true;
  _pressIsTap = true;
  _pressStartStamp = event->timestamp();
  _pressAt = event->position().toPoint();
  _pressIsSecondTap = _haveFirstTap &&
                      msBetween(_firstTapEndStamp, _pressStartStamp) <= kDoubleTapTimeoutMs &&
                      (_pressAt - _firstTapAt).manhattanLength() <= kDoubleTapSlop;
  if (!_pressIsSecondTap) _haveFirstTap = false;
}

void TimeDisplayState::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (_pressing && (event->position().toPoint() - _pressAt).manhattanLength() > kTouchSlop)
    _pressIsTap = false;
}

void TimeDisplayState::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!_pressing || event->button() != Qt::LeftButton) return;
  _pressing = false;
  const bool tap = _pressIsTap && msBetween(_pressStartStamp, event->timestamp()) < kLongPressMs &&
                   (event->position().toPoint() - _pressAt).manhattanLength() <= kTouchSlop;
  if (!tap) {
    _haveFirstTap = false;
    return;
  }
  if (_pressIsSecondTap) {
    _haveFirstTap = false;
    if (_description.enabled && _description.onDoubleTap) _description.onDoubleTap();
    return;
  }
  if (!_description.enabled) return;
  _haveFirstTap = true;
  _firstTapEndStamp = event->timestamp();
  _firstTapAt = _pressAt;
}

// Qt's own double-click timing is not the badge's: treat it as the press it
// stands for, unless that press was delivered as well.
void TimeDisplayState::mouseDoubleClickEvent(QMouseEvent* event) {
  if (_pressing) {
    event->accept();
    return;
  }
  mousePressEvent(event);
}

}  // namespace slideshow

#include "slides/taviro_typing_page.h"

#include "ui/paint/styled_text.h"
#include "ui/time/curves.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace slides {

std::unique_ptr<ui::ScreenState> TaviroTypingPage::createState() const {
  return std::make_unique<TaviroTypingPageState>();
}

TaviroTypingPageState::TaviroTypingPageState() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int length = 1; length <= kBrand.size(); ++length) _frames << kBrand.left(length);
}

void TaviroTypingPageState::initState() {
  ui::ScreenState::initState();
  _animController = std::make_unique<ui::AnimationController>(scheduler(), this, kPulseDurationMs);
  _animController->addListener([this] { _repaintText(); });
  _scaleAnim = ui::Tween{1.0, kPulseScaleEnd, ui::curves::elasticOut};
  _colorAnim = ui::ColorTween{kTextColor, kPulseColor};
  _typingTimer = scheduler().startPeriodic(this, kTypingPeriodMs, [this] { _onTypingTick(); });
}

void TaviroTypingPageState::dispose() {
  _typingTimer.cancel();
  _animController->dispose();
  ui::ScreenState::dispose();
}

void TaviroTypingPageState::_onTypingTick() {
  // Only the text changes, so the tick repaints the text's area rather than the whole slide.
  if (_frameIndex < _frames.size() - 1) {
    ++_frameIndex;
    _typingDone = false;
  } else {
    _typingDone = true;
    _animController->forwardFromZero();
  }
  _repaintText();
}

QString TaviroTypingPageState::shownText() const {
  return _typingDone ? _frames.last() : _frames[_frameIndex];
}

ui::TextStyle TaviroTypingPageState::shownStyle() const {
  ui::TextStyle style;
  style.fontSize = kFontSize;
  style.bold = true;
  style.letterSpacing = kLetterSpacing;
  style.color = ui::palette::color(kTextColor);
  if (_typingDone) {
    const double v = _animController->value();
    style.fontSize = kFontSize * _scaleAnim.at(v);
    style.color = _colorAnim.at(v);
    style.shadow = ui::TextShadow{ui::palette::withOpacity(kPulseColor, v), kGlowMaxBlurRadius * v};
  }
  return style;
}

QRectF TaviroTypingPageState::textBox() const {
  const QSizeF size = ui::naturalTextSize(shownText(), shownStyle());
  return QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
}

QRectF TaviroTypingPageState::_textInkRect() const {
  const QRectF box = textBox();
  const QFontMetricsF metrics(shownStyle().font());
  return ui::styledTextInkRect(QPointF(box.left(), box.top() + metrics.ascent()), shownText(), shownStyle());
}

void TaviroTypingPageState::_repaintText() {
  const QRect now = _textInkRect().toAlignedRect();
  update(_paintedArea | now);
  _paintedArea = now;
}

void TaviroTypingPageState::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
  const ui::TextStyle style = shownStyle();
  const QRectF box = textBox();
  const QFontMetricsF metrics(style.font());
  ui::paintStyledText(painter, QPointF(box.left(), box.top() + metrics.ascent()), shownText(), style);
  _paintedArea = _textInkRect().toAlignedRect();
}

}  // namespace slides

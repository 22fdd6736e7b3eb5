#include "slides/slogan_typing_page.h"

#include "ui/paint/device_pixel_ratio.h"
#include "ui/paint/gaussian_blur.h"
#include "ui/paint/glow_cache.h"
#include "ui/paint/gradient_mask.h"
#include "ui/time/curves.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace slides {

std::unique_ptr<ui::ScreenState> SloganTypingPage::createState() const {
  return std::make_unique<SloganTypingPageState>();
}

QGradientStops SloganTypingPageState::gradientStops() {
  return {{0.0, ui::palette::color(ui::palette::kCyanAccent)},
          {0.5, ui::palette::color(ui::palette::kPurpleAccent)},
          {1.0, ui::palette::color(ui::palette::kAmberAccent)}};
}

namespace {
ui::TextStyle baseStyle() {
  ui::TextStyle style;
  style.fontSize = SloganTypingPageState::kFontSize;
  style.bold = true;
  style.color = ui::palette::color(SloganTypingPageState::kTextColor);
  return style;
}
}  // namespace

SloganTypingPageState::SloganTypingPageState() : _line(baseStyle()) { setAttribute(Qt::WA_OpaquePaintEvent); }

void SloganTypingPageState::initState() {
  ui::ScreenState::initState();
  _animController = std::make_unique<ui::AnimationController>(scheduler(), this, kPulseDurationMs);
  _animController->addListener([this] { _repaintText(); });
  _pulseAnim.emplace(std::vector<ui::TweenSequence::Item>{
      {ui::Tween{1.0, kPulsePeak, ui::curves::easeOut}, 50.0},
      {ui::Tween{kPulsePeak, 1.0, ui::curves::easeIn}, 50.0},
  });
  _typingTimer = scheduler().startPeriodic(this, kTypingPeriodMs, [this] { _onTypingTick(); });
  _layOut();
}

void SloganTypingPageState::dispose() {
  _typingTimer.cancel();
  _animController->dispose();
  ui::ScreenState::dispose();
}

double SloganTypingPageState::pulseScale() const {
  return _typingDone ? _pulseAnim->at(_animController->value()) : 1.0;
}

void SloganTypingPageState::_onTypingTick() {
  const bool wasDone = _typingDone;
  if (_charCount >= _slogan.size()) {
    _typingDone = true;
    _animController->forwardFromZero();
  } else {
    ++_charCount;
    _typingDone = false;
  }
  // The done view's layout never changes, so only its first tick lays it out.
  if (!_typingDone || !wasDone) _layOut();
  _repaintText();
}

void SloganTypingPageState::_layOut() {
  _line = ui::RichTextLine(baseStyle());
  if (_typingDone) {
    _line.addText(_slogan, ui::TextSpanStyle()
                               .withLetterSpacing(kDoneLetterSpacing)
                               .withShadow({ui::palette::withOpacity(kShadowColor, kShadowOpacity),
                                            kShadowBlurRadius}));
  } else {
    const QString typed = _slogan.left(_charCount);
    const qsizetype at = typed.indexOf(kHighlight);
    if (at < 0) {
      _line.addText(typed);
    } else {
      _line.addText(typed.left(at));
      _line.addText(kHighlight, ui::TextSpanStyle()
                                    .withColor(ui::palette::color(kHighlightColor))
                                    .withFontSize(kHighlightFontSize));
      _line.addText(typed.mid(at + kHighlight.size()));
    }
  }
  _fit = ui::fitInto(_line.size(), fittedArea());
  if (_typingDone)
    _renderDoneSprite(devicePixelRatioF());
  else
    _doneSprite = QImage();
}

void SloganTypingPageState::_renderDoneSprite(qreal devicePixelRatio) {
  const QRectF inkAtOrigin = _line.paintedRect(QPointF(0, 0));
  const double s = _fit.scale;
  // One spare pixel on each side keeps the pulse's smooth scaling from clipping the shadow's edge.
  const QRect spriteRect =
      QRectF(inkAtOrigin.topLeft() * s, inkAtOrigin.size() * s).toAlignedRect().adjusted(-1, -1, 1, 1);
  _doneSprite = QImage(QSize(int(std::ceil(spriteRect.width() * devicePixelRatio)),
                             int(std::ceil(spriteRect.height() * devicePixelRatio))),
                       QImage::Format_ARGB32_Premultiplied);
  _doneSprite.setDevicePixelRatio(devicePixelRatio);
  _doneSprite.fill(Qt::transparent);
  _doneSpriteOrigin = -QPointF(spriteRect.topLeft());
  {
    QPainter p(&_doneSprite);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(_doneSpriteOrigin);
    p.scale(s, s);
    _line.paint(p, QPointF(0, 0));
  }
  // The gradient is laid over the sprite's own pixels, device pixels at any ratio.
  const QRectF box(_doneSpriteOrigin * devicePixelRatio, _line.size() * s * devicePixelRatio);
  ui::modulateByDiagonalGradient(_doneSprite, box, gradientStops());
}

void SloganTypingPageState::resizeEvent(QResizeEvent* event) {
  ui::ScreenState::resizeEvent(event);
  if (_animController) _layOut();
}

QRect SloganTypingPageState::_currentPaintedArea() const {
  if (_typingDone) {
    const double pulse = pulseScale();
    const QPointF centre = _fit.rect.center();
    const QRectF sprite(_fit.rect.topLeft() - _doneSpriteOrigin, _doneSprite.deviceIndependentSize());
    const QRectF scaled((sprite.topLeft() - centre) * pulse + centre, sprite.size() * pulse);
    return scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return _fit.transform().mapRect(_line.paintedRect(QPointF(0, 0))).toAlignedRect();
}

void SloganTypingPageState::_repaintText() {
  // Only the line changes, so ticks repaint its area rather than the whole slide.
  const QRect now = _currentPaintedArea();
  update(_paintedArea | now);
  _paintedArea = now;
}

void SloganTypingPageState::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
  if (_typingDone) {
    // Shown on a surface of another ratio than the widget's own (a grab), the view is made for it.
    if (const qreal ratio = ui::paintDevicePixelRatio(painter); ratio != _doneSprite.devicePixelRatio())
      _renderDoneSprite(ratio);
    const double pulse = pulseScale();
    const QPointF centre = _fit.rect.center();
    painter.translate(centre);
    if (pulse != 1.0) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.scale(pulse, pulse);
    }
    painter.drawImage(_fit.rect.topLeft() - centre - _doneSpriteOrigin, _doneSprite);
  } else {
    painter.setTransform(_fit.transform());
    _line.paint(painter, QPointF(0, 0));
  }
  _paintedArea = _currentPaintedArea();
}

}  // namespace slides

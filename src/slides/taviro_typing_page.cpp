#include "slides/taviro_typing_page.h"

#include "ui/paint/glow_cache.h"
#include "ui/paint/ratio_painter.h"
#include "ui/paint/styled_text.h"
#include "ui/time/curves.h"
#include "ui/time/virtual_scheduler.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace slides {

std::unique_ptr<ui::ScreenState> TaviroTypingPage::createState() const {
  return std::make_unique<TaviroTypingPageState>();
}

TaviroTypingPageState::TaviroTypingPageState() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int length = 1; length <= kBrand.size(); ++length) _frames << kBrand.left(length);
}

std::vector<ui::GlowRequest> TaviroTypingPage::glowsDrawn() const {
  return TaviroTypingPageState::pulseGlows();
}

std::vector<ui::GlowRequest> TaviroTypingPageState::pulseGlows() {
  const ui::Tween scale{1.0, kPulseScaleEnd, ui::curves::elasticOut};
  std::set<std::pair<long, double>> seen;
  std::vector<ui::GlowRequest> glows;
  // A pulse starts with the frame after a typing tick and is painted once a
  // frame until the next tick restarts it: these are the values its frames
  // show. On a live clock a tick may come a frame or two late.
  for (double atMs = 0; atMs <= kTypingPeriodMs + kLateTickAllowanceMs;
       atMs += ui::VirtualScheduler::kFramePeriodMs) {
    const double v = std::min(1.0, atMs / kPulseDurationMs);
    // A shadow that rounds to no alpha at all draws nothing.
    if (ui::palette::withOpacity(kPulseColor, v).alpha() == 0) continue;
    ui::TextStyle style;
    style.fontSize = kFontSize * scale.at(v);
    style.bold = true;
    style.letterSpacing = kLetterSpacing;
    // Qt rounds pixel sizes to whole pixels, so the key is known before a font is built.
    const double radius = ui::GlowCache::quantisedBlurRadius(kGlowMaxBlurRadius * v);
    if (!seen.insert({std::lround(style.fontSize), radius}).second) continue;
    glows.push_back({kBrand, style.font(), radius});
  }
  return glows;
}

void TaviroTypingPageState::initState() {
  ui::ScreenState::initState();
  _animController = std::make_unique<ui::AnimationController>(scheduler(), this, kPulseDurationMs);
  _animController->addListener([this] { _repaintText(); });
  _scaleAnim = ui::Tween{1.0, kPulseScaleEnd, ui::curves::elasticOut};
  _colorAnim = ui::ColorTween{kTextColor, kPulseColor};
  _typingTimer = scheduler().startPeriodic(this, kTypingPeriodMs, [this] { _onTypingTick(); });
  _glowQueue = std::make_unique<ui::FrameWorkQueue>(scheduler(), this);
  ui::enqueueGlows(*_glowQueue, pulseGlows(), devicePixelRatioF());
}

void TaviroTypingPageState::dispose() {
  _typingTimer.cancel();
  _glowQueue->clear();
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
    _animController->forwardFromNextFrame();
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
  const ui::TextStyle style = shownStyle();
  return ui::styledTextInkRect(QPointF(box.left(), box.top() + ui::lineMetrics(style).ascent), shownText(),
                               style);
}

void TaviroTypingPageState::_repaintText() {
  const QRect now = _textInkRect().toAlignedRect();
  update(_paintedArea | now);
  _paintedArea = now;
}

void TaviroTypingPageState::paintEvent(QPaintEvent* event) {
  ui::RatioPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
  const ui::TextStyle style = shownStyle();
  const QRectF box = textBox();
  // The pulse paints the word at the same few sizes on every tick.
  ui::paintStyledText(painter, QPointF(box.left(), box.top() + ui::lineMetrics(style).ascent), shownText(),
                      style, ui::Repaints::EveryFrame);
  _paintedArea = _textInkRect().toAlignedRect();
}

}  // namespace slides

#include "slides/taviro_typing_page.h"

#include "paint/ratio_painter.h"
#include "paint/styled_text.h"
#include "paint/text_run.h"
#include "surface/queued_glows.h"
#include "time/curves.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <set>

namespace slides {

std::unique_ptr<ui::SurfaceState> TaviroTypingPage::createState() const {
  return std::make_unique<TaviroTypingPageState>();
}

TaviroTypingPageState::TaviroTypingPageState() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int length = 1; length <= kBrand.size(); ++length) _frames << kBrand.left(length);
}

std::vector<ui::GlowRequest> TaviroTypingPage::glowsDrawn(double framePeriodMs) {
  using S = TaviroTypingPageState;
  return ui::glowRequestsFor(S::kBrand, S::pulseStyles(framePeriodMs));
}

ui::TextStyle TaviroTypingPageState::pulseStyleAt(double v) {
  return {.fontSize = kFontSize * kPulseScale.at(v),
          .bold = true,
          .letterSpacing = kLetterSpacing,
          .color = kPulseColorShift.at(v),
          .shadow = ui::TextShadow{ui::palette::withOpacity(kPulseColor, v), kGlowMaxBlurRadius * v}};
}

std::vector<ui::TextStyle> TaviroTypingPageState::pulseStyles(double framePeriodMs) {
  std::vector<ui::TextStyle> styles;
  // A pulse starts with the frame after a typing tick and is painted once a
  // frame until the next tick restarts it: these are the values its frames
  // show. On a live clock a tick may come a frame or two late.
  const double lastMs = kTypingPeriodMs + kLateTickAllowanceFrames * framePeriodMs;
  for (int frame = 0; frame * framePeriodMs <= lastMs + 1e-9; ++frame)
    styles.push_back(pulseStyleAt(std::min(1.0, frame * framePeriodMs / kPulseDurationMs)));
  return styles;
}

void TaviroTypingPageState::initState() {
  ui::SurfaceState::initState();
  _animController = std::make_unique<ui::AnimationController>(scheduler(), this, kPulseDurationMs);
  _animController->addListener([this] { _repaintText(); });
  _typingTimer = scheduler().startPeriodic(this, kTypingPeriodMs, [this] { _onTypingTick(); });
  _glowQueue = std::make_unique<ui::FrameWorkQueue>(scheduler(), this);
  ui::enqueueGlows(*_glowQueue, TaviroTypingPage::glowsDrawn(scheduler().framePeriodMs()),
                   devicePixelRatioF());
}

void TaviroTypingPageState::_enqueuePulseMasks() {
  std::set<int> seen;
  for (const ui::TextStyle& style : pulseStyles(scheduler().framePeriodMs())) {
    const QFont font = style.font();
    if (!seen.insert(font.pixelSize()).second) continue;
    // Where the window has put the slide decides the word's place among device pixels.
    auto preparation = ui::textRunMaskPreparation(mapTo(window(), _baselineOrigin(kBrand, style)), kBrand,
                                                  font, devicePixelRatioF());
    if (!preparation) continue;
    for (int step = 0; step < preparation->stepCount(); ++step)
      _glowQueue->enqueue([preparation] { return preparation->step(); });
  }
}

void TaviroTypingPageState::dispose() {
  _typingTimer.cancel();
  _glowQueue->clear();
  _animController->dispose();
  // No other slide pulses a word: the next showing makes them again while it types.
  ui::TextRunMasks::shared().clear();
  ui::SurfaceState::dispose();
}

void TaviroTypingPageState::_onTypingTick() {
  // Only the text changes, so the tick repaints the text's area rather than the whole slide.
  if (_frameIndex < _frames.size() - 1) {
    ++_frameIndex;
    if (_frameIndex == kPulseMasksFromTick) _enqueuePulseMasks();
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
  if (_typingDone) return pulseStyleAt(_animController->value());
  ui::TextStyle style = pulseStyleAt(0);
  style.shadow.reset();
  return style;
}

QRectF TaviroTypingPageState::textBox() const {
  const QSizeF size = ui::naturalTextSize(shownText(), shownStyle());
  return QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
}

QPointF TaviroTypingPageState::_baselineOrigin(const QString& text, const ui::TextStyle& style) const {
  const QSizeF size = ui::naturalTextSize(text, style);
  return QPointF((width() - size.width()) / 2.0,
                 (height() - size.height()) / 2.0 + ui::lineMetrics(style).ascent);
}

QRectF TaviroTypingPageState::_textInkRect() const {
  return ui::styledTextInkRect(_baselineOrigin(shownText(), shownStyle()), shownText(), shownStyle());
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
  // The pulse paints the word at the same few sizes on every tick.
  ui::paintStyledText(painter, _baselineOrigin(shownText(), style), shownText(), style,
                      ui::Repaints::EveryFrame);
  _paintedArea = _textInkRect().toAlignedRect();
}

}  // namespace slides

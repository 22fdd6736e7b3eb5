/*
 * Draws two prerendered text lines and one live chat line, stacked and centred vertically on the
 * slide. The badge and the pulsing word are blocks of the chat line, painted through callbacks
 * into this state. A repeating controller supplies one value, from which the word's scale, colour
 * and glow are worked out at paint time. The word's box keeps its size throughout the pulse, so
 * ticks need no layout, just a repaint of the area the enlarged word and its glow can reach.
 */
#include "slides/contact_page.h"

#include "paint/gaussian_blur.h"
#include "paint/ratio_painter.h"
#include "paint/styled_text.h"
#include "slides/contact_texts.h"
#include "time/curves.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace slides {

namespace {
// Elastic-out peaks a little above 1.25 at its first overshoot.
constexpr double kMaxPulseScale = 1.35;
// The pulse repeats, so a display at any rate shows values anywhere in it:
// sampled finely enough that no value falls between two samples with
// another glow.
constexpr int kPulseSamples = 4000;

ui::TextStyle chatStyle() {
  using S = ContactPageState;
  return {.fontSize = S::kChatFontSize,
          .bold = true,
          .letterSpacing = 0,
          .color = ui::palette::color(S::kChatColor),
          .shadow = {}};
}

ui::TextStyle contactStyle(QRgb color) {
  return {.fontSize = kContactFontSize,
          .bold = kContactBold,
          .letterSpacing = 0,
          .color = ui::palette::color(color),
          .shadow = {}};
}

QSizeF pulsingWordSize() { return ui::naturalTextSize(ContactPageState::kPulsingWord, chatStyle()); }
}  // namespace

std::unique_ptr<ui::SurfaceState> ContactPage::createState() const {
  return std::make_unique<ContactPageState>(*this);
}

std::vector<ui::GlowRequest> ContactPage::glowsDrawn() {
  std::vector<ui::TextStyle> styles;
  // Both ends count, so this makes 4001 styles, and from one to the next the blur radius grows by
  // 24 / 4000 = 0.006 px. The styles come from the function the painter uses and from the tween
  // that _colorAnim copies, so the glows listed match those drawn.
  for (int i = 0; i <= kPulseSamples; ++i)
    styles.push_back(
        ContactPageState::pulsingWordStyleAt(double(i) / kPulseSamples, ContactPageState::kPulseColorShift));
  return ui::glowRequestsFor(ContactPageState::kPulsingWord, styles);
}

ContactPageState::ContactPageState(const ContactPage& description) : _chatLine(chatStyle()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  _phoneSprite.set(settings::phoneLine(description.texts()), contactStyle(kPhoneColor));
  _webSprite.set(description.texts().web, contactStyle(kWebColor));

  // Pieces are added in the order of ChatPiece. pulseRepaintRect looks the word up by that index,
  // so a piece added before it needs an enum entry too.
  _chatLine.addBlock(ui::InlineBlock(
      QSizeF(kBadgeSize, kBadgeSize), [this](QPainter& p, const QRectF& box) { _paintBadge(p, box); }, 0,
      kBadgeMarginRight));
  _chatLine.addText(kChatBefore);
  const QSizeF word = pulsingWordSize();
  ui::InlineBlock pulsingWord(
      word, [this](QPainter& p, const QRectF& box) { _paintPulsingWord(p, box); }, kPulsingWordMargin,
      kPulsingWordMargin);
  // The pulse scales the word and its glow about the word's centre.
  const double glow = (ui::blurExtent(ui::sigmaForBlurRadius(kPulseGlowBlur)) + 2) * kMaxPulseScale;
  // Scaling about the centre splits the growth between both sides: (1.35 - 1) / 2 = 0.175 of the
  // word's size on each, so a word 300 px wide reaches 52.5 px further left and right, before the
  // glow is added.
  const double grow = (kMaxPulseScale - 1) / 2;
  _pulseOverflow = QMarginsF(word.width() * grow + glow, word.height() * grow + glow,
                             word.width() * grow + glow, word.height() * grow + glow);
  pulsingWord.overflow = _pulseOverflow;
  _chatLine.addBlock(std::move(pulsingWord));
  _chatLine.addText(
      kChatAfter,
      ui::TextSpanStyle{.fontSize = kChatFontSize, .bold = true, .color = ui::palette::color(kChatColor)});
}

ContactPageState::~ContactPageState() = default;

void ContactPageState::initState() {
  ui::SurfaceState::initState();
  _animController = std::make_unique<ui::AnimationController>(scheduler(), this, kPulseMs);
  _scaleAnim = ui::Tween{1.0, kPulseScaleEnd, ui::curves::elasticOut};
  _colorAnim = kPulseColorShift;
  _animController->addListener([this] { update(pulseRepaintRect().toAlignedRect().adjusted(-1, -1, 1, 1)); });
  _animController->repeat();
  _layout();
  _prepareSprites();
}

void ContactPageState::_prepareSprites() {
  // The lines are rendered in frames of their own while the carousel moves
  // the slide in, a line a frame: on a 4K panel each takes milliseconds, too
  // many to add to the frame that first shows it beside the movement's own
  // painting.
  _spriteQueue = std::make_unique<ui::FrameWorkQueue>(scheduler(), this);
  for (const ui::TextSprite* sprite : {&_phoneSprite, &_webSprite})
    _spriteQueue->enqueue([this, sprite] { return sprite->prepare(devicePixelRatioF()); });
}

double ContactPageState::pulsingWordScale() const { return _scaleAnim->at(_animController->value()); }

ui::TextStyle ContactPageState::pulsingWordStyleAt(double v, const ui::ColorTween& colorAnim) {
  ui::TextStyle style = chatStyle();
  style.color = colorAnim.at(v);
  style.shadow = ui::TextShadow{ui::palette::withOpacity(kPulseGlowColor, v), kPulseGlowBlur * v};
  return style;
}

ui::TextStyle ContactPageState::pulsingWordStyle() const {
  return pulsingWordStyleAt(_animController->value(), *_colorAnim);
}

QRectF ContactPageState::pulseRepaintRect() const {
  // The overflow is in the chat line's own units, so it is added before the fit transform: at a
  // fit of 0.5, a 60 px overflow becomes 30 px on the slide.
  return _chatBox.transform().mapRect(_chatLine.pieceRect(kPulsingWordPiece) + _pulseOverflow);
}

void ContactPageState::_layout() {
  _phoneRect = QRectF(QPointF(), _phoneSprite.size());
  _webRect = QRectF(QPointF(), _webSprite.size());
  const QSizeF natural = _chatLine.size();
  const double available = width() - 2 * kChatSideMargin;
  // Passing the natural height as the limit leaves the width alone to decide the scale. A 1250 x
  // 120 line with 1000 px available is scaled by 0.8 and takes 96 px of the column.
  const double chatHeight =
      natural.height() * ui::scaleDownToFit(natural, QSizeF(available, natural.height()));
  const double total = _phoneRect.height() + kPhoneWebGap + _webRect.height() + kWebChatGap + chatHeight;
  double y = (height() - total) / 2;
  _phoneRect.moveTopLeft(QPointF((width() - _phoneRect.width()) / 2, y));
  y += _phoneRect.height() + kPhoneWebGap;
  _webRect.moveTopLeft(QPointF((width() - _webRect.width()) / 2, y));
  y += _webRect.height() + kWebChatGap;
  _chatBox = ui::fitInto(natural, QRectF(kChatSideMargin, y, available, chatHeight),
                         Qt::AlignLeft | Qt::AlignVCenter);
}

void ContactPageState::resizeEvent(QResizeEvent*) { _layout(); }

void ContactPageState::_paintBadge(QPainter& painter, const QRectF& box) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ui::palette::color(kBadgeYellow));
  painter.drawEllipse(box);
  // A filled speech bubble: a rounded body with a tail at its lower left, on a 24-unit grid.
  static const QPainterPath bubble = [] {
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 2, 20, 16), 2, 2);
    QPainterPath tail;
    tail.moveTo(2, 14);
    tail.lineTo(2, 22);
    tail.lineTo(6, 18);
    tail.lineTo(6, 14);
    tail.closeSubpath();
    // The tail overlaps the body from y = 14 to 18. united() merges them into one outline; as
    // separate subpaths, the overlap would be left unfilled by QPainterPath's default odd-even
    // rule.
    return body.united(tail);
  }();
  QRectF icon(QPointF(), QSizeF(kBubbleSize, kBubbleSize));
  icon.moveCenter(box.center());
  painter.translate(icon.topLeft());
  painter.scale(kBubbleSize / 24, kBubbleSize / 24);
  painter.setBrush(ui::palette::color(kBubbleBrown));
  painter.drawPath(bubble);
}

void ContactPageState::_paintPulsingWord(QPainter& painter, const QRectF& box) const {
  const double scale = pulsingWordScale();
  const QPointF centre = box.center();
  // Moving the origin to the centre and back keeps the centre in place: with it at x = 200 and a
  // scale of 1.25, a left edge at 100 is drawn at 75.
  painter.translate(centre);
  painter.scale(scale, scale);
  painter.translate(-centre);
  const ui::TextStyle style = pulsingWordStyle();
  ui::paintStyledText(painter, QPointF(box.left(), box.top() + ui::lineMetrics(style).ascent), kPulsingWord,
                      style);
}

void ContactPageState::paintEvent(QPaintEvent* event) {
  ui::RatioPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
  const QRegion& dirty = event->region();
  if (dirty.intersects(_phoneSprite.paintedRect(_phoneRect.topLeft()).toAlignedRect()))
    _phoneSprite.paint(painter, _phoneRect.topLeft());
  if (dirty.intersects(_webSprite.paintedRect(_webRect.topLeft()).toAlignedRect()))
    _webSprite.paint(painter, _webRect.topLeft());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // From here on the painter works in chat-line units, so the sprites, placed in slide
  // coordinates, are drawn before it.
  painter.setTransform(_chatBox.transform(), true);
  _chatLine.paint(painter, QPointF(0, 0));
}

void ContactPageState::dispose() {
  // Queued jobs point at member sprites, so none may stay behind once the state goes.
  _spriteQueue->clear();
  _animController->dispose();
  ui::SurfaceState::dispose();
}

}  // namespace slides

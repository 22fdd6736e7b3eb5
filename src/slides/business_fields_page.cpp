/*
 * Runs a timed cycle that reveals a centred column of text one element per tick, holds it, clears
 * it and begins again. The step timer and the reset delay change the state, and _syncWidgets turns
 * that state into a firework painter, a layout and reveal targets, in that order. Between those
 * changes the animations only ask for repaints of the rectangles they touch. Those rectangles and
 * paintEvent share _boxes and the reveal transforms, so a change to where something is drawn must
 * also reach the rectangle computed for it.
 */
#include "slides/business_fields_page.h"

#include "paint/ratio_painter.h"
#include "time/curves.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace slides {

namespace {
ui::TextStyle rowStyle() {
  using S = BusinessFieldsPageState;
  return {.fontSize = S::kRowFontSize,
          .bold = true,
          .letterSpacing = S::kRowLetterSpacing,
          .color = ui::palette::color(S::kRowColor),
          .shadow = {}};
}

ui::TextStyle taglineStyle() {
  using S = BusinessFieldsPageState;
  return {.fontSize = S::kTaglineFontSize,
          .bold = true,
          .letterSpacing = S::kTaglineLetterSpacing,
          .color = ui::palette::color(S::kTaglineColor),
          .shadow = {}};
}
}  // namespace

std::unique_ptr<ui::SurfaceState> BusinessFieldsPage::createState() const {
  return std::make_unique<BusinessFieldsPageState>();
}

BusinessFieldsPageState::BusinessFieldsPageState() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int k = 0; k < kFieldCount; ++k) _rowSprites[std::size_t(k)].set(kFields[std::size_t(k)], rowStyle());
  _taglineSprite.set(kTagline, taglineStyle());
}

BusinessFieldsPageState::~BusinessFieldsPageState() = default;

// The order counts: _syncWidgets dereferences every reveal and, with the firework on, the
// controller, and _prepareSpriteOf needs the queue, so all of them are created first.
void BusinessFieldsPageState::initState() {
  ui::SurfaceState::initState();
  _fireworkController = std::make_unique<ui::AnimationController>(scheduler(), this, kBurstMs);
  _fireworkController->addStatusListener([this](ui::AnimationController::Status s) { _onBurstStatus(s); });
  // A running burst repaints only its canvas; the slide is not rebuilt for it.
  _fireworkController->addListener([this] {
    if (!_fireworkPainter) return;
    const QRectF bounds = FireworkPainter::paintBounds(kCanvasSize).translated(canvasRect().topLeft());
    update(_reveals[kFieldCount]
               ->transform(_boxes[kFieldCount])
               .mapRect(bounds)
               .toAlignedRect()
               .adjusted(-1, -1, 1, 1));
  });
  for (int k = 0; k < kElementCount; ++k) {
    const QPointF hidden = k < kFieldCount ? kRowHiddenOffset : kTaglineHiddenOffset;
    auto& reveal = _reveals[std::size_t(k)];
    reveal = std::make_unique<ui::Reveal>(scheduler(), this, ui::Reveal::Look{kHiddenScale, hidden},
                                          kRevealMs, ui::curves::easeOut);
    reveal->addListener([this, k] { _repaintElement(k); });
  }
  _spriteQueue = std::make_unique<ui::FrameWorkQueue>(scheduler(), this);
  _prepareSpriteOf(0);
  _syncWidgets();
  _startAnim();
}

void BusinessFieldsPageState::_prepareSpriteOf(int element) {
  // A sprite is rendered in a frame of its own ahead of the step that shows
  // it: on a 4K panel a line with its glow takes milliseconds, too many to
  // add to that step's frame, and one step ahead keeps the costly tagline out
  // of the carousel's movement to this slide (or past it, when the carousel
  // wraps round to the first slide).
  if (element >= kElementCount) return;
  const ui::TextSprite& sprite = element < kFieldCount ? _rowSprites[std::size_t(element)] : _taglineSprite;
  _spriteQueue->enqueue([this, &sprite] { return sprite.prepare(devicePixelRatioF()); });
}

void BusinessFieldsPageState::_startAnim() {
  _stepTimer = scheduler().startPeriodic(this, kStepMs, [this] { _onStepTick(); });
}

// Ticks come every 300 ms: the rows appear at 300 to 1500 ms, the tagline and its burst at 1800
// ms, and the reset follows at about 4800 ms. The timer runs on through the pause; ticks then
// leave the count alone and just sync, and the first tick after the reset shows row 0 again.
void BusinessFieldsPageState::_onStepTick() {
  if (!mounted()) return;
  setState([this] {
    if (!_cycleDone && _visibleCount < kElementCount) {
      const int n = _visibleCount;
      _visibleCount = n + 1;
      // _visibleCount is already raised, so this names the element of the next tick: showing row 0
      // prepares row 1, and showing the tagline passes 6, which is turned away.
      _prepareSpriteOf(_visibleCount);
      if (n == kFieldCount) {
        _showFirework = true;
        ++_burstCount;
        _fireworkController->forwardFromZero();
      }
      if (_visibleCount == kElementCount) {
        _cycleDone = true;
        scheduler().startDelay(this, kResetDelayMs, [this] { _onReset(); });
      }
    }
    _syncWidgets();
  });
}

void BusinessFieldsPageState::_onReset() {
  // The delay's handle is not kept, so dispose does not cancel it by name; this check stops a call
  // that comes after unmounting.
  if (!mounted()) return;
  setState([this] {
    _visibleCount = 0;
    _cycleDone = false;
    _showFirework = false;
    _syncWidgets();
  });
}

// Chains bursts for as long as the firework is shown. With 900 ms bursts and a 3000 ms pause,
// three run to their end and the fourth is under way when _onReset clears _showFirework; its
// completion then starts nothing.
void BusinessFieldsPageState::_onBurstStatus(ui::AnimationController::Status status) {
  if (status != ui::AnimationController::Status::Completed || !_showFirework) return;
  // No rebuild: the canvas keeps the painter, and so the seed, of the last build.
  ++_burstCount;
  _fireworkController->forwardFromZero();
}

void BusinessFieldsPageState::_syncWidgets() {
  if (_showFirework) {
    _fireworkPainter.emplace(*_fireworkController, _burstCount);
  } else {
    _fireworkPainter.reset();
  }
  _layout();
  // This comes last because the reveals' listeners read _boxes and _fireworkPainter through
  // _paintedRect.
  for (int k = 0; k < kElementCount; ++k) _reveals[std::size_t(k)]->setRevealed(k < _visibleCount);
}

// Stacks all six boxes and centres the stack, hidden elements included, so a row appearing does
// not shift the others. The canvas can: if the tagline text is 100 px high, showing the 120 px
// canvas adds 20 px to the total and moves the rows up by 10.
void BusinessFieldsPageState::_layout() {
  const double taglineWidth =
      std::max(_taglineSprite.size().width(), _showFirework ? kCanvasSize.width() : 0.0);
  const double taglineHeight =
      std::max(_taglineSprite.size().height(), _showFirework ? kCanvasSize.height() : 0.0);
  std::array<QSizeF, kElementCount> sizes;
  for (int k = 0; k < kFieldCount; ++k) {
    const QSizeF text = _rowSprites[std::size_t(k)].size();
    sizes[std::size_t(k)] = QSizeF(text.width(), text.height() + 2 * kRowMargin);
  }
  sizes[kFieldCount] = QSizeF(taglineWidth, kTaglineMarginTop + taglineHeight);
  double total = 0;
  for (const QSizeF& s : sizes) total += s.height();
  double y = (height() - total) / 2;
  for (int k = 0; k < kElementCount; ++k) {
    const QSizeF s = sizes[std::size_t(k)];
    _boxes[std::size_t(k)] = QRectF(QPointF((width() - s.width()) / 2, y), s);
    y += s.height();
  }
}

QRectF BusinessFieldsPageState::canvasRect() const {
  const QRectF block = _boxes[kFieldCount].adjusted(0, kTaglineMarginTop, 0, 0);
  QRectF canvas(QPointF(0, 0), kCanvasSize);
  canvas.moveCenter(block.center());
  return canvas;
}

// The reveal transform is built from the element's box alone, as in paintEvent; only the area
// mapped through it grows, to take in dots that spill out of the canvas.
QRectF BusinessFieldsPageState::_paintedRect(int k) const {
  QRectF area = _boxes[std::size_t(k)];
  if (k == kFieldCount && _fireworkPainter)
    area |= FireworkPainter::paintBounds(kCanvasSize).translated(canvasRect().topLeft());
  return _reveals[std::size_t(k)]->transform(_boxes[std::size_t(k)]).mapRect(area);
}

void BusinessFieldsPageState::_repaintElement(int k) {
  // A hidden element glides back unseen.
  if (!_reveals[std::size_t(k)]->revealed()) return;
  const QRectF now = _paintedRect(k);
  // Old and new places are joined so that the pixels an element moves away from are painted over
  // too; an empty rect stands for no earlier place.
  QRectF& last = _lastPainted[std::size_t(k)];
  update((last.isEmpty() ? now : last | now).toAlignedRect().adjusted(-1, -1, 1, 1));
  last = now;
}

void BusinessFieldsPageState::resizeEvent(QResizeEvent*) { _layout(); }

void BusinessFieldsPageState::paintEvent(QPaintEvent* event) {
  ui::RatioPainter painter(this);
  // With WA_OpaquePaintEvent Qt does not clear the area first, so this fill has to cover it.
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int k = 0; k < kElementCount; ++k) {
    const ui::Reveal& reveal = *_reveals[std::size_t(k)];
    if (!reveal.revealed()) continue;
    const QRectF painted = _paintedRect(k);
    _lastPainted[std::size_t(k)] = painted;
    if (!event->region().intersects(painted.toAlignedRect())) continue;
    const QRectF box = _boxes[std::size_t(k)];
    painter.save();
    // Passing true combines the reveal with the painter's present transform instead of replacing
    // it.
    painter.setTransform(reveal.transform(box), true);
    if (k < kFieldCount) {
      _rowSprites[std::size_t(k)].paint(painter, QPointF(box.left(), box.top() + kRowMargin));
    } else {
      const QRectF block = box.adjusted(0, kTaglineMarginTop, 0, 0);
      QRectF text(QPointF(0, 0), _taglineSprite.size());
      text.moveCenter(block.center());
      _taglineSprite.paint(painter, text.topLeft());
      if (_fireworkPainter) {
        const QRectF canvas = canvasRect();
        painter.translate(canvas.topLeft());
        _fireworkPainter->paint(painter, canvas.size());
      }
    }
    painter.restore();
  }
}

void BusinessFieldsPageState::dispose() {
  _stepTimer.cancel();
  _spriteQueue->clear();
  _fireworkController->dispose();
  for (auto& reveal : _reveals) reveal->dispose();
  ui::SurfaceState::dispose();
}

}  // namespace slides

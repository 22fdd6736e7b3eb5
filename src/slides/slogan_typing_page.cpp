/*
 * Runs one showing of the slogan: a periodic tick reveals characters until the line is complete,
 * and later ticks restart a pulse of the finished view. That view is a single image, _doneSprite,
 * built by a small state machine that goes from kNone through kPainting and kShading to kShaded.
 * Queued slices advance it while typing is still going on, and _layOut completes whatever is left
 * on the tick that ends typing. _fit and the sprite come from the same line and fitted area, so a
 * resize discards the sprite.
 */
#include "slides/slogan_typing_page.h"

#include "paint/banded_image.h"
#include "paint/device_pixel_ratio.h"
#include "paint/gaussian_blur.h"
#include "paint/glow_cache.h"
#include "paint/gradient_mask.h"
#include "paint/ratio_painter.h"
#include "paint/row_bands.h"
#include "paint/work_per_job.h"
#include "surface/queued_glows.h"
#include "time/curves.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace slides {

std::unique_ptr<ui::SurfaceState> SloganTypingPage::createState() const {
  return std::make_unique<SloganTypingPageState>();
}

std::vector<ui::GlowRequest> SloganTypingPage::glowsDrawn() {
  return SloganTypingPageState::shadowGlows(SloganTypingPageState::kSlogan);
}

QGradientStops SloganTypingPageState::gradientStops() {
  return {{0.0, ui::palette::color(ui::palette::kCyanAccent)},
          {0.5, ui::palette::color(ui::palette::kPurpleAccent)},
          {1.0, ui::palette::color(ui::palette::kAmberAccent)}};
}

namespace {
ui::TextStyle baseStyle() {
  return {.fontSize = SloganTypingPageState::kFontSize,
          .bold = true,
          .color = ui::palette::color(SloganTypingPageState::kTextColor)};
}
}  // namespace

// Qt does not erase the widget under this attribute, so paintEvent has to fill the whole exposed
// rectangle itself.
SloganTypingPageState::SloganTypingPageState() : _line(baseStyle()) { setAttribute(Qt::WA_OpaquePaintEvent); }

void SloganTypingPageState::initState() {
  ui::SurfaceState::initState();
  _animController = std::make_unique<ui::AnimationController>(scheduler(), this, kPulseDurationMs);
  _animController->addListener([this] { _repaintText(); });
  _pulseAnim.emplace(std::vector<ui::TweenSequence::Item>{
      {ui::Tween{1.0, kPulsePeak, ui::curves::easeOut}, 50.0},
      {ui::Tween{kPulsePeak, 1.0, ui::curves::easeIn}, 50.0},
  });
  _typingTimer = scheduler().startPeriodic(this, kTypingPeriodMs, [this] { _onTypingTick(); });
  _doneViewQueue = std::make_unique<ui::FrameWorkQueue>(scheduler(), this);
  // With 14 characters at 120 ms each, the tick that ends typing is the 15th, at 1800 ms; starting
  // at 720 ms leaves about 1080 ms for the slices.
  scheduler().startDelay(this, kDoneViewPrepareDelayMs, [this] { _prepareDoneView(); });
  _layOut();
}

void SloganTypingPageState::dispose() {
  _typingTimer.cancel();
  _doneViewQueue->clear();
  _animController->dispose();
  ui::SurfaceState::dispose();
}

// Ticks restart the 1000 ms run every 120 ms, so the controller normally gets to about 0.12, which
// is 0.24 of the way through the rising half, well short of kPulsePeak.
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

ui::RichTextLine SloganTypingPageState::_doneLine() const { return doneLine(_slogan); }

ui::RichTextLine SloganTypingPageState::doneLine(const QString& slogan) {
  ui::RichTextLine line(baseStyle());
  line.addText(slogan, ui::TextSpanStyle{
                           .letterSpacing = kDoneLetterSpacing,
                           .shadow = ui::TextShadow{ui::palette::withOpacity(kShadowColor, kShadowOpacity),
                                                    kShadowBlurRadius}});
  return line;
}

void SloganTypingPageState::_layOut() {
  if (_typingDone) {
    _line = _doneLine();
  } else {
    _line = ui::RichTextLine(baseStyle());
    const QString typed = _slogan.left(_charCount);
    // The key word starts at index 8, so with 9 characters typed it is not found and its first
    // character is drawn plain; the 10th turns both cyan at once.
    const qsizetype at = typed.indexOf(kHighlight);
    if (at < 0) {
      _line.addText(typed);
    } else {
      _line.addText(typed.left(at));
      _line.addText(kHighlight, ui::TextSpanStyle{.fontSize = kHighlightFontSize,
                                                  .color = ui::palette::color(kHighlightColor)});
      _line.addText(typed.mid(at + kHighlight.size()));
    }
  }
  _fit = ui::fitInto(_line.size(), fittedArea());
  // Whatever slices are still to come run now: the done view is due in this frame.
  if (_typingDone) _finishDoneSprite(devicePixelRatioF());
}

// pieceStyle(0) is enough because doneLine adds the slogan as one piece; a second piece with a
// shadow would need its style listed here too.
std::vector<ui::GlowRequest> SloganTypingPageState::shadowGlows(const QString& slogan) {
  return ui::glowRequestsFor(slogan, {doneLine(slogan).pieceStyle(0)});
}

void SloganTypingPageState::_prepareDoneView() {
  // The shadow's blur is the dearest part, so it gets frames of its own.
  ui::enqueueGlows(*_doneViewQueue, shadowGlows(_slogan), devicePixelRatioF());
  // The image must have its final size before the bands can be counted from its width and height.
  _startDoneSprite(devicePixelRatioF());
  const int paintBands = ui::jobsFor(_doneSprite.width(), _doneSprite.height(), ui::kShadowedTextPixelWork);
  const int shadeBands = ui::jobsFor(_doneSprite.width(), _doneSprite.height(), ui::kShadedPixelWork);
  for (int band = 0; band < paintBands + shadeBands; ++band)
    _doneViewQueue->enqueue([this] { return _doneSpriteStep(); });
}

void SloganTypingPageState::_startDoneSprite(qreal devicePixelRatio) {
  const ui::RichTextLine line = _doneLine();
  const ui::FittedBox fit = ui::fitInto(line.size(), fittedArea());
  const QRectF inkAtOrigin = line.paintedRect(QPointF(0, 0));
  const double s = fit.scale;
  // One spare pixel on each side keeps the pulse's smooth scaling from clipping the shadow's edge.
  const QRect spriteRect =
      QRectF(inkAtOrigin.topLeft() * s, inkAtOrigin.size() * s).toAlignedRect().adjusted(-1, -1, 1, 1);
  _doneSprite = QImage(QSize(int(std::ceil(spriteRect.width() * devicePixelRatio)),
                             int(std::ceil(spriteRect.height() * devicePixelRatio))),
                       QImage::Format_ARGB32_Premultiplied);
  _doneSprite.setDevicePixelRatio(devicePixelRatio);
  // With ink starting at (-20, -10) and a scale of 0.5, the scaled corner is (-10, -5), the spare
  // pixel makes it (-11, -6), and the line's origin lies at (11, 6) inside the sprite.
  _doneSpriteOrigin = -QPointF(spriteRect.topLeft());
  _doneSpriteBox = QRectF(_doneSpriteOrigin, line.size() * s);
  _doneSpriteStage = DoneSpriteStage::kPainting;
  _doneSpriteRowsDone = 0;
}

bool SloganTypingPageState::_doneSpriteStep() {
  switch (_doneSpriteStage) {
    case DoneSpriteStage::kPainting:
      _paintDoneSpriteRows(_doneSpriteRowsDone +
                           ui::rowsPerJob(_doneSprite.width(), ui::kShadowedTextPixelWork));
      return true;
    case DoneSpriteStage::kShading:
      _shadeDoneSpriteRows(_doneSpriteRowsDone + ui::rowsPerJob(_doneSprite.width(), ui::kShadedPixelWork));
      return true;
    // Steps still queued after a resize or an early finish land here and do nothing.
    case DoneSpriteStage::kNone:
    case DoneSpriteStage::kShaded:
      break;
  }
  return false;
}

// The ratio counts only when nothing has been started; a sprite under way or complete keeps the
// one it was begun with. Both calls run to the last row, and each returns at once if its stage is
// already past.
void SloganTypingPageState::_finishDoneSprite(qreal devicePixelRatio) {
  if (_doneSpriteStage == DoneSpriteStage::kNone) _startDoneSprite(devicePixelRatio);
  _paintDoneSpriteRows(_doneSprite.height());
  _shadeDoneSpriteRows(_doneSprite.height());
}

void SloganTypingPageState::_paintDoneSpriteRows(int endRow) {
  if (_doneSpriteStage != DoneSpriteStage::kPainting) return;
  const int end = std::min(endRow, _doneSprite.height());
  const ui::RichTextLine line = _doneLine();
  // Worked out anew for each band, the scale matches the one that sized the sprite because
  // resizeEvent drops the sprite.
  const double scale = ui::fitInto(line.size(), fittedArea()).scale;
  ui::paintRows(_doneSprite, _doneSpriteRowsDone, end, [&](QPainter& p) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(_doneSpriteOrigin);
    p.scale(scale, scale);
    line.paint(p, QPointF(0, 0));
  });
  _doneSpriteRowsDone = end;
  if (end < _doneSprite.height()) return;
  _doneSpriteStage = DoneSpriteStage::kShading;
  _doneSpriteRowsDone = 0;
}

void SloganTypingPageState::_shadeDoneSpriteRows(int endRow) {
  if (_doneSpriteStage != DoneSpriteStage::kShading) return;
  const int first = _doneSpriteRowsDone, end = std::min(endRow, _doneSprite.height());
  // The gradient is laid over the sprite's own pixels, device pixels at any ratio.
  const qreal ratio = _doneSprite.devicePixelRatio();
  const QRectF box(_doneSpriteBox.topLeft() * ratio, _doneSpriteBox.size() * ratio);
  // The gradient goes first: were the background already under the text, it would be tinted as
  // well. Starting at _doneSpriteRowsDone keeps a row from being tinted twice.
  ui::modulateRowsByDiagonalGradient(_doneSprite, box, gradientStops(), first, end);
  _layRowsOnBackground(first, end);
  _doneSpriteRowsDone = end;
  if (end == _doneSprite.height()) _doneSpriteStage = DoneSpriteStage::kShaded;
}

void SloganTypingPageState::_layRowsOnBackground(int first, int end) {
  // Laid on the slide's background once, with the pixels blending would give,
  // the view is opaque: each frame of the pulse then copies it instead of
  // blending it, which on a 4K panel is a quarter of the frame's cost.
  QPainter painter(&_doneSprite);
  const qreal ratio = _doneSprite.devicePixelRatio();
  // An image's painter scales by its device pixel ratio; the inverse cancels that, so first and
  // end stay device rows: at ratio 2, row 100 becomes 50 and lands on 100 again.
  painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
  painter.fillRect(QRect(0, first, _doneSprite.width(), end - first), ui::palette::color(kBackground));
}

void SloganTypingPageState::resizeEvent(QResizeEvent* event) {
  ui::SurfaceState::resizeEvent(event);
  // The done view's image is fitted to the slide's width.
  _doneSpriteStage = DoneSpriteStage::kNone;
  _doneSprite = QImage();
  // A resize can arrive before initState, and the controller's existence shows that setup has
  // begun. Once typing is done, _layOut also rebuilds the sprite here in full.
  if (_animController) _layOut();
}

QRect SloganTypingPageState::_currentPaintedArea() const {
  if (_typingDone) {
    const double pulse = pulseScale();
    const QPointF centre = _fit.rect.center();
    const QRectF sprite(_fit.rect.topLeft() - _doneSpriteOrigin, _doneSprite.deviceIndependentSize());
    // Mirrors paintEvent's scaling about the fitted box's centre: at 1.08 an edge 500 pixels from
    // it moves out to 540.
    const QRectF scaled((sprite.topLeft() - centre) * pulse + centre, sprite.size() * pulse);
    return scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return _fit.transform().mapRect(_line.paintedRect(QPointF(0, 0))).toAlignedRect();
}

void SloganTypingPageState::_repaintText() {
  // Only the line changes, so ticks repaint its area rather than the whole slide.
  const QRect now = _currentPaintedArea();
  // The old area is included because the view shrinks when a restart takes the pulse back to 1.0,
  // and the rim it leaves has to be filled with background.
  update(_paintedArea | now);
  _paintedArea = now;
}

void SloganTypingPageState::paintEvent(QPaintEvent* event) {
  ui::RatioPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
  if (_typingDone) {
    // Shown on a surface of another ratio than the widget's own (a grab), the view is made for it.
    if (const qreal ratio = ui::paintDevicePixelRatio(painter); ratio != _doneSprite.devicePixelRatio()) {
      // Without this reset _finishDoneSprite would leave the finished image at its old ratio. The
      // next paint at the widget's own ratio sees the mismatch in turn and renders it again.
      _doneSpriteStage = DoneSpriteStage::kNone;
      _finishDoneSprite(ratio);
    }
    const double pulse = pulseScale();
    const QPointF centre = _fit.rect.center();
    painter.translate(centre);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (pulse != 1.0) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.scale(pulse, pulse);
    }
    ui::drawImageInBands(painter, _fit.rect.topLeft() - centre - _doneSpriteOrigin, _doneSprite);
  } else {
    painter.setTransform(_fit.transform(), true);
    _line.paint(painter, QPointF(0, 0));
  }
  _paintedArea = _currentPaintedArea();
}

}  // namespace slides

#pragma once

// The slogan slide: types the slogan one character per tick on indigo 900
// with its key word in cyan, then shows it with a three-colour gradient, a
// soft shadow and a small pulse that restarts on every tick. The line never
// wraps and is scaled down to fit between the side margins. Each showing is
// a new state that starts again from an empty line.

#include "paint/glow_request.h"
#include "paint/palette.h"
#include "paint/rich_text_line.h"
#include "paint/scale_down_to_fit.h"
#include "surface/frame_work_queue.h"
#include "surface/surface.h"
#include "time/animation_controller.h"
#include "time/scheduler.h"
#include "time/tween.h"

#include <QGradientStops>
#include <QImage>

#include <memory>
#include <optional>

namespace slides {

class SloganTypingPage final : public ui::Surface {
 public:
  std::unique_ptr<ui::SurfaceState> createState() const override;
  // Every glow one showing draws: the done line's shadow.
  static std::vector<ui::GlowRequest> glowsDrawn();
};

class SloganTypingPageState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  static constexpr QRgb kBackground = ui::palette::kIndigo900;
  static constexpr QRgb kTextColor = ui::palette::kWhite;
  static constexpr QRgb kHighlightColor = ui::palette::kCyanAccent;
  static constexpr QRgb kShadowColor = ui::palette::kBlack;
  static constexpr int kTypingPeriodMs = 120;
  static constexpr int kPulseDurationMs = 1000;
  static constexpr double kFontSize = 128.0;
  static constexpr double kHighlightFontSize = 128.0;
  static constexpr double kDoneLetterSpacing = 4.0;
  static constexpr double kShadowOpacity = 0.25;
  static constexpr double kShadowBlurRadius = 16.0;
  static constexpr double kSideMargin = 64.0;
  static constexpr double kPulsePeak = 1.08;
  static inline const QString kSlogan = QStringLiteral("믿을 수 있는 결제 파트너");
  static inline const QString kHighlight = QStringLiteral("결제");
  static QGradientStops gradientStops();
  // The finished line, shadow included, and the glows its shadow is made of.
  static ui::RichTextLine doneLine(const QString& slogan);
  static std::vector<ui::GlowRequest> shadowGlows(const QString& slogan);
  // The done view is rendered in slices from this long after mounting, well
  // before typing ends and clear of the frames where the slide enters.
  static constexpr int kDoneViewPrepareDelayMs = 6 * kTypingPeriodMs;

  SloganTypingPageState();
  void initState() override;
  void dispose() override;

  const QString& slogan() const { return _slogan; }
  int charCount() const { return _charCount; }
  bool typingDone() const { return _typingDone; }
  const ui::AnimationController* animController() const { return _animController.get(); }
  double pulseScale() const;
  // The line as laid out now (typing view or done view), at its natural size.
  const ui::RichTextLine& line() const { return _line; }
  // Where the line lands on the slide after the fit, before the pulse.
  const ui::FittedBox& fit() const { return _fit; }
  // Whether the done view's image is ready to draw.
  bool doneViewReady() const { return _doneSpriteStage == DoneSpriteStage::kShaded; }
  // The area the line may cover in the fitted box, before the pulse.
  QRectF fittedArea() const { return QRectF(kSideMargin, 0, width() - 2 * kSideMargin, height()); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _onTypingTick();
  void _layOut();
  ui::RichTextLine _doneLine() const;
  void _prepareDoneView();
  // The done view's image in slices, each small enough for one frame at any
  // ratio: its geometry, then bands of rows painted, then bands shaded.
  void _startDoneSprite(qreal devicePixelRatio);
  bool _doneSpriteStep();
  void _finishDoneSprite(qreal devicePixelRatio);
  void _paintDoneSpriteRows(int endRow);
  void _shadeDoneSpriteRows(int endRow);
  void _layRowsOnBackground(int first, int end);
  QRect _currentPaintedArea() const;
  void _repaintText();

  QString _slogan = kSlogan;
  int _charCount = 0;
  ui::TimerHandle _typingTimer;
  std::unique_ptr<ui::AnimationController> _animController;
  // A tween sequence read at the controller's value, not an animation of its own.
  std::optional<ui::TweenSequence> _pulseAnim;
  bool _typingDone = false;

  ui::RichTextLine _line;
  ui::FittedBox _fit;
  // The done view, shadow and gradient included, rendered once at its fitted
  // scale and at the device pixel ratio it is painted at.
  QImage _doneSprite;
  QPointF _doneSpriteOrigin;  // the fitted box's top-left inside _doneSprite
  QRectF _doneSpriteBox;      // the fitted line inside _doneSprite, which the gradient spans
  enum class DoneSpriteStage { kNone, kPainting, kShading, kShaded };
  DoneSpriteStage _doneSpriteStage = DoneSpriteStage::kNone;
  int _doneSpriteRowsDone = 0;  // of the stage under way
  std::unique_ptr<ui::FrameWorkQueue> _doneViewQueue;
  QRect _paintedArea;
};

}  // namespace slides

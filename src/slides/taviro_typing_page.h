#pragma once

// The brand slide: types "TAVIRO" one letter per tick on deep purple 900,
// then pulses the finished word with a spring in size, a shift towards cyan
// and a growing cyan glow, restarting the pulse on every tick. Each showing
// is a new state that starts again from "T".

#include "paint/glow_request.h"
#include "paint/palette.h"
#include "paint/text_style.h"
#include "surface/frame_work_queue.h"
#include "surface/surface.h"
#include "time/animation_controller.h"
#include "time/curves.h"
#include "time/scheduler.h"
#include "time/tween.h"

#include <QStringList>

#include <memory>

namespace slides {

class TaviroTypingPage final : public ui::Surface {
 public:
  std::unique_ptr<ui::SurfaceState> createState() const override;
  // Every glow one showing draws on a display with frames `framePeriodMs` apart.
  static std::vector<ui::GlowRequest> glowsDrawn(double framePeriodMs);
};

class TaviroTypingPageState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  static constexpr QRgb kBackground = ui::palette::kDeepPurple900;
  static constexpr QRgb kTextColor = ui::palette::kWhite;
  static constexpr QRgb kPulseColor = ui::palette::kCyanAccent;
  static constexpr int kTypingPeriodMs = 350;
  static constexpr int kPulseDurationMs = 700;
  static constexpr double kFontSize = 120.0;
  static constexpr double kLetterSpacing = 8.0;
  static constexpr double kPulseScaleEnd = 1.25;
  static constexpr double kGlowMaxBlurRadius = 32.0;
  // The carousel moves a slide in over its first 700 ms, painting two slides
  // a frame: the pulse's masks are made from the typing tick after that.
  static constexpr int kPulseMasksFromTick = 2;
  // How many frames longer than a typing period a pulse may run before the next tick.
  static constexpr int kLateTickAllowanceFrames = 2;
  static inline const QString kBrand = QStringLiteral("TAVIRO");
  static inline const ui::Tween kPulseScale{1.0, kPulseScaleEnd, ui::curves::elasticOut};
  static inline const ui::ColorTween kPulseColorShift{kTextColor, kPulseColor};

  // The word's style `v` of the way through a pulse, and at each frame a
  // pulse shows on a display with frames `framePeriodMs` apart, in that
  // order. A pulse restarts on each typing tick, so it reaches only the part
  // of its run that fits between two ticks.
  static ui::TextStyle pulseStyleAt(double v);
  static std::vector<ui::TextStyle> pulseStyles(double framePeriodMs);

  TaviroTypingPageState();
  void initState() override;
  void dispose() override;

  const QStringList& typedPrefixes() const { return _frames; }
  int frameIndex() const { return _frameIndex; }
  bool typingDone() const { return _typingDone; }
  const ui::AnimationController* animController() const { return _animController.get(); }
  // What is drawn now: the text and its style.
  QString shownText() const;
  ui::TextStyle shownStyle() const;
  // The text's box on the slide (the glow spreads beyond it).
  QRectF textBox() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Queues the masks of the word at every size its pulse shows, to be made
  // while the rest of it is typed; they are let go with the slide.
  void _enqueuePulseMasks();
  void _onTypingTick();
  // Repaints the area the text covered last and the area it covers now.
  void _repaintText();
  QRectF _textInkRect() const;
  QPointF _baselineOrigin(const QString& text, const ui::TextStyle& style) const;

  // The typed prefixes, "T" to "TAVIRO": not display frames.
  QStringList _frames;
  int _frameIndex = 0;
  ui::TimerHandle _typingTimer;
  std::unique_ptr<ui::AnimationController> _animController;
  bool _typingDone = false;
  QRect _paintedArea;
  // Blurs the pulse's glows while the word is being typed, one per frame.
  std::unique_ptr<ui::FrameWorkQueue> _glowQueue;
};

}  // namespace slides

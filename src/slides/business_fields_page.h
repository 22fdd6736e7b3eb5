#pragma once

// The business slide of the carousel: the five business fields slide in one by
// one, then the tagline with firework bursts over it, and after a pause the
// column vanishes and the reveal starts again. Its state starts from the
// beginning each time the slide scrolls into view.

#include "paint/palette.h"
#include "paint/text_sprite.h"
#include "slides/firework_painter.h"
#include "surface/frame_work_queue.h"
#include "surface/surface.h"
#include "time/animation_controller.h"
#include "time/reveal.h"
#include "time/scheduler.h"

#include <array>
#include <memory>
#include <optional>

namespace slides {

class BusinessFieldsPage final : public ui::Surface {
 public:
  std::unique_ptr<ui::SurfaceState> createState() const override;
};

class BusinessFieldsPageState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  static constexpr QRgb kBackground = ui::palette::kBlueGrey900;
  static constexpr int kStepMs = 300;
  static constexpr int kResetDelayMs = 3000;
  static constexpr int kBurstMs = 900;
  static constexpr int kRevealMs = 300;
  static constexpr double kHiddenScale = 0.8;
  static constexpr QPointF kRowHiddenOffset{-2, 0};
  static constexpr QPointF kTaglineHiddenOffset{2, 0};
  static constexpr QRgb kRowColor = ui::palette::kAmberAccent;
  static constexpr double kRowFontSize = 64;
  static constexpr double kRowLetterSpacing = 2;
  static constexpr double kRowMargin = 8;  // above and below each row
  static constexpr QRgb kTaglineColor = ui::palette::kWhite;
  static constexpr double kTaglineFontSize = 76;
  static constexpr double kTaglineLetterSpacing = 1.5;
  static constexpr double kTaglineMarginTop = 32;
  static constexpr QSizeF kCanvasSize{700, 120};
  static constexpr int kFieldCount = 5;
  static constexpr int kElementCount = kFieldCount + 1;  // the rows, then the tagline block
  static inline const std::array<QString, kFieldCount> kFields{
      QStringLiteral("포스"), QStringLiteral("단말기"), QStringLiteral("키오스크"), QStringLiteral("태블릿"),
      QStringLiteral("CCTV")};
  static inline const QString kTagline = QStringLiteral("결제 솔루션의 전문가");

  BusinessFieldsPageState();
  ~BusinessFieldsPageState() override;

  void initState() override;
  void dispose() override;

  int visibleCount() const { return _visibleCount; }
  bool cycleDone() const { return _cycleDone; }
  bool showFirework() const { return _showFirework; }
  int burstCount() const { return _burstCount; }
  bool stepTimerActive() const { return _stepTimer.isActive(); }
  const ui::AnimationController& fireworkController() const { return *_fireworkController; }
  // The painter of the last build; absent while the canvas is not shown.
  const std::optional<FireworkPainter>& fireworkPainter() const { return _fireworkPainter; }
  // Element k's place in the column, margins included; hidden elements keep it.
  QRectF elementBox(int k) const { return _boxes[std::size_t(k)]; }
  const ui::Reveal& reveal(int k) const { return *_reveals[std::size_t(k)]; }
  // The canvas's place in the column, as laid out (before the tagline's reveal transform).
  QRectF canvasRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _prepareSpriteOf(int element);
  // Starts the step timer; nothing else animates from here.
  void _startAnim();
  void _onStepTick();
  void _onReset();
  void _onBurstStatus(ui::AnimationController::Status status);
  // Brings the reveals, the layout and the painter up to the present state.
  void _syncWidgets();
  void _layout();
  QRectF _paintedRect(int k) const;
  void _repaintElement(int k);

  int _visibleCount = 0;
  ui::TimerHandle _stepTimer;
  bool _cycleDone = false;
  bool _showFirework = false;
  std::unique_ptr<ui::AnimationController> _fireworkController;
  int _burstCount = 0;

  std::optional<FireworkPainter> _fireworkPainter;
  std::array<std::unique_ptr<ui::Reveal>, kElementCount> _reveals;
  std::array<ui::TextSprite, kFieldCount> _rowSprites;
  ui::TextSprite _taglineSprite;
  std::unique_ptr<ui::FrameWorkQueue> _spriteQueue;
  std::array<QRectF, kElementCount> _boxes;
  std::array<QRectF, kElementCount> _lastPainted;
};

}  // namespace slides

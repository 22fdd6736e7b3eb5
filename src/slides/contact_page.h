#pragma once

// The contact slide of the carousel: the phone line, the web address and a
// chat-channel line whose pulsing word pulses every 700 ms. Only the pulsing word's
// area repaints on each tick. Its state starts from the beginning each time the
// slide scrolls into view.

#include "paint/glow_request.h"
#include "paint/palette.h"
#include "paint/rich_text_line.h"
#include "paint/scale_down_to_fit.h"
#include "paint/text_sprite.h"
#include "slides/contact_texts.h"
#include "surface/frame_work_queue.h"
#include "surface/surface.h"
#include "time/animation_controller.h"
#include "time/tween.h"

#include <memory>
#include <optional>

namespace slides {

class ContactPage final : public ui::Surface {
 public:
  explicit ContactPage(settings::ContactTexts texts = {}) : _texts(std::move(texts)) {}
  std::unique_ptr<ui::SurfaceState> createState() const override;
  // Every glow one showing draws: those of one whole pulse, which starts with
  // the slide's first frame, so they are needed before it mounts.
  static std::vector<ui::GlowRequest> glowsDrawn();
  const settings::ContactTexts& texts() const { return _texts; }

 private:
  settings::ContactTexts _texts;
};

class ContactPageState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  static constexpr QRgb kBackground = ui::palette::kTeal800;
  static constexpr QRgb kPhoneColor = ui::palette::kWhite;
  static constexpr QRgb kWebColor = ui::palette::kWhite70;
  static constexpr double kPhoneWebGap = 28;
  static constexpr double kWebChatGap = 36;
  static constexpr int kPulseMs = 700;
  static constexpr double kChatFontSize = 100;
  static constexpr QRgb kChatColor = ui::palette::kWhite;
  static constexpr double kChatSideMargin = 50;  // the line fits between these margins of the slide
  static constexpr double kBadgeSize = 100;
  static constexpr double kBadgeMarginRight = 10;
  static constexpr QRgb kBadgeYellow = 0xFFFFE812;
  static constexpr double kBubbleSize = 62;
  static constexpr QRgb kBubbleBrown = 0xFF3C1E1E;
  static constexpr double kPulsingWordMargin = 50;  // left and right of the pulsing word
  static constexpr QRgb kPulseColorFrom = ui::palette::kYellowAccent;
  static constexpr QRgb kPulseColorTo = ui::palette::kOrangeAccent;
  static constexpr QRgb kPulseGlowColor = ui::palette::kOrangeAccent;
  static constexpr double kPulseGlowBlur = 24;  // at the end of a pulse
  static constexpr double kPulseScaleEnd = 1.25;
  static inline const QString kChatBefore = QStringLiteral("카톡채널에서 ");
  static inline const QString kPulsingWord = QStringLiteral("타비로");
  static inline const QString kChatAfter = QStringLiteral("를 검색하세요");
  static inline const ui::ColorTween kPulseColorShift{kPulseColorFrom, kPulseColorTo};
  // The chat line's pieces, left to right.
  enum ChatPiece { kBadgePiece, kBeforePiece, kPulsingWordPiece, kAfterPiece };

  explicit ContactPageState(const ContactPage& description);
  ~ContactPageState() override;

  void initState() override;
  void dispose() override;

  const ui::AnimationController& animController() const { return *_animController; }
  double pulsingWordScale() const;
  // The pulsing word's style `v` of the way through a pulse, in the colour
  // `colorAnim` gives it, and at the present value: colour and glow (the
  // painter scales the word).
  static ui::TextStyle pulsingWordStyleAt(double v, const ui::ColorTween& colorAnim);
  ui::TextStyle pulsingWordStyle() const;
  const ui::RichTextLine& chatLine() const { return _chatLine; }
  const ui::TextSprite& phoneSprite() const { return _phoneSprite; }
  const ui::TextSprite& webSprite() const { return _webSprite; }
  // Where the chat line lands on the slide, scaled down to fit.
  const ui::FittedBox& chatLineBox() const { return _chatBox; }
  QRectF phoneRect() const { return _phoneRect; }
  QRectF webRect() const { return _webRect; }
  // Everything a pulse tick repaints, in slide coordinates.
  QRectF pulseRepaintRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _layout();
  void _paintBadge(QPainter& painter, const QRectF& box) const;
  void _paintPulsingWord(QPainter& painter, const QRectF& box) const;

  void _prepareSprites();

  std::unique_ptr<ui::AnimationController> _animController;
  std::unique_ptr<ui::FrameWorkQueue> _spriteQueue;
  // Tweens read at the controller's value, not animations of their own.
  std::optional<ui::Tween> _scaleAnim;
  std::optional<ui::ColorTween> _colorAnim;

  ui::TextSprite _phoneSprite;
  ui::TextSprite _webSprite;
  ui::RichTextLine _chatLine;
  QMarginsF _pulseOverflow;
  QRectF _phoneRect;
  QRectF _webRect;
  ui::FittedBox _chatBox;
};

}  // namespace slides

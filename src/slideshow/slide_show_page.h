#pragma once

// The kiosk's home surface: the four slides in a strip that moves on by
// itself every 5 s and wraps to the first, with the clock badge and the brand
// label laid over them, the window locked to its kiosk size after the first
// frame, and the exit flow behind a double tap on the badge.

#include "exit_check/event_log.h"
#include "exit_check/exit_code_check.h"
#include "exit_check/wrong_code_throttle.h"
#include "exit_lock/password_dialog.h"
#include "paint/glow_request.h"
#include "settings/exit_code_setting.h"
#include "slides/contact_texts.h"
#include "slides/slide_size.h"
#include "slides/slide_table.h"
#include "surface/frame_work_queue.h"
#include "surface/surface.h"
#include "surface/surface_strip.h"
#include "time/animation_controller.h"
#include "time/scheduler.h"

#include <memory>
#include <vector>

namespace slideshow {

class BrandLabel;
class TimeDisplayState;

// What a deployer may set for the carousel; the defaults are the kiosk's own.
struct SlideShowSettings {
  QByteArray exitCodeHash = settings::kDefaultExitCodeHash;
  // Consecutive wrong codes after which the dialog stops checking for a
  // while; 0 means no limit.
  int wrongCodeLimit = 0;
  settings::ContactTexts contact;
  // Set: the dialog asks it, and the hash and limit above play no part
  // (the sessions' root-side checker). Both must outlive the carousel.
  exit_check::ExitCodeCheck* exitCodeCheck = nullptr;
  // Where the exit attempts are recorded; none: nowhere.
  exit_check::EventLog* events = nullptr;
};

class SlideShowPage final : public ui::Surface {
 public:
  using Settings = SlideShowSettings;
  // Slides in the carousel, one per row of slides::kSlides.
  static constexpr int kPageCount = slides::kSlideCount;

  explicit SlideShowPage(Settings settings = {});
  std::unique_ptr<ui::SurfaceState> createState() const override;

  const Settings& settings() const { return _settings; }
  // The slides in carousel order; they live as long as this description
  // and its copies.
  std::vector<const ui::Surface*> pages() const;
  // Glows a slide draws from its very first frame, blurred from the
  // carousel's mount on; those needed later a slide prepares itself.
  static std::vector<ui::GlowRequest> glowsNeededAtMount(double framePeriodMs);
  // Every glow one cycle of the slides draws, for sizing the glow cache.
  static std::vector<ui::GlowRequest> glowsDrawn(double framePeriodMs);

 private:
  Settings _settings;
  // Immutable, so a copy of the carousel shares them.
  std::vector<std::shared_ptr<const ui::Surface>> _slides;
};

class SlideShowPageState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  static constexpr int kAdvanceIntervalMs = 5000;
  // The glow cache holds what the pages' showings draw, twice over: a live
  // clock paints some frames off the beat the pulses were prepared for, and
  // those frames' glows stay too.
  static constexpr int kGlowCacheHeadroom = 2;
  static constexpr int kMovementMs = 700;
  static constexpr QPoint kBrandLabelAt{32, 32};
  // The badge's right and bottom edges keep this far from the window's.
  static constexpr int kBadgeRightInset = 24;
  static constexpr int kBadgeBottomInset = 18;
  static constexpr int kExitDelayMs = 300;

  explicit SlideShowPageState(const SlideShowPage& description);
  ~SlideShowPageState() override;

  void initState() override;
  void dispose() override;

  ui::SurfaceStrip* slideStrip() const { return _slideStrip; }
  int currentPage() const { return _currentPage; }
  bool isDialogOpen() const { return _isDialogOpen; }
  BrandLabel* brandLabel() const { return _brandLabel; }
  const exit_check::WrongCodeThrottle& wrongCodes() const { return _wrongCodes; }
  TimeDisplayState* timeDisplay() const;

 signals:
  // A movement has ended with `page` resting on screen.
  void slideOnScreen(int page);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void _setWindowSize();
  void _sizeGlowCache();
  void _startAutoSlide();
  // Opens the exit dialog and stops the carousel; only a confirmed code ends
  // the process, 300 ms later.
  void _stopAndExit();
  // Hands the badge a description that reflects the present state.
  void _syncBadge();
  void _layoutOverlays();

  // The state's own copy: the strip holds pointers to its slides.
  const SlideShowPage _description;
  ui::SurfaceStrip* _slideStrip = nullptr;
  int _currentPage = 0;
  ui::TimerHandle _autoSlideTimer;
  int _pageCount = SlideShowPage::kPageCount;
  bool _isDialogOpen = false;

  BrandLabel* _brandLabel = nullptr;
  ui::MountedSurface _timeDisplay;
  // Held here, for as long as the kiosk runs, so that closing the dialog
  // and opening it again does not wipe out the count of wrong codes.
  exit_check::WrongCodeThrottle _wrongCodes;
  exit_lock::PasswordDialog _dialog;
  // Blurs, one per frame from launch on, the glows pages draw from their first frame.
  std::unique_ptr<ui::FrameWorkQueue> _glowWarmUp;
};

}  // namespace slideshow

/*
 * Runs the carousel: a periodic timer advances the page index, the strip animates to it, and a
 * double tap on the badge stops that timer until the exit dialog reports a result. Mounting
 * creates the badge, lays out the overlays and starts the timer, while window and cache sizing
 * wait in post-frame callbacks. _isDialogOpen ties the parts together: it is copied into the
 * badge's description, so the badge ignores taps while the dialog is up.
 */
#include "slideshow/slide_show_page.h"

#include "exit_lock/dialog_route.h"
#include "paint/glow_cache.h"
#include "paint/ratio_painter.h"
#include "slideshow/brand_label.h"
#include "slideshow/time_display.h"
#include "surface/queued_glows.h"
#include "time/curves.h"

#include <QPaintEvent>
#include <QPainter>

namespace slideshow {

SlideShowPage::SlideShowPage(Settings settings) : _settings(std::move(settings)) {
  for (const slides::Slide& slide : slides::kSlides) _slides.push_back(slide.create(_settings.contact));
}

std::vector<const ui::Surface*> SlideShowPage::pages() const {
  std::vector<const ui::Surface*> pages;
  for (const auto& slide : _slides) pages.push_back(slide.get());
  return pages;
}

std::vector<ui::GlowRequest> SlideShowPage::glowsNeededAtMount(double framePeriodMs) {
  std::vector<ui::GlowRequest> glows;
  for (const slides::Slide& slide : slides::kSlides) {
    if (!slide.glowsOnFirstFrame) continue;
    const std::vector<ui::GlowRequest> drawn = slide.glowsDrawn(framePeriodMs);
    glows.insert(glows.end(), drawn.begin(), drawn.end());
  }
  return glows;
}

// Duplicates are kept: a glow that two slides share is listed twice, and _sizeGlowCache then
// counts its bytes twice.
std::vector<ui::GlowRequest> SlideShowPage::glowsDrawn(double framePeriodMs) {
  std::vector<ui::GlowRequest> glows;
  for (const slides::Slide& slide : slides::kSlides) {
    const std::vector<ui::GlowRequest> drawn = slide.glowsDrawn(framePeriodMs);
    glows.insert(glows.end(), drawn.begin(), drawn.end());
  }
  return glows;
}

std::unique_ptr<ui::SurfaceState> SlideShowPage::createState() const {
  return std::make_unique<SlideShowPageState>(*this);
}

// _dialog is given the address of _wrongCodes, so _wrongCodes must stay declared before it:
// members are built in declaration order and destroyed in reverse.
SlideShowPageState::SlideShowPageState(const SlideShowPage& description)
    : _description(description),
      _wrongCodes(description.settings().wrongCodeLimit),
      _dialog(
          description.settings().exitCodeCheck
              ? exit_lock::PasswordDialog(description.settings().exitCodeCheck, description.settings().events)
              : exit_lock::PasswordDialog(description.settings().exitCodeHash, &_wrongCodes,
                                          description.settings().events)) {
  const std::vector<const ui::Surface*> pages = _description.pages();
  _slideStrip = new ui::SurfaceStrip(pages, this);
  _pageCount = int(pages.size());
  _brandLabel = new BrandLabel(this);
}

SlideShowPageState::~SlideShowPageState() = default;

// The cast holds because only initState fills _timeDisplay, and it does so from a TimeDisplay,
// whose createState makes a TimeDisplayState.
TimeDisplayState* SlideShowPageState::timeDisplay() const {
  return static_cast<TimeDisplayState*>(_timeDisplay.state());
}

void SlideShowPageState::initState() {
  ui::SurfaceState::initState();
  TimeDisplay badge;
  badge.onDoubleTap = [this] { _stopAndExit(); };
  badge.enabled = !_isDialogOpen;
  // Has to come before _layoutOverlays, which skips the badge while it is not mounted.
  _timeDisplay = ui::MountedSurface(badge, this);
  _layoutOverlays();
  _setWindowSize();
  _startAutoSlide();
  // Sizing measures every glow of every page, a few milliseconds of font
  // work that the first frame does not need: the cache starts roomy.
  scheduler().addPostFrameCallback(this, [this] { _sizeGlowCache(); });
  _glowWarmUp = std::make_unique<ui::FrameWorkQueue>(scheduler(), this);
  ui::enqueueGlows(*_glowWarmUp, SlideShowPage::glowsNeededAtMount(scheduler().framePeriodMs()),
                   devicePixelRatioF());
}

void SlideShowPageState::_sizeGlowCache() {
  qsizetype needed = 0;
  for (const ui::GlowRequest& glow : SlideShowPage::glowsDrawn(scheduler().framePeriodMs()))
    needed += ui::GlowCache::bytesFor(glow.text, glow.font, glow.blurRadius, devicePixelRatioF());
  // Glows that need 3 MB in all give a budget of 6 MB with a headroom of 2.
  ui::GlowCache::shared().setByteBudget(needed * kGlowCacheHeadroom);
}

void SlideShowPageState::_setWindowSize() {
  // The service pointer is read now and captured by value, so the callback does not go through
  // this state.
  scheduler().addPostFrameCallback(this, [service = services().windowSize] {
    if (!service) return;
    // Minimum equal to maximum: nobody can resize the kiosk window.
    const QSize size = slides::kSlideSize;
    service->setMinimumSize(size.width(), size.height());
    service->setMaximumSize(size.width(), size.height());
    service->setFrame(0, 0, size.width(), size.height());
  });
}

void SlideShowPageState::_startAutoSlide() {
  _autoSlideTimer = scheduler().startPeriodic(this, kAdvanceIntervalMs, [this] {
    setState([this] {
      // Wraps to the start: with four pages, page 3 is followed by (3 + 1) % 4 = 0.
      _currentPage = (_currentPage + 1) % _pageCount;
      _slideStrip->animateTo(_currentPage, kMovementMs, ui::curves::easeInOut);
    });
    // The page is captured by value, so the signal names the slide this movement went to. The
    // delay equals the movement's length and is far shorter than the 5000 ms interval, so it is
    // due before the next advance.
    scheduler().startDelay(this, kMovementMs, [this, page = _currentPage] { emit slideOnScreen(page); });
  });
}

void SlideShowPageState::_stopAndExit() {
  setState([this] { _isDialogOpen = true; });
  _syncBadge();
  // Only the timer stops here; the strip is not told to halt a movement already under way.
  _autoSlideTimer.cancel();
  exit_lock::DialogRoute::show(
      exit_lock::DialogRoute::overlayHost(this), _dialog, this, [this](std::optional<bool> result) {
        // An empty result and false both fall through to resuming the carousel. On true the flag
        // stays set and the timer stays cancelled, so no new slide starts during the exit delay.
        if (result == true) {
          scheduler().startDelay(this, kExitDelayMs, [exit = services().processExit] {
            if (exit) exit->exit(0);
          });
          return;
        }
        setState([this] { _isDialogOpen = false; });
        _syncBadge();
        // _currentPage was kept, so the next slide follows the one shown, a full interval after
        // the dialog closes.
        _startAutoSlide();
      });
}

// Edits a copy of the badge's present description, so onDoubleTap survives and only enabled
// changes.
void SlideShowPageState::_syncBadge() {
  TimeDisplay badge = timeDisplay()->description();
  badge.enabled = !_isDialogOpen;
  timeDisplay()->setDescription(badge);
}

// Needs initState to have run, since _glowWarmUp is created there. The timer and the queue stop
// before the badge and strip are torn down, and the base class comes last.
void SlideShowPageState::dispose() {
  _autoSlideTimer.cancel();
  _glowWarmUp->clear();
  _timeDisplay.reset();
  _slideStrip->dispose();
  ui::SurfaceState::dispose();
}

void SlideShowPageState::resizeEvent(QResizeEvent*) { _layoutOverlays(); }

void SlideShowPageState::_layoutOverlays() {
  _slideStrip->setGeometry(rect());
  // A resize can arrive before initState has mounted the badge or after dispose has reset it.
  if (_timeDisplay) {
    timeDisplay()->anchorBottomRightAt(QPoint(width() - kBadgeRightInset, height() - kBadgeBottomInset));
    timeDisplay()->raise();
  }
  _brandLabel->placeTextAt(kBrandLabelAt);
  _brandLabel->raise();
}

void SlideShowPageState::paintEvent(QPaintEvent* event) {
  // Only visible where no page is built, which in practice is never.
  ui::RatioPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
}

}  // namespace slideshow

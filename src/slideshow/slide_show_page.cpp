#include "slideshow/slide_show_page.h"

#include "exit_lock/dialog_route.h"
#include "exit_lock/exit_code_setting.h"
#include "slides/business_fields_page.h"
#include "slides/contact_page.h"
#include "slides/slogan_typing_page.h"
#include "slides/taviro_typing_page.h"
#include "slideshow/brand_label.h"
#include "slideshow/time_display.h"
#include "ui/platform_services.h"
#include "ui/time/curves.h"

#include <QPaintEvent>
#include <QPainter>

namespace slideshow {

const std::array<const ui::Screen*, 4>& SlideShowPage::pages() {
  static const slides::TaviroTypingPage brand;
  static const slides::SloganTypingPage slogan;
  static const slides::BusinessFieldsPage businessFields;
  static const slides::ContactPage contact;
  static const std::array<const ui::Screen*, 4> list{&brand, &slogan, &businessFields, &contact};
  return list;
}

std::unique_ptr<ui::ScreenState> SlideShowPage::createState() const {
  return std::make_unique<SlideShowPageState>();
}

SlideShowPageState::SlideShowPageState() : _wrongCodes(exit_lock::wrongCodeLimit()), _dialog(&_wrongCodes) {
  const auto& pages = SlideShowPage::pages();
  _pageController = new ui::PagedView({pages.begin(), pages.end()}, this);
  _pageCount = int(pages.size());
  _brandLabel = new BrandLabel(this);
}

SlideShowPageState::~SlideShowPageState() = default;

TimeDisplayState* SlideShowPageState::timeDisplay() const {
  return static_cast<TimeDisplayState*>(_timeDisplay.state());
}

void SlideShowPageState::initState() {
  ui::ScreenState::initState();
  TimeDisplay badge;
  badge.onDoubleTap = [this] { _stopAndExit(); };
  badge.enabled = !_isDialogOpen;
  _timeDisplay = ui::MountedScreen(badge, this);
  layoutOverlays();
  _setWindowSize();
  _startAutoSlide();
}

void SlideShowPageState::_setWindowSize() {
  ui::scheduler().addPostFrameCallback(this, [] {
    auto* service = ui::platformServices().windowSize;
    if (!service) return;
    // Minimum equal to maximum: nobody can resize the kiosk window.
    service->setMinimumSize(kWindowWidth, kWindowHeight);
    service->setMaximumSize(kWindowWidth, kWindowHeight);
    service->setFrame(0, 0, kWindowWidth, kWindowHeight);
  });
}

void SlideShowPageState::_startAutoSlide() {
  _autoSlideTimer = ui::scheduler().startPeriodic(this, kAdvanceIntervalMs, [this] {
    setState([this] {
      _currentPage = (_currentPage + 1) % _pageCount;
      _pageController->animateToPage(_currentPage, kMovementMs, ui::curves::easeInOut);
    });
    ui::scheduler().startDelay(this, kMovementMs, [this, page = _currentPage] { emit slideOnScreen(page); });
  });
}

void SlideShowPageState::_stopAndExit() {
  setState([this] { _isDialogOpen = true; });
  _buildTimeDisplay();
  _autoSlideTimer.cancel();
  exit_lock::DialogRoute::show(exit_lock::DialogRoute::overlayHost(this), _dialog, this,
                               [this](std::optional<bool> result) {
                                 if (result == true) {
                                   ui::scheduler().startDelay(this, kExitDelayMs, [] {
                                     if (auto* exit = ui::platformServices().processExit) exit->exit(0);
                                   });
                                   return;
                                 }
                                 setState([this] { _isDialogOpen = false; });
                                 _buildTimeDisplay();
                                 _startAutoSlide();
                               });
}

void SlideShowPageState::_buildTimeDisplay() {
  TimeDisplay badge = timeDisplay()->widget();
  badge.enabled = !_isDialogOpen;
  timeDisplay()->setWidget(badge);
}

void SlideShowPageState::dispose() {
  _autoSlideTimer.cancel();
  _timeDisplay.reset();
  _pageController->dispose();
  ui::ScreenState::dispose();
}

void SlideShowPageState::resizeEvent(QResizeEvent*) { layoutOverlays(); }

void SlideShowPageState::layoutOverlays() {
  _pageController->setGeometry(rect());
  if (_timeDisplay) {
    timeDisplay()->anchorBottomRightAt(QPoint(width() - kBadgeRightInset, height() - kBadgeBottomInset));
    timeDisplay()->raise();
  }
  _brandLabel->placeTextAt(kBrandLabelAt);
  _brandLabel->raise();
}

void SlideShowPageState::paintEvent(QPaintEvent* event) {
  // Only visible where no page is built, which in practice is never.
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
}

}  // namespace slideshow

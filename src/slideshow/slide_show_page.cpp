#include "slideshow/slide_show_page.h"

#include "slides/business_fields_page.h"
#include "slides/contact_page.h"
#include "slides/slogan_typing_page.h"
#include "slides/taviro_typing_page.h"
#include "slideshow/brand_label.h"
#include "ui/curves.h"
#include "ui/platform_services.h"

#include <QPainter>
#include <QPaintEvent>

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

SlideShowPageState::SlideShowPageState() {
  const auto& pages = SlideShowPage::pages();
  _pageController = new ui::PagedView({pages.begin(), pages.end()}, this);
  _pageCount = int(pages.size());
  _brandLabel = new BrandLabel(this);
}

SlideShowPageState::~SlideShowPageState() = default;

void SlideShowPageState::initState() {
  ui::ScreenState::initState();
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
  });
}

void SlideShowPageState::dispose() {
  _autoSlideTimer.cancel();
  _pageController->dispose();
  ui::ScreenState::dispose();
}

void SlideShowPageState::resizeEvent(QResizeEvent*) { layoutOverlays(); }

void SlideShowPageState::layoutOverlays() {
  _pageController->setGeometry(rect());
  _brandLabel->placeTextAt(kBrandLabelAt);
  _brandLabel->raise();
}

void SlideShowPageState::paintEvent(QPaintEvent* event) {
  // Only visible where no page is built, which in practice is never.
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
}

}  // namespace slideshow

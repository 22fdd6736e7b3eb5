/*
 * Finds the carousel under a mounted root and passes its page changes to the reporter.
 */
#include "app/report_slides_on_screen.h"

#include "slideshow/slide_show_page.h"

#include <QWidget>

namespace app {

void reportSlidesOnScreen(const QWidget& root, host::ServiceReporter& reporter) {
  auto* carousel = root.findChild<slideshow::SlideShowPageState*>();
  if (!carousel) return;
  const int pageCount = carousel->slideStrip()->count();
  // The connection ends with this carousel, so each newly mounted one needs another call.
  QObject::connect(carousel, &slideshow::SlideShowPageState::slideOnScreen, &reporter,
                   [&reporter, pageCount](int page) { reporter.showSlide(page, pageCount); });
  reporter.showSlide(carousel->currentPage(), pageCount);
}

}  // namespace app

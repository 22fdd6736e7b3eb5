#include "slideshow/slide_show_page.h"
#include "paint/glow_cache.h"
#include "slides/business_fields_page.h"
#include "slides/contact_page.h"
#include "slides/slogan_typing_page.h"
#include "slides/taviro_typing_page.h"
#include "slideshow/brand_label.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "time/curves.h"

#include <QtTest>

namespace slideshow_slide_show_page_test {

using slideshow::SlideShowPageState;
using testing_support::carouselOf;
using testing_support::OffscreenKiosk;

namespace {

// The carousel's own timing: a movement every kInterval, each taking
// kMovement, and a whole round of its pages every kCycle.
constexpr int kPages = slideshow::SlideShowPage::kPageCount;
constexpr double kInterval = SlideShowPageState::kAdvanceIntervalMs;
constexpr double kMovement = SlideShowPageState::kMovementMs;
constexpr double kCycle = kPages * kInterval;
constexpr int kLastPage = kPages - 1;

QString builtIndices(OffscreenKiosk& kiosk) {
  QStringList pages;
  for (int page : carouselOf(kiosk)->slideStrip()->builtIndices()) pages << QString::number(page);
  return pages.join(',');
}

}  // namespace

class SlideShowPageTest : public QObject {
  Q_OBJECT

 private slots:
  void pagesAreBuiltOnlyWhileInView_data();
  void pagesAreBuiltOnlyWhileInView();
  void everyShowingCreatesOneFreshStateAndWrapScrollsBackAcrossMiddlePages();
  void movementFollowsEaseInOutOver700ms();
  void advanceKeepsFixedCadence();
  void windowLockIsSentOnceAfterFirstFrameInOrder();
  void userInputDoesNotMovePages();
  void brandLabelSitsAboveSlidesAtItsPlace();
  void longRunKeepsRegistrationsBounded();
  void contactGlowsAreBlurredBeforeTheContactSlideMounts();
  void glowBudgetHoldsACycleAndNoMore();
};

void SlideShowPageTest::pagesAreBuiltOnlyWhileInView_data() {
  QTest::addColumn<double>("atMs");
  QTest::addColumn<QString>("built");
  const QString last = QString::number(kLastPage);
  QTest::newRow("start") << 0.0 << "0";
  QTest::newRow("just before first advance") << kInterval - 1 << "0";
  QTest::newRow("first movement") << kInterval + 300 << "0,1";
  QTest::newRow("first movement settled") << kInterval + kMovement << "1";
  QTest::newRow("page 2 resting") << 2 * kInterval + 800 << "2";
  QTest::newRow("last page resting") << kCycle - 1 << last;
  // The wrap sweeps back over the middle pages: half way through it, the view is half way along them.
  QTest::newRow("wrap in progress, early")
      << kCycle + 100 << QStringLiteral("%1,%2").arg(kLastPage - 1).arg(last);
  QTest::newRow("wrap in progress, middle")
      << kCycle + kMovement / 2 << QStringLiteral("%1,%2").arg(kLastPage / 2).arg(kLastPage / 2 + 1);
  QTest::newRow("wrap settled on page 0") << kCycle + kMovement << "0";
}

void SlideShowPageTest::pagesAreBuiltOnlyWhileInView() {
  QFETCH(double, atMs);
  QFETCH(QString, built);
  OffscreenKiosk kiosk;
  kiosk.advanceTo(atMs);
  QCOMPARE(builtIndices(kiosk), built);
}

void SlideShowPageTest::everyShowingCreatesOneFreshStateAndWrapScrollsBackAcrossMiddlePages() {
  OffscreenKiosk kiosk;
  QStringList events;
  auto* view = carouselOf(kiosk)->slideStrip();
  connect(view, &ui::SurfaceStrip::surfaceBuilt, this,
          [&](int page) { events << QStringLiteral("+%1").arg(page); });
  connect(view, &ui::SurfaceStrip::surfaceDisposed, this,
          [&](int page) { events << QStringLiteral("-%1").arg(page); });
  kiosk.advanceTo(kCycle + kMovement + 100);
  // Forward one page at a time, then the wrap builds each middle page on its way back to the first.
  QStringList expected;
  for (int page = 1; page < kPages; ++page) expected << QStringLiteral("+%1 -%2").arg(page).arg(page - 1);
  for (int page = kLastPage - 1; page >= 0; --page)
    expected << QStringLiteral("+%1 -%2").arg(page).arg(page + 1);
  QCOMPARE(events.join(' '), expected.join(' '));
  QCOMPARE(carouselOf(kiosk)->currentPage(), 0);
}

void SlideShowPageTest::movementFollowsEaseInOutOver700ms() {
  OffscreenKiosk kiosk;
  auto* view = carouselOf(kiosk)->slideStrip();
  const double width = view->width();
  // Several points of the curve, so that a linear or late-starting movement fails. Frames fall on
  // multiples of 1000/60 ms, and every instant here is one.
  for (const double intoMs : {0.0, 200.0, 350.0, 500.0}) {
    const double atMs = kInterval + intoMs;
    kiosk.advanceTo(atMs);
    const double expected = width * ui::curves::easeInOut(intoMs / kMovement);
    QVERIFY2(
        qAbs(view->offset() - expected) < 1.0,
        qPrintable(QStringLiteral("at %1 ms: %2, expected %3").arg(atMs).arg(view->offset()).arg(expected)));
  }
  kiosk.advanceTo(kInterval + kMovement);
  QCOMPARE(view->offset(), width);
  // The wrap goes back in one movement of the same length.
  kiosk.advanceTo(kCycle + kMovement);
  QCOMPARE(view->offset(), 0.0);
}

void SlideShowPageTest::advanceKeepsFixedCadence() {
  OffscreenKiosk kiosk;
  // The page index moves exactly on the interval's grid counted from the carousel's start, and wraps
  // after the last page, over two whole rounds.
  QList<std::pair<double, int>> expected;
  for (int step = 1; step <= 2 * kPages; ++step)
    expected << std::pair{step * kInterval - 1, (step - 1) % kPages}
             << std::pair{step * kInterval, step % kPages};
  for (const auto& [atMs, page] : expected) {
    kiosk.advanceTo(atMs);
    QVERIFY2(carouselOf(kiosk)->currentPage() == page, qPrintable(QStringLiteral("at %1 ms").arg(atMs)));
  }
}

void SlideShowPageTest::windowLockIsSentOnceAfterFirstFrameInOrder() {
  OffscreenKiosk kiosk;
  QVERIFY(kiosk.windowSize().calls.isEmpty());
  kiosk.advanceTo(0);
  const QStringList expected{"setMinimumSize 1080x1920", "setMaximumSize 1080x1920",
                             "setFrame 0,0 1080x1920"};
  QCOMPARE(kiosk.windowSize().calls, expected);
  kiosk.advanceTo(kCycle + kInterval);
  QCOMPARE(kiosk.windowSize().calls, expected);
}

void SlideShowPageTest::userInputDoesNotMovePages() {
  OffscreenKiosk kiosk;
  kiosk.advanceTo(1000);
  auto* view = carouselOf(kiosk)->slideStrip();
  QWidget* page = view->stateAt(0);
  QTest::mousePress(page, Qt::LeftButton, {}, QPoint(900, 900));
  QTest::mouseMove(page, QPoint(100, 900));
  QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(100, 900));
  QWheelEvent wheel(QPointF(500, 500), QPointF(500, 500), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &wheel);
  QWheelEvent sideways(QPointF(500, 500), QPointF(500, 500), QPoint(-120, 0), QPoint(-120, 0), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &sideways);
  for (auto key : {Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space})
    QTest::keyClick(&kiosk.window(), key);
  kiosk.advanceTo(kInterval - 1);
  QCOMPARE(view->offset(), 0.0);
  QCOMPARE(builtIndices(kiosk), QStringLiteral("0"));
  QCOMPARE(carouselOf(kiosk)->currentPage(), 0);
}

void SlideShowPageTest::brandLabelSitsAboveSlidesAtItsPlace() {
  OffscreenKiosk kiosk;
  kiosk.advanceTo(2500);
  const QRect text = carouselOf(kiosk)->brandLabel()->textRect();
  QCOMPARE(text.topLeft(), SlideShowPageState::kBrandLabelAt);
  testing_support::FailurePictures pictures;
  const QImage frame = pictures.keep(kiosk.grab(), "brand-label");
  // Counts nearly white pixels inside the text's own rectangle, so white slide text elsewhere in
  // the frame can't make up the 200.
  const int white = testing_support::countNear(frame, 0xFFFFFFFF, 10, text);
  QVERIFY2(white >= 200, qPrintable(QStringLiteral("only %1 white label pixels").arg(white)));
  // Outside the label the first slide's background shows.
  QVERIFY(testing_support::colorNear(frame.pixel(540, 960), slides::TaviroTypingPageState::kBackground));
}

void SlideShowPageTest::longRunKeepsRegistrationsBounded() {
  OffscreenKiosk kiosk;
  // Compare the same phase of the cycle: page 0 resting, half way through its showing.
  kiosk.advanceTo(kCycle + kInterval / 2);
  const int afterOneCycle = kiosk.scheduler().registeredCount();
  kiosk.advanceTo(30 * kCycle + kInterval / 2);
  QCOMPARE(kiosk.scheduler().registeredCount(), afterOneCycle);
  QCOMPARE(builtIndices(kiosk), QStringLiteral("0"));
}

void SlideShowPageTest::contactGlowsAreBlurredBeforeTheContactSlideMounts() {
  ui::GlowCache& cache = ui::GlowCache::shared();
  cache.clear();
  OffscreenKiosk kiosk;
  const std::vector<ui::GlowRequest> glows =
      slideshow::SlideShowPage::glowsNeededAtMount(kiosk.scheduler().framePeriodMs());
  QVERIFY(glows.size() > 1);
  // The contact slide is the last page: it mounts when the movement onto it starts.
  kiosk.advanceTo(kLastPage * kInterval - 1);
  QCOMPARE(builtIndices(kiosk), QString::number(kLastPage - 1));
  const qint64 blurs = cache.blursComputed();
  for (const ui::GlowRequest& glow : glows) cache.glow(glow.text, glow.font, glow.blurRadius, 1.0);
  QCOMPARE(cache.blursComputed(), blurs);
}

// The budget is set once the first frame is out: large enough for every glow
// one cycle of the pages draws, and far below the roomy one the cache starts with.
void SlideShowPageTest::glowBudgetHoldsACycleAndNoMore() {
  ui::GlowCache& cache = ui::GlowCache::shared();
  constexpr qsizetype kRoomy = 48 * 1024 * 1024;
  cache.setByteBudget(kRoomy);
  OffscreenKiosk kiosk;
  kiosk.advanceTo(100);
  qsizetype cycle = 0;
  for (const ui::GlowRequest& glow : slideshow::SlideShowPage::glowsDrawn(kiosk.scheduler().framePeriodMs()))
    cycle += ui::GlowCache::bytesFor(glow.text, glow.font, glow.blurRadius, 1.0);
  QVERIFY(cycle > 0);
  QVERIFY2(
      cache.byteBudget() >= cycle && cache.byteBudget() <= kRoomy / 2,
      qPrintable(QStringLiteral("budget %1 bytes for a cycle of %2").arg(cache.byteBudget()).arg(cycle)));
}

KIOSK_TEST_MAIN(SlideShowPageTest)

}  // namespace slideshow_slide_show_page_test

#include "slide_show_page_test.moc"

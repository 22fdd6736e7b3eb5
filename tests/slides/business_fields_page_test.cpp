#include "slides/business_fields_page.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

namespace slides_business_fields_page_test {

using slides::BusinessFieldsPage;
using slides::BusinessFieldsPageState;
using testing_support::colorNear;
using testing_support::countPixels;
using State = BusinessFieldsPageState;

namespace {

const BusinessFieldsPage kSlide;

// The slide mounted on its own, full window size, in virtual time from 0.
struct MountedSlide : testing_support::SlideStage {
  MountedSlide() : SlideStage(kSlide) {}
  // Hides the base class's template of the same name, so tests get this slide's state type without
  // naming it.
  State& state() { return *SlideStage::state<State>(); }
};

// The tolerance of 24 lets in glyph pixels whose colour is slightly off.
bool isRow(QRgb p) { return colorNear(p, State::kRowColor, 24); }
bool isTagline(QRgb p) { return colorNear(p, State::kTaglineColor, 24); }
// Burst dots are the only cyan or pink things on the slide.
bool isBurst(QRgb p) { return qBlue(p) - qRed(p) > 40 || (qRed(p) - qGreen(p) > 60 && qBlue(p) > qGreen(p)); }

}  // namespace

class BusinessFieldsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void timelineThroughTwoCycles_data();
  void timelineThroughTwoCycles();
  void burstChainStopsAfterResetAndCanvasLeaves();
  void painterSeedFollowsBuilds();
  void disposingDuringPauseLeavesLaterResetHarmless();
  void hiddenElementsKeepTheirPlace();
  void atStartOnlyTheBackgroundShows();
  void rowAppearsAtFullOpacityLeftOfItsPlace();
  void midBurstShowsRowsTaglineAndDots();
  void burstFrameRepaintsOnlyAroundTheCanvas();
};

// One cycle lasts 4800 ms: rows at 300 to 1500, the tagline with burst 1 at 1800, more bursts at
// 2700, 3600 and 4500, and the reset 3 s after the tagline. The second cycle repeats this shifted
// by 4800, so its first row comes at 5100. The burst count is never set back; it goes on from 4 to
// 8.
void BusinessFieldsPageTest::timelineThroughTwoCycles_data() {
  QTest::addColumn<double>("atMs");
  QTest::addColumn<int>("visible");
  QTest::addColumn<bool>("done");
  QTest::addColumn<bool>("firework");
  QTest::addColumn<int>("bursts");
  QTest::newRow("created") << 0.0 << 0 << false << false << 0;
  QTest::newRow("just before the first tick") << 299.0 << 0 << false << false << 0;
  QTest::newRow("first row") << 300.0 << 1 << false << false << 0;
  QTest::newRow("fifth row") << 1500.0 << 5 << false << false << 0;
  QTest::newRow("just before the tagline") << 1799.0 << 5 << false << false << 0;
  QTest::newRow("tagline and burst 1") << 1800.0 << 6 << true << true << 1;
  // Ticks go on during the pause but reveal nothing once the cycle is done.
  QTest::newRow("paused tick") << 2100.0 << 6 << true << true << 1;
  QTest::newRow("just before burst 1 ends") << 2699.0 << 6 << true << true << 1;
  QTest::newRow("burst 2 chained") << 2700.0 << 6 << true << true << 2;
  QTest::newRow("burst 3") << 3600.0 << 6 << true << true << 3;
  QTest::newRow("burst 4") << 4500.0 << 6 << true << true << 4;
  QTest::newRow("just before the reset") << 4799.0 << 6 << true << true << 4;
  // A tick and the reset are both due at 4800, and the tick must run first. In the other order it
  // would find a fresh cycle and reveal the first row 300 ms early.
  QTest::newRow("tick at 4800 finds the cycle done, then the reset") << 4800.0 << 0 << false << false << 4;
  QTest::newRow("just before the next cycle") << 5099.0 << 0 << false << false << 4;
  QTest::newRow("second cycle, first row") << 5100.0 << 1 << false << false << 4;
  // Burst 4 ended at 5400 with the firework hidden, so no fifth burst followed. The count stays 4
  // until the next tagline.
  QTest::newRow("burst 4 ends unseen") << 5450.0 << 2 << false << false << 4;
  QTest::newRow("second cycle, fifth row") << 6300.0 << 5 << false << false << 4;
  QTest::newRow("second tagline and burst 5") << 6600.0 << 6 << true << true << 5;
  QTest::newRow("burst 8") << 9300.0 << 6 << true << true << 8;
  QTest::newRow("second reset") << 9600.0 << 0 << false << false << 8;
  QTest::newRow("third cycle, second row") << 10200.0 << 2 << false << false << 8;
}

void BusinessFieldsPageTest::timelineThroughTwoCycles() {
  QFETCH(double, atMs);
  QFETCH(int, visible);
  QFETCH(bool, done);
  QFETCH(bool, firework);
  QFETCH(int, bursts);
  MountedSlide slide;
  slide.advanceTo(atMs);
  QCOMPARE(slide.state().visibleCount(), visible);
  QCOMPARE(slide.state().cycleDone(), done);
  QCOMPARE(slide.state().showFirework(), firework);
  QCOMPARE(slide.state().burstCount(), bursts);
  // A painter exists exactly while the firework is shown.
  QCOMPARE(slide.state().fireworkPainter().has_value(), firework);
  // Elements are revealed in index order: with visible = 2, elements 0 and 1 are revealed and 2 to
  // 5 are not, the tagline being element 5.
  for (int k = 0; k < State::kElementCount; ++k) QCOMPARE(slide.state().reveal(k).revealed(), k < visible);
}

void BusinessFieldsPageTest::burstChainStopsAfterResetAndCanvasLeaves() {
  MountedSlide slide;
  slide.advanceTo(4800);
  // The burst started at 4500 is still running, unseen.
  QVERIFY(slide.state().fireworkController().isAnimating());
  slide.advanceTo(5400);
  QVERIFY(!slide.state().fireworkController().isAnimating());
  // Completed shows that the burst ran to its end at 5400 and was not cut short by the reset.
  QCOMPARE(slide.state().fireworkController().status(), ui::AnimationController::Status::Completed);
  slide.advanceTo(6599);
  QCOMPARE(slide.state().burstCount(), 4);
  QVERIFY(!slide.state().fireworkController().isAnimating());
  // The tagline tick alone restarts the chain.
  slide.advanceTo(6600);
  QVERIFY(slide.state().fireworkController().isAnimating());
}

void BusinessFieldsPageTest::painterSeedFollowsBuilds() {
  MountedSlide slide;
  // Moves the clock and returns the painter's seed, or -1 when there is no painter. Calls must be
  // in time order, as they all share one slide.
  auto seedAt = [&](double ms) {
    slide.advanceTo(ms);
    const auto& painter = slide.state().fireworkPainter();
    return painter ? painter->seed : -1;
  };
  // The tagline tick raises the counter before its build: burst 1 is painted with seed 1 at once.
  QCOMPARE(seedAt(1800), 1);
  // Burst 2 starts at 2700 without a build and keeps the old painter until the tick at 3000.
  QCOMPARE(seedAt(2750), 1);
  QCOMPARE(slide.state().burstCount(), 2);
  QCOMPARE(seedAt(2999), 1);
  QCOMPARE(seedAt(3000), 2);
  // A step tick also falls on 3600, but it builds while the counter is still 2, before burst 3
  // raises it. Seed 3 therefore appears with the next build, at 3900.
  QCOMPARE(seedAt(3650), 2);
  QCOMPARE(seedAt(3900), 3);
  QCOMPARE(seedAt(4800), -1);
  // The reset dropped the painter but not the counter, so the new cycle paints with seed 5.
  QCOMPARE(seedAt(6600), 5);
}

void BusinessFieldsPageTest::disposingDuringPauseLeavesLaterResetHarmless() {
  ui::VirtualScheduler clock;
  QWidget host;
  host.resize(slides::kSlideSize);
  // Kept alive after dispose so that the pending reset really runs against a disposed state.
  std::unique_ptr<ui::SurfaceState> base = BusinessFieldsPage().createState();
  auto* state = static_cast<State*>(base.get());
  state->setParent(&host);
  state->setGeometry(host.rect());
  state->setServices({.scheduler = &clock});
  state->initState();
  clock.advanceTo(3000);
  QCOMPARE(state->visibleCount(), 6);
  state->dispose();
  QVERIFY(!state->stepTimerActive());
  QVERIFY(state->fireworkController().isDisposed());
  QVERIFY(!state->fireworkController().isAnimating());
  clock.advanceTo(6000);
  QCOMPARE(state->visibleCount(), 6);
  QCOMPARE(state->cycleDone(), true);
  QCOMPARE(state->burstCount(), 2);
  base.reset();
  clock.advanceTo(7000);
}

void BusinessFieldsPageTest::hiddenElementsKeepTheirPlace() {
  MountedSlide slide;
  std::array<QRectF, State::kFieldCount> before;
  // Taken before anything is revealed and compared again once all five rows are, so a hidden row
  // must already hold its final space.
  for (int k = 0; k < State::kFieldCount; ++k) before[std::size_t(k)] = slide.state().elementBox(k);
  slide.advanceTo(1500);
  for (int k = 0; k < State::kFieldCount; ++k) QCOMPARE(slide.state().elementBox(k), before[std::size_t(k)]);
  // Rows stack top to bottom, each centred on the slide, with the column centred as a whole.
  for (int k = 0; k < State::kFieldCount; ++k) {
    QCOMPARE(slide.state().elementBox(k).center().x(), 540.0);
    if (k > 0) QCOMPARE(slide.state().elementBox(k).top(), slide.state().elementBox(k - 1).bottom());
  }
  const double top = slide.state().elementBox(0).top();
  // Index kFieldCount is the tagline block, which comes after the rows. It counts towards the
  // column's height while still hidden.
  const double bottom = slide.state().elementBox(State::kFieldCount).bottom();
  QVERIFY(qAbs((top + bottom) / 2 - 960.0) < 0.01);
  // The shown canvas takes part in the tagline block's layout.
  slide.advanceTo(1800);
  const QRectF block = slide.state().elementBox(State::kFieldCount);
  // From 1800 the block holds the canvas as well, so it must be at least as wide as the canvas and
  // as tall as the margin and canvas together.
  QVERIFY(block.width() >= State::kCanvasSize.width());
  QVERIFY(block.height() >= State::kTaglineMarginTop + State::kCanvasSize.height());
  QCOMPARE(slide.state().canvasRect().center().x(), 540.0);
}

void BusinessFieldsPageTest::atStartOnlyTheBackgroundShows() {
  testing_support::FailurePictures pictures;
  MountedSlide slide;
  slide.advanceTo(0);
  const QImage frame = pictures.keep(slide.grab(), "0ms");
  // An exact comparison: a single pixel that differs from the background fails the test.
  QCOMPARE(countPixels(frame, [](QRgb p) { return p != State::kBackground; }), 0);
}

void BusinessFieldsPageTest::rowAppearsAtFullOpacityLeftOfItsPlace() {
  testing_support::FailurePictures pictures;
  MountedSlide slide;
  slide.advanceTo(300);
  const QImage frame = pictures.keep(slide.grab(), "300ms");
  const QRectF box = slide.state().elementBox(0);
  // Where the row is painted, as opposed to the box it occupies in the layout. At its first
  // instant it is scaled by kHiddenScale and centred two box widths to the left.
  const QRectF drawn = slide.state().reveal(0).transform(box).mapRect(box);
  QVERIFY(qAbs(drawn.center().x() - (box.center().x() - 2 * box.width())) < 0.01);
  QVERIFY(qAbs(drawn.width() - State::kHiddenScale * box.width()) < 0.01);
  // Nothing may show yet in the row's resting place.
  QCOMPARE(countPixels(frame, isRow, box.toAlignedRect()), 0);
  // Full opacity from the first frame: the glyphs' cores are exactly amber.
  const int solid = countPixels(
      frame, [](QRgb p) { return colorNear(p, State::kRowColor, 2); }, drawn.toAlignedRect());
  // A tolerance of 2 excludes blended pixels, so a row that was still fading in would leave few or
  // none to count.
  QVERIFY2(solid > 100, qPrintable(QStringLiteral("%1 solid amber pixels").arg(solid)));
  // Nothing else is drawn yet.
  QCOMPARE(countPixels(frame, isTagline), 0);
}

void BusinessFieldsPageTest::midBurstShowsRowsTaglineAndDots() {
  testing_support::FailurePictures pictures;
  MountedSlide slide;
  // Halfway through burst 1, which runs from 1800 to 2700, with the rows and the tagline in place.
  slide.advanceTo(2250);
  const QImage frame = pictures.keep(slide.grab(), "2250ms");
  for (int k = 0; k < State::kFieldCount; ++k)
    QVERIFY2(countPixels(frame, isRow, slide.state().elementBox(k).toAlignedRect()) > 100,
             qPrintable(QString::number(k)));
  const QRect block = slide.state().elementBox(State::kFieldCount).toAlignedRect();
  QVERIFY(countPixels(frame, isTagline, block) > 500);
  const QRect canvas = slide.state().canvasRect().toAlignedRect();
  const int dots = countPixels(frame, isBurst, canvas);
  QVERIFY2(dots > 200, qPrintable(QStringLiteral("%1 burst pixels").arg(dots)));
  // Equal counts mean that no burst pixel lies outside the canvas widened by 60 above and below.
  // Dots may leave the canvas vertically by that much, but not sideways.
  QCOMPARE(countPixels(frame, isBurst), countPixels(frame, isBurst, canvas.adjusted(0, -60, 0, 60)));
}

void BusinessFieldsPageTest::burstFrameRepaintsOnlyAroundTheCanvas() {
  MountedSlide slide;
  const QRegion repainted = slide.repaintedBetween(2200, 2250);  // frames only, no step tick
  // Without this, a burst that repainted nothing at all could go unnoticed.
  QVERIFY(!repainted.isEmpty());
  const QRect canvas = slide.state().canvasRect().toAlignedRect();
  // The bounding rectangle takes in each repainted part, so one stray update elsewhere on the
  // slide would fail this.
  QVERIFY2(canvas.adjusted(-8, -80, 8, 80).contains(repainted.boundingRect()),
           qPrintable(QStringLiteral("repainted %1,%2 %3x%4")
                          .arg(repainted.boundingRect().x())
                          .arg(repainted.boundingRect().y())
                          .arg(repainted.boundingRect().width())
                          .arg(repainted.boundingRect().height())));
}

KIOSK_TEST_MAIN(BusinessFieldsPageTest)

}  // namespace slides_business_fields_page_test

#include "business_fields_page_test.moc"

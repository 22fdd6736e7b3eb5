/*
 * Runs the way out of the kiosk from end to end on a virtual clock: a double tap on the badge
 * stops the slides and opens the dialog, and keys or the countdown then end it. The right code
 * leads to a process exit 300 ms later; any other ending closes the dialog and restarts the 5 s
 * advance from the moment of closing. Tests compare the current page just before and at each
 * expected change, so a timer that is left over, lost or early shows up as a wrong page.
 */
#include "exit_lock/dialog_route.h"
#include "settings/exit_code_setting.h"
#include "slideshow/brand_label.h"
#include "slideshow/slide_show_page.h"
#include "slideshow/time_display.h"
#include "support/dialog_keys.h"
#include "support/exit_flow_support.h"
#include "support/failure_pictures.h"
#include "support/test_registry.h"

#include <QtTest>

namespace slideshow_exit_flow_test {

using slideshow::SlideShowPageState;
using testing_support::carouselOf;
using testing_support::doubleTapBadge;
using testing_support::OffscreenKiosk;
using testing_support::openDialog;
using testing_support::pressKeys;

namespace {

// The dialog opens on the second tap's release.
constexpr double kOpenDelayMs = testing_support::kDoubleTapDoneAfterMs;

// A popped route can still be a child of the window for a while, so the routes found are filtered
// by isPopped instead of simply counted.
int liveRoutes(OffscreenKiosk& kiosk) {
  int count = 0;
  for (auto* route : kiosk.window().findChildren<exit_lock::DialogRoute*>())
    count += route->isPopped() ? 0 : 1;
  return count;
}

// Sends the click to the window instead of to a chosen widget, so whatever lies on top at that
// point receives it. The event is stamped with the virtual time first, because the gap between two
// taps has to be measured on the kiosk's clock.
void clickWindowAt(OffscreenKiosk& kiosk, QPoint at) {
  testing_support::stampNextMouseEvent(kiosk.scheduler().nowMs());
  QTest::mouseClick(kiosk.window().windowHandle(), Qt::LeftButton, {}, at);
}

}  // namespace

class ExitFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void badgeIsTheSecondLayerAtItsCorner();
  void doubleTapStopsTheAdvanceAndOpensTheDialog();
  void rightCodeEndsTheProcessWith0After300ms();
  void refusalResumesFiveSecondsAfterTheClose_data();
  void refusalResumesFiveSecondsAfterTheClose();
  void manyOpeningsLeaveOneAdvanceTimer();
  void slideKeepsAnimatingUnderTheDialog();
  void secondDoubleTapWhileOpenDoesNothing();
  void barrierTapLeavesTheDialogOpen();
};

void ExitFlowTest::badgeIsTheSecondLayerAtItsCorner() {
  testing_support::FailurePictures pictures;
  OffscreenKiosk kiosk;
  kiosk.advanceTo(100);
  SlideShowPageState* carousel = carouselOf(kiosk);
  QWidget* badge = carousel->timeDisplay();
  // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the edge that the
  // inset is measured from.
  QCOMPARE(badge->geometry().right() + 1, slides::kSlideSize.width() - SlideShowPageState::kBadgeRightInset);
  QCOMPARE(badge->geometry().bottom() + 1,
           slides::kSlideSize.height() - SlideShowPageState::kBadgeBottomInset);
  // Sibling widgets are stacked in the order of the children list, later ones on top: slides, then
  // badge, then brand label.
  const QObjectList& layers = carousel->children();
  const auto indexOf = [&](QObject* o) { return layers.indexOf(o); };
  QVERIFY(indexOf(carousel->slideStrip()) < indexOf(badge));
  QVERIFY(indexOf(badge) < indexOf(carousel->brandLabel()));
  // The badge's translucent black shows over the slide.
  const QImage frame = pictures.keep(kiosk.grab(), "badge-layer");
  // Two points on the same row, 4 pixels inside the badge's left edge and 10 pixels outside it, so
  // the slide behind them is nearly the same and the difference comes from the badge.
  const QRgb inside = frame.pixel(badge->geometry().left() + 4, badge->geometry().center().y());
  const QRgb outside = frame.pixel(badge->geometry().left() - 10, badge->geometry().center().y());
  QVERIFY(qGray(inside) < qGray(outside));
}

void ExitFlowTest::doubleTapStopsTheAdvanceAndOpensTheDialog() {
  OffscreenKiosk kiosk;
  SlideShowPageState* carousel = carouselOf(kiosk);
  QVERIFY(carousel->timeDisplay()->description().enabled);
  doubleTapBadge(kiosk, 3000);
  QVERIFY(openDialog(kiosk));
  QVERIFY(carousel->isDialogOpen());
  QVERIFY(!carousel->timeDisplay()->description().enabled);
  // The countdown closes it 10 s after it opened; no advance happens before.
  kiosk.advanceTo(3000 + kOpenDelayMs + 9999);
  QCOMPARE(carousel->currentPage(), 0);
  QCOMPARE(carousel->slideStrip()->offset(), 0.0);
  QVERIFY(openDialog(kiosk));
}

void ExitFlowTest::rightCodeEndsTheProcessWith0After300ms() {
  OffscreenKiosk kiosk;
  SlideShowPageState* carousel = carouselOf(kiosk);
  doubleTapBadge(kiosk, 1000);
  kiosk.advanceTo(2000);
  pressKeys(openDialog(kiosk), "9513k");
  QVERIFY(!openDialog(kiosk));
  // The code was accepted at 2000 ms, so the exit is due at 2300 ms and must not have happened at
  // 2299.
  kiosk.advanceTo(2299);
  QVERIFY(kiosk.processExit().statuses.isEmpty());
  kiosk.advanceTo(2300);
  QCOMPARE(kiosk.processExit().statuses, QList<int>{0});
  // The dialog is gone, yet the carousel still counts it as open. That keeps the badge's flow
  // closed and the slides at rest while the process is ending.
  QVERIFY(carousel->isDialogOpen());
  // Long after the exit there must be no second exit and no advance.
  kiosk.advanceTo(30000);
  QCOMPARE(kiosk.processExit().statuses, QList<int>{0});
  QCOMPARE(carousel->currentPage(), 0);
}

void ExitFlowTest::refusalResumesFiveSecondsAfterTheClose_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<double>("closedAtMs");
  // Opened on page 1, double-tapped at 6000.
  QTest::newRow("취소") << "12x" << 7000.0;
  QTest::newRow("wrong code, then 취소") << "1234kx" << 7000.0;
  // An incomplete code does not close the dialog, so this row waits for the countdown: 10 s from
  // the opening, which itself comes a little after the tap at 6000.
  QTest::newRow("countdown") << "12k" << 6000.0 + kOpenDelayMs + 10000.0;
}

void ExitFlowTest::refusalResumesFiveSecondsAfterTheClose() {
  QFETCH(QString, keys);
  QFETCH(double, closedAtMs);
  OffscreenKiosk kiosk;
  SlideShowPageState* carousel = carouselOf(kiosk);
  doubleTapBadge(kiosk, 6000);
  // The first advance, at 5000 ms, has already happened, so the dialog opens over page 1.
  QCOMPARE(carousel->currentPage(), 1);
  kiosk.advanceTo(7000);
  pressKeys(openDialog(kiosk), keys);
  // Closing by key takes effect at 7000 ms, so for those rows the clock does not move here; the
  // countdown row moves on to its end.
  kiosk.advanceTo(closedAtMs);
  QVERIFY(!openDialog(kiosk));
  QVERIFY(!carousel->isDialogOpen());
  QVERIFY(carousel->timeDisplay()->description().enabled);
  // Pages change 5, 10 and 15 s after the close, and page 3 is followed by page 0.
  const QList<std::pair<double, int>> expected{{4999, 1}, {5000, 2}, {9999, 2}, {10000, 3}, {15000, 0}};
  for (const auto& [afterMs, page] : expected) {
    kiosk.advanceTo(closedAtMs + afterMs);
    QVERIFY2(carousel->currentPage() == page,
             qPrintable(QStringLiteral("%1 ms after the close").arg(afterMs)));
  }
  QVERIFY(kiosk.processExit().statuses.isEmpty());
}

// Opens at 1000, 2500, 4000 and so on up to 8500 ms, and closes 500 ms after each opening. Every
// close starts a new 5 s wait that the next opening has to cancel.
void ExitFlowTest::manyOpeningsLeaveOneAdvanceTimer() {
  OffscreenKiosk kiosk;
  SlideShowPageState* carousel = carouselOf(kiosk);
  double at = 1000;
  for (int i = 0; i < 6; ++i) {
    doubleTapBadge(kiosk, at);
    kiosk.advanceTo(at + 500);
    pressKeys(openDialog(kiosk), "x");
    at += 1500;  // each reopening falls inside the 5 s since the last close
  }
  // The last close is at 9000 ms: the loop leaves at = 10000, which is 1500 past the last opening,
  // and the close came 500 after that opening.
  const double closedAt = at - 1000;
  QCOMPARE(carousel->currentPage(), 0);
  // With a stray second timer the page would move more than once per 5 s.
  const QList<std::pair<double, int>> expected{{4999, 0},  {5000, 1},  {9999, 1},
                                               {10000, 2}, {14999, 2}, {15000, 3}};
  for (const auto& [afterMs, page] : expected) {
    kiosk.advanceTo(closedAt + afterMs);
    QVERIFY2(carousel->currentPage() == page,
             qPrintable(QStringLiteral("%1 ms after the last close").arg(afterMs)));
  }
}

void ExitFlowTest::slideKeepsAnimatingUnderTheDialog() {
  testing_support::FailurePictures pictures;
  OffscreenKiosk kiosk;
  auto* view = carouselOf(kiosk)->slideStrip();
  int rebuilt = 0;
  // Counts builds of any page from here on; the first slide is already mounted, so the count must
  // stay at 0.
  connect(view, &ui::SurfaceStrip::surfaceBuilt, this, [&] { ++rebuilt; });
  kiosk.advanceTo(2500);
  // Kept to compare at the end: the same pointer shows that the slide was neither replaced nor
  // started again under the dialog.
  ui::SurfaceState* slide = view->stateAt(0);
  doubleTapBadge(kiosk, 2500);
  // Left of the centred dialog, where the first slide's word shows.
  const QRect beside(0, 800, 300, 320);
  kiosk.advanceTo(3400);
  const QImage before = pictures.keep(kiosk.grab().copy(beside), "before");
  kiosk.advanceTo(3900);
  const QImage after = pictures.keep(kiosk.grab().copy(beside), "after");
  QVERIFY(openDialog(kiosk));
  QCOMPARE(view->stateAt(0), slide);
  QCOMPARE(rebuilt, 0);
  // Two pictures 500 ms apart must differ, or the slide has frozen.
  QVERIFY(before != after);
}

void ExitFlowTest::secondDoubleTapWhileOpenDoesNothing() {
  OffscreenKiosk kiosk;
  doubleTapBadge(kiosk, 1000);
  exit_lock::PasswordDialogState* dialog = openDialog(kiosk);
  pressKeys(dialog, "42");
  // Straight to the disarmed badge, and through the window where the barrier covers it.
  doubleTapBadge(kiosk, 2000);
  const QPoint badgeCentre = carouselOf(kiosk)->timeDisplay()->geometry().center();
  kiosk.advanceTo(3000);
  clickWindowAt(kiosk, badgeCentre);
  kiosk.advanceTo(3100);
  clickWindowAt(kiosk, badgeCentre);
  // One live route, the same dialog object and the digits still in place together rule out a
  // second dialog, a replaced one and one that was reset.
  QCOMPARE(liveRoutes(kiosk), 1);
  QCOMPARE(openDialog(kiosk), dialog);
  QCOMPARE(dialog->input(), QStringLiteral("42"));
}

void ExitFlowTest::barrierTapLeavesTheDialogOpen() {
  OffscreenKiosk kiosk;
  doubleTapBadge(kiosk, 1000);
  kiosk.advanceTo(1500);
  // Four points around the centred dialog: a corner, above it, below it and to its right.
  for (QPoint at : {QPoint(20, 20), QPoint(540, 100), QPoint(540, 1850), QPoint(1060, 960)}) {
    clickWindowAt(kiosk, at);
    kiosk.scheduler().advance(50);
  }
  QVERIFY(openDialog(kiosk));
  QVERIFY(carouselOf(kiosk)->isDialogOpen());
  QCOMPARE(carouselOf(kiosk)->currentPage(), 0);
}

KIOSK_TEST_MAIN(ExitFlowTest)

}  // namespace slideshow_exit_flow_test

#include "exit_flow_test.moc"

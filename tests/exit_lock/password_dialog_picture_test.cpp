/*
 * Grabs frames of the offscreen kiosk and compares pixels with colours worked out from the
 * widgets' own constants. Tests open the dialog by a double tap, press keys, move virtual time on
 * and call settle before a grab that must show the result. Positions come from the live widgets
 * through inWindow, so they follow the layout. Frames worth looking at pass through
 * FailurePictures::keep, which hands back the image that is then measured.
 */
#include "exit_lock/dialog_route.h"
#include "exit_lock/digit_indicator.h"
#include "exit_lock/password_dialog.h"
#include "settings/exit_code_setting.h"
#include "slides/taviro_typing_page.h"
#include "support/dialog_keys.h"
#include "support/exit_flow_support.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QtTest>

namespace exit_lock_password_dialog_picture_test {

using exit_lock::DigitIndicator;
using exit_lock::PasswordDialogState;
using testing_support::colorNear;
using testing_support::countNear;
using testing_support::OffscreenKiosk;

namespace {

// A spot of the first slide's plain background, away from its text and the dialog.
constexpr QPoint kBackgroundSpot{200, 1600};

// Blends top over an opaque below, channel by channel, by top's alpha. Black at alpha 128 over
// white gives 255 * (1 - 128 / 255) = 127. The result is opaque, as qRgb sets full alpha, so it
// can be compared with a grabbed pixel.
QRgb over(QRgb top, QRgb below) {
  const double a = qAlpha(top) / 255.0;
  const auto mix = [&](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
  return qRgb(mix(qRed(top), qRed(below)), mix(qGreen(top), qGreen(below)), mix(qBlue(top), qBlue(below)));
}

// The widget's rectangle in window coordinates, which the tests use as pixel positions in a grab.
// mapTo requires the widget to be a descendant of the window.
QRect inWindow(QWidget* widget, OffscreenKiosk& kiosk) {
  return QRect(widget->mapTo(&kiosk.window(), QPoint(0, 0)), widget->size());
}

// Leaves the kiosk at ms + 500, so later steps of a test must use times after that: with 1000
// here, the next advance goes to 2000.
PasswordDialogState* openAt(OffscreenKiosk& kiosk, double ms) {
  testing_support::doubleTapBadge(kiosk, ms);
  kiosk.advanceTo(ms + 500);
  testing_support::settle();
  return testing_support::openDialog(kiosk);
}

}  // namespace

// Each test builds its own kiosk, so dialogs, entered digits and wrong-code counts do not carry
// over between tests or rows.
class PasswordDialogPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void barrierDarkensTheCarousel();
  void indicatorShowsCirclesNeverDigits_data();
  void indicatorShowsCirclesNeverDigits();
  void errorLineOnlyAfterAWrongConfirm();
  void waitLineTakesTheErrorLinePlaceInRed();
};

void PasswordDialogPictureTest::barrierDarkensTheCarousel() {
  testing_support::FailurePictures pictures;
  OffscreenKiosk kiosk;
  kiosk.advanceTo(1000);
  const QRgb background = slides::TaviroTypingPageState::kBackground;
  // Makes sure the spot shows the plain background before anything covers it; otherwise the
  // expected dimmed colour would be worked out from the wrong base.
  QVERIFY(colorNear(kiosk.grab().pixel(kBackgroundSpot), background));
  testing_support::doubleTapBadge(kiosk, 1000);
  // The dialog opens, and its fade starts, at the second tap's release.
  const double openedMs = 1000 + testing_support::kDoubleTapDoneAfterMs;
  // Half way through the opening fade the barrier is lighter than when settled.
  kiosk.advanceTo(openedMs + exit_lock::DialogRoute::kTransitionMs / 2);
  const QRgb fading = kiosk.grab().pixel(kBackgroundSpot);
  kiosk.advanceTo(openedMs + exit_lock::DialogRoute::kTransitionMs + 20);
  testing_support::settle();
  const QImage frame = pictures.keep(kiosk.grab(), "dialog-over-carousel");
  // The barrier colour is translucent, so what ends up on screen is its blend with the slide's
  // background.
  const QRgb dimmed = over(exit_lock::DialogRoute::kBarrierColor, background);
  QVERIFY2(
      colorNear(frame.pixel(kBackgroundSpot), dimmed, 4),
      qPrintable(
          QStringLiteral("#%1, expected #%2").arg(frame.pixel(kBackgroundSpot), 8, 16).arg(dimmed, 8, 16)));
  // Blue falls as the barrier darkens, so a clearly higher value half way shows that the fade is
  // gradual and does not jump to its final state.
  QVERIFY(qBlue(fading) > qBlue(dimmed) + 15);
  // The dialog's surface is light, centred in the window.
  PasswordDialogState* dialog = testing_support::openDialog(kiosk);
  const QRect surface = inWindow(dialog, kiosk);
  // The centre of the window is at 540, 960. QRect::center rounds to whole pixels, hence the
  // tolerance of 1.
  QVERIFY(qAbs(surface.center().x() - 540) <= 1 && qAbs(surface.center().y() - 960) <= 1);
  QVERIFY(qGray(frame.pixel(surface.left() + 40, surface.top() + 8)) > 230);
}

// The row of icons grows with the input: two digits show four circles, two of them outlined, while
// six digits show six filled ones.
void PasswordDialogPictureTest::indicatorShowsCirclesNeverDigits_data() {
  QTest::addColumn<QString>("digits");
  QTest::addColumn<int>("filled");
  QTest::addColumn<int>("outlined");
  QTest::newRow("two digits") << "12" << 2 << 2;
  QTest::newRow("six digits") << "123456" << 6 << 0;
}

void PasswordDialogPictureTest::indicatorShowsCirclesNeverDigits() {
  QFETCH(QString, digits);
  QFETCH(int, filled);
  QFETCH(int, outlined);
  testing_support::FailurePictures pictures;
  OffscreenKiosk kiosk;
  PasswordDialogState* dialog = openAt(kiosk, 1000);
  testing_support::pressKeys(dialog, digits);
  kiosk.advanceTo(2000);
  testing_support::settle();
  const QImage frame = pictures.keep(kiosk.grab(), "indicator");
  DigitIndicator* indicator = dialog->digitIndicator();
  QCOMPARE(indicator->iconCount(), filled + outlined);
  const QPoint origin = inWindow(indicator, kiosk).topLeft();
  const QRgb box = DigitIndicator::kBackground;
  // The fill is blended over the box colour first, because the frame holds the composited result.
  const QRgb filledColor = over(DigitIndicator::kFilled, box);
  for (int i = 0; i < filled + outlined; ++i) {
    // iconRect is relative to the indicator, so it is moved by the indicator's place in the
    // window. The ring is sampled near the top of the icon: 2.6 pixels down if the icon is 24
    // high.
    const QRectF icon = indicator->iconRect(i).translated(origin);
    const QRgb centre = frame.pixel(icon.center().toPoint());
    // An outlined circle is hollow; its ring is darker than the box.
    const QRgb ring =
        frame.pixel(QPointF(icon.center().x(), icon.top() + icon.height() * 2.0 / 24.0 + 0.6).toPoint());
    const QString which = QStringLiteral("circle %1").arg(i + 1);
    if (i < filled) {
      QVERIFY2(colorNear(centre, filledColor, 8), qPrintable(which));
    } else {
      QVERIFY2(colorNear(centre, box, 4), qPrintable(which));
      QVERIFY2(qGray(ring) < qGray(box) - 25, qPrintable(which));
    }
  }
  // Beyond the icons the box is plain: nothing else, and no digit, is drawn in it.
  const QRect row = inWindow(indicator, kiosk);
  // The strip measured below lies to the left of the first circle. It starts 12 pixels inside the
  // box, ends 2 before the circle and leaves out 4 at top and bottom; its pixel count must equal
  // its area, so a single stray pixel fails the test.
  const int iconsLeft = int(indicator->iconRect(0).left()) + row.left();
  QCOMPARE(countNear(frame, box, 2,
                     QRect(row.left() + 12, row.top() + 4, iconsLeft - row.left() - 14, row.height() - 8)),
           (iconsLeft - row.left() - 14) * (row.height() - 8));
}

void PasswordDialogPictureTest::errorLineOnlyAfterAWrongConfirm() {
  testing_support::FailurePictures pictures;
  OffscreenKiosk kiosk;
  PasswordDialogState* dialog = openAt(kiosk, 1000);
  const QRgb red = PasswordDialogState::kErrorColor;
  // Counts reddish pixels in the gap between the indicator and the top row of keys. QRect::bottom
  // is the last row inside the rectangle, so the gap starts one below it. The wide tolerance of 40
  // also takes in some of the blended edges of letters.
  const auto redBetweenIndicatorAndKeypad = [&](const QImage& frame) {
    const QRect indicator = inWindow(dialog->digitIndicator(), kiosk);
    const QRect key = inWindow(dialog->key("1"), kiosk);
    return countNear(frame, red, 40,
                     QRect(indicator.left(), indicator.bottom() + 1, indicator.width(),
                           key.top() - indicator.bottom() - 1));
  };
  // Digits alone must not bring up the line; it takes the confirm further down.
  testing_support::pressKeys(dialog, "77");
  kiosk.advanceTo(2000);
  testing_support::settle();
  QCOMPARE(redBetweenIndicatorAndKeypad(kiosk.grab()), 0);

  testing_support::pressKeys(dialog, "k");
  kiosk.advanceTo(2100);
  testing_support::settle();
  const QImage wrong = pictures.keep(kiosk.grab(), "error-line");
  QVERIFY(redBetweenIndicatorAndKeypad(wrong) > 150);
  QCOMPARE(dialog->errorLabel()->text(), PasswordDialogState::kErrorText);

  // Removing a digit changes the input, which hides the error line again.
  testing_support::pressKeys(dialog, "<");
  kiosk.advanceTo(2200);
  testing_support::settle();
  QCOMPARE(redBetweenIndicatorAndKeypad(kiosk.grab()), 0);
}

void PasswordDialogPictureTest::waitLineTakesTheErrorLinePlaceInRed() {
  OffscreenKiosk kiosk({.wrongCodeLimit = 2});
  PasswordDialogState* dialog = openAt(kiosk, 1000);
  const QRgb red = PasswordDialogState::kErrorColor;
  testing_support::FailurePictures pictures;
  // The rows between the indicator and the keypad that hold red text.
  const auto redRows = [&](const QImage& frame) {
    const QRect indicator = inWindow(dialog->digitIndicator(), kiosk);
    const int keypadTop = inWindow(dialog->key("1"), kiosk).top();
    QList<int> rows;
    // Each row is tested as a strip one pixel high, so the list runs from the first to the last
    // row with red text in it.
    for (int y = indicator.bottom() + 1; y < keypadTop; ++y)
      if (countNear(frame, red, 40, QRect(indicator.left(), y, indicator.width(), 1)) > 0) rows << y;
    return rows;
  };
  // The first wrong code stays below the limit of 2 and shows the plain error line, whose rows
  // serve as the reference.
  testing_support::pressKeys(dialog, "1k");
  kiosk.advanceTo(2000);
  testing_support::settle();
  const QList<int> errorRows = redRows(kiosk.grab());

  // The digit 1 is still entered, so another confirm is the second wrong code and starts the wait.
  testing_support::pressKeys(dialog, "k");
  kiosk.advanceTo(2100);
  testing_support::settle();
  const QImage waiting = pictures.keep(kiosk.grab(), "wait-line");
  const QList<int> waitRows = redRows(waiting);
  const QRect indicator = inWindow(dialog->digitIndicator(), kiosk);
  // Holds the first problem found and is reported once at the end. The order of the branches
  // matters: first() and last() may be called only after both lists are known not to be empty.
  QString problem;
  if (!dialog->isWaiting() || dialog->errorLabel()->text() == PasswordDialogState::kErrorText)
    problem = QStringLiteral("no wait line");
  else if (errorRows.isEmpty() || waitRows.isEmpty())
    problem = QStringLiteral("no red line: %1 rows for the error, %2 for the wait")
                  .arg(errorRows.size())
                  .arg(waitRows.size());
  else if (qAbs(waitRows.first() - errorRows.first()) > 1 || qAbs(waitRows.last() - errorRows.last()) > 1)
    problem = QStringLiteral("wait line in rows %1-%2, error line in %3-%4")
                  .arg(waitRows.first())
                  .arg(waitRows.last())
                  .arg(errorRows.first())
                  .arg(errorRows.last());
  else if (countNear(waiting, red, 40,
                     QRect(indicator.left(), waitRows.first(), indicator.width(), int(waitRows.size()))) <=
           150)
    problem = QStringLiteral("too little red for a line of text");
  if (!problem.isEmpty()) QFAIL(qPrintable(problem));
}

KIOSK_TEST_MAIN(PasswordDialogPictureTest)

}  // namespace exit_lock_password_dialog_picture_test

#include "password_dialog_picture_test.moc"

/*
 * Plays taps into widgets at chosen virtual instants and finds the dialog a double tap opens,
 * keeping the clock and the event stamps in step.
 */
#include "support/exit_flow_support.h"

#include "exit_lock/dialog_route.h"

#include <QtTest>

namespace testing_support {

void tapAt(OffscreenKiosk& kiosk, QWidget* widget, double pressMs, double holdMs, QPoint at) {
  kiosk.advanceTo(pressMs);
  stampNextMouseEvent(pressMs);
  QTest::mousePress(widget, Qt::LeftButton, {}, at);
  kiosk.advanceTo(pressMs + holdMs);
  stampNextMouseEvent(pressMs + holdMs);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void doubleTapBadge(OffscreenKiosk& kiosk, double atMs) {
  QWidget* badge = carouselOf(kiosk)->timeDisplay();
  tapAt(kiosk, badge, atMs);
  // The first tap releases after 60 ms, so this press follows that release by 100 ms.
  tapAt(kiosk, badge, atMs + kSecondTapAfterMs);
}

exit_lock::PasswordDialogState* openDialog(OffscreenKiosk& kiosk) {
  for (auto* route : kiosk.window().findChildren<exit_lock::DialogRoute*>()) {
    // A popped route can still be among the window's children, so finding one is not enough.
    if (!route->isPopped() && route->dialogState())
      return static_cast<exit_lock::PasswordDialogState*>(route->dialogState());
  }
  return nullptr;
}

void settle() { QCoreApplication::sendPostedEvents(); }

}  // namespace testing_support

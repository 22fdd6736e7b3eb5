#pragma once

// Helpers for tests of the exit flow: reach the carousel, double-tap its
// clock badge at chosen virtual instants, and press the dialog's keys.

#include "exit_lock/password_dialog.h"
#include "slideshow/slide_show_page.h"
#include "slideshow/time_display.h"
#include "support/test_support.h"

namespace testing_support {

slideshow::SlideShowPageState* carouselOf(OffscreenKiosk& kiosk);

// One tap (press, then release `holdMs` later) at `at` inside `widget`,
// with the virtual clock advanced to each event's instant.
void tapAt(OffscreenKiosk& kiosk, QWidget* widget, double pressMs, double holdMs = 60, QPoint at = {20, 20});
// Two quick taps on the badge, the first pressed at `atMs`.
void doubleTapBadge(OffscreenKiosk& kiosk, double atMs);
// The dialog on screen (its route not yet popped), or nullptr.
exit_lock::PasswordDialogState* openDialog(OffscreenKiosk& kiosk);
// Clicks keys named by characters: digits, '<' for backspace, 'k' for 확인, 'x' for 취소.
void pressKeys(exit_lock::PasswordDialogState* dialog, const QString& keys);
// Delivers posted events (layout requests, deferred deletes) without waiting.
void settle();

}  // namespace testing_support

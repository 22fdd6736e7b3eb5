#pragma once

// Helpers for tests of the exit flow: double-tap the carousel's clock badge
// at chosen virtual instants and find the dialog it opens; the dialog's keys
// come with them.

#include "exit_lock/password_dialog.h"
#include "slideshow/slide_show_page.h"
#include "slideshow/time_display.h"
#include "support/dialog_keys.h"
#include "support/test_support.h"

namespace testing_support {

// How long a tap holds the press.
inline constexpr double kTapHoldMs = 60;
// doubleTapBadge presses the second tap this long after the first.
inline constexpr double kSecondTapAfterMs = 160;
// ... and so releases it, which opens the dialog, this long after the first press.
inline constexpr double kDoubleTapDoneAfterMs = kSecondTapAfterMs + kTapHoldMs;

// One tap (press, then release `holdMs` later) at `at` inside `widget`,
// with the virtual clock advanced to each event's instant and each event
// stamped with it.
void tapAt(OffscreenKiosk& kiosk, QWidget* widget, double pressMs, double holdMs = kTapHoldMs,
           QPoint at = {20, 20});
// Two quick taps on the badge, the first pressed at `atMs`; the virtual clock
// is left at the second release, atMs + kDoubleTapDoneAfterMs.
void doubleTapBadge(OffscreenKiosk& kiosk, double atMs);
// The dialog on screen (its route not yet popped), or nullptr.
exit_lock::PasswordDialogState* openDialog(OffscreenKiosk& kiosk);
// Delivers posted events (layout requests, deferred deletes) without waiting.
void settle();

}  // namespace testing_support

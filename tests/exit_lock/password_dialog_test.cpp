/*
 * Tests the password dialog on its route above a bare host, with DialogHarness supplying virtual
 * time and collecting the result of each closing. Key strings are typed through pressKeys, where
 * digits are themselves, '<' is backspace, 'k' confirm and 'x' cancel. Many tests use the default
 * code hash, which answers within the key press; others pass a FakeExitCodeCheck, whose answer
 * comes when the test gives it. A closed dialog lives on until its closing fade ends, and several
 * tests rely on that to read it or to send it late events.
 */
#include "exit_lock/password_dialog.h"
#include "exit_lock/dialog_route.h"
#include "exit_lock/digit_indicator.h"
#include "settings/exit_code_setting.h"
#include "slides/slide_size.h"
#include "support/dialog_keys.h"
#include "support/recording_event_log.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

namespace exit_lock_password_dialog_test {

using exit_lock::DialogRoute;
using exit_lock::PasswordDialogState;
using testing_support::pressKeys;

namespace {

// A bare host with the dialog's route over it, in virtual time.
struct DialogHarness {
  // Declared before host, so it is destroyed after it; host's services hold a pointer to it.
  ui::VirtualScheduler scheduler;
  // A screen state mounted by nobody: just the services the route and the dialog reach for.
  ui::SurfaceState host;
  // Kept so that open() can show the same dialog again.
  const exit_lock::PasswordDialog description;
  QObject context;
  // One entry for each closing: true for an accepted code, false for cancel or timeout. Empty
  // means that no dialog has closed yet.
  QList<std::optional<bool>> results;
  // The route opened last. The harness never deletes it, and a further open() replaces the pointer
  // while the earlier route may still be fading out.
  DialogRoute* route = nullptr;

  explicit DialogHarness(
      exit_lock::PasswordDialog dialog = exit_lock::PasswordDialog{settings::kDefaultExitCodeHash})
      : description(std::move(dialog)) {
    // The services must be set before open(), because the route and the dialog take the scheduler
    // from the host.
    host.setServices({.scheduler = &scheduler});
    host.resize(slides::kSlideSize);
    host.show();
    // Opens at virtual time 0, so the first dialog times out at exactly 10 000.
    open();
  }
  void open() {
    route = DialogRoute::show(&host, description, &context, [this](std::optional<bool> r) { results << r; });
  }
  // Valid until the closing fade ends, when the route gives up its state; a pointer kept from here
  // must not be used after that.
  PasswordDialogState* dialog() const { return static_cast<PasswordDialogState*>(route->dialogState()); }
  void advanceTo(double ms) { scheduler.advanceTo(ms); }
};

}  // namespace

// Each test builds its own harness, so virtual time starts at 0 in every test and row.
class PasswordDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void keySequences_data();
  void keySequences();
  void keypadHasTwelveCellsWithZeroUnderEight();
  void countdownClosesWithFalseAtTenSecondsWhateverIsTyped();
  void countdownTextCountsDown_data();
  void countdownTextCountsDown();
  void secondOpeningStartsFresh();
  void lateTickAfterCloseClosesNothingElse_data();
  void lateTickAfterCloseClosesNothingElse();
  void barrierTapLeavesDialogOpen();
  void answerOfTheCheckDecides_data();
  void answerOfTheCheckDecides();
  void answerAfterCloseTouchesNothing_data();
  void answerAfterCloseTouchesNothing();
  void waitOfAnEarlierDialogShowsAtOnce();
};

void PasswordDialogTest::keySequences_data() {
  // Keys: digits, '<' backspace, 'k' confirm. The deployed code 9513 is installed.
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("input");
  QTest::addColumn<bool>("error");
  QTest::addColumn<int>("result");  // -1 still open, 1 closed with true
  QTest::newRow("digits append") << "123"
                                 << "123" << false << -1;
  QTest::newRow("backspace removes the last digit") << "12<"
                                                    << "1" << false << -1;
  QTest::newRow("backspace on empty does nothing") << "<<"
                                                   << "" << false << -1;
  QTest::newRow("the code confirms") << "9513k"
                                     << "9513" << false << 1;
  QTest::newRow("wrong code keeps digits and shows error") << "1234k"
                                                           << "1234" << true << -1;
  QTest::newRow("empty confirm is wrong") << "k"
                                          << "" << true << -1;
  QTest::newRow("backspace after wrong code hides error") << "12k<"
                                                          << "1" << false << -1;
  QTest::newRow("digit after wrong code hides error") << "1k2"
                                                      << "12" << false << -1;
  // The error goes away only when the input changes, and there is no digit to remove here.
  QTest::newRow("backspace on empty keeps the error") << "k<"
                                                      << "" << true << -1;
  QTest::newRow("digit after empty error hides it") << "k<7"
                                                    << "7" << false << -1;
  QTest::newRow("ninth digit dropped") << "123456789"
                                       << "12345678" << false << -1;
  // The ninth digit is dropped, so the input stays the same and the error stays with it.
  QTest::newRow("ninth digit keeps the error") << "12345678k9"
                                               << "12345678" << true << -1;
  QTest::newRow("code plus one digit does not match") << "95131k"
                                                      << "95131" << true << -1;
  QTest::newRow("extra digit removed, then it matches") << "95131k<k"
                                                        << "9513" << false << 1;
  // The code is compared digit by digit as text; as a number, a leading zero would make no
  // difference.
  QTest::newRow("a leading zero counts") << "09513k"
                                         << "09513" << true << -1;
  QTest::newRow("the code's prefix does not match") << "951k"
                                                    << "951" << true << -1;
}

void PasswordDialogTest::keySequences() {
  QFETCH(QString, keys);
  QFETCH(QString, input);
  QFETCH(bool, error);
  QFETCH(int, result);
  DialogHarness harness;
  harness.advanceTo(500);
  PasswordDialogState* dialog = harness.dialog();
  // Still at 500, before the first tick, so the countdown plays no part. After an accepted code
  // the dialog has closed, yet its fields can be read below because time does not move on and the
  // fade has not ended.
  pressKeys(dialog, keys);
  QCOMPARE(dialog->input(), input);
  QCOMPARE(dialog->hasError(), error);
  QCOMPARE(dialog->errorLabel()->isVisibleTo(dialog), error);
  QCOMPARE(dialog->digitIndicator()->count(), input.size());
  // The route is checked as well as the results, since a route being popped is what closing means
  // here.
  if (result == -1) {
    QVERIFY(harness.results.isEmpty());
    QVERIFY(!harness.route->isPopped());
  } else {
    QCOMPARE(harness.results, QList<std::optional<bool>>{true});
  }
}

void PasswordDialogTest::keypadHasTwelveCellsWithZeroUnderEight() {
  DialogHarness harness;
  harness.advanceTo(200);
  PasswordDialogState* dialog = harness.dialog();
  for (const QString key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "←"}) {
    QAbstractButton* button = dialog->key(key);
    QVERIFY2(button, qPrintable(key));
    QCOMPARE(button->size(), QSize(48, 48));
  }
  // Maps each key's centre into the dialog, so keys can be compared whatever their parent widget
  // is.
  const auto centreX = [&](const QString& key) {
    return dialog->key(key)->mapTo(dialog, dialog->key(key)->rect().center()).x();
  };
  QCOMPARE(centreX("0"), centreX("8"));
  QCOMPARE(centreX("←"), centreX("7"));
  // Neighbouring keys are 12 apart, so each row is 60 high.
  QCOMPARE(centreX("2") - centreX("1"), 60);
  // 48 for the key plus a gap of 12, as between neighbours in a row.
  QCOMPARE(dialog->key("4")->y() - dialog->key("1")->y(), 60);
}

void PasswordDialogTest::countdownClosesWithFalseAtTenSecondsWhateverIsTyped() {
  DialogHarness harness;
  PasswordDialogState* dialog = harness.dialog();
  // Alternates between removing a digit and confirming, and typing a 1, from 300 to 9400. Each
  // confirm meets an empty input and is wrong, so neither typing nor errors may restart the
  // countdown.
  for (int i = 0, ms = 300; ms < 10000; ++i, ms += 700) {
    harness.advanceTo(ms);
    pressKeys(dialog, i % 2 ? "1" : "<k");
  }
  harness.advanceTo(9999);
  QVERIFY(harness.results.isEmpty());
  QCOMPARE(dialog->secondsLeft(), 1);
  harness.advanceTo(10000);
  QCOMPARE(harness.results, QList<std::optional<bool>>{false});
  // Read just after the timeout, while the closing fade keeps the dialog alive.
  QCOMPARE(dialog->countdownLabel()->text(), QStringLiteral("0초"));
}

// The text changes on whole seconds after the opening, so 999 still shows 10 and 9500, after nine
// ticks, shows 1.
void PasswordDialogTest::countdownTextCountsDown_data() {
  QTest::addColumn<double>("atMs");
  QTest::addColumn<QString>("text");
  QTest::newRow("opening") << 0.0 << "10초";
  QTest::newRow("just before the first tick") << 999.0 << "10초";
  QTest::newRow("first tick") << 1000.0 << "9초";
  QTest::newRow("last second") << 9500.0 << "1초";
}

void PasswordDialogTest::countdownTextCountsDown() {
  QFETCH(double, atMs);
  QFETCH(QString, text);
  DialogHarness harness;
  harness.advanceTo(atMs);
  QCOMPARE(harness.dialog()->countdownLabel()->text(), text);
  QVERIFY(harness.results.isEmpty());
}

void PasswordDialogTest::secondOpeningStartsFresh() {
  DialogHarness harness;
  harness.advanceTo(4200);
  // A wrong confirm first, then cancel, so the closed dialog leaves digits and an error that the
  // next one must not take over.
  pressKeys(harness.dialog(), "123kx");
  QCOMPARE(harness.results, QList<std::optional<bool>>{false});
  harness.advanceTo(4500);
  harness.open();
  PasswordDialogState* dialog = harness.dialog();
  QCOMPARE(dialog->input(), QString());
  QVERIFY(!dialog->hasError());
  QVERIFY(!dialog->errorLabel()->isVisibleTo(dialog));
  QCOMPARE(dialog->countdownLabel()->text(), QStringLiteral("10초"));
  harness.advanceTo(4500 + 9999);
  // Still one result at 14 499. This also shows that the first dialog's countdown, due at 10 000,
  // did not close the second one.
  QCOMPARE(harness.results.size(), 1);
  harness.advanceTo(4500 + 10000);
  QCOMPARE(harness.results, (QList<std::optional<bool>>{false, false}));
}

void PasswordDialogTest::lateTickAfterCloseClosesNothingElse_data() {
  QTest::addColumn<QString>("closingKeys");
  QTest::addColumn<bool>("result");
  QTest::newRow("확인") << "9513k" << true;
  QTest::newRow("취소") << "x" << false;
}

void PasswordDialogTest::lateTickAfterCloseClosesNothingElse() {
  QFETCH(QString, closingKeys);
  QFETCH(bool, result);
  DialogHarness harness;
  // A QPointer, because the route may be deleted once its fade is over, and the last checks have
  // to notice that.
  QPointer<DialogRoute> first = harness.route;
  PasswordDialogState* firstDialog = harness.dialog();
  // Closed just before its final tick, which falls inside the closing fade.
  harness.advanceTo(9950);
  pressKeys(firstDialog, closingKeys);
  QCOMPARE(harness.results, QList<std::optional<bool>>{result});
  harness.open();
  harness.advanceTo(10000);
  // The old dialog still exists at 10 000, 50 ms after closing, so its final tick had something to
  // act on. It must neither add a result nor pop the route opened since.
  QVERIFY(first->dialogState());
  QCOMPARE(harness.results, QList<std::optional<bool>>{result});
  QVERIFY(!harness.route->isPopped());
  // The closing fade ends and the old dialog's state is disposed.
  harness.advanceTo(9950 + DialogRoute::kTransitionMs + 20);
  // Either the route itself is gone or it has let go of its state; both count as disposed.
  QVERIFY(first.isNull() || !first->dialogState());
  QVERIFY(!harness.route->isPopped());
}

void PasswordDialogTest::barrierTapLeavesDialogOpen() {
  DialogHarness harness;
  harness.advanceTo(400);
  // The taps go to the route widget itself, near a corner, near the bottom and at the right edge.
  // Double clicks are sent too, since they arrive as events of their own.
  for (QPoint at : {QPoint(10, 10), QPoint(540, 1800), QPoint(1070, 960)}) {
    QTest::mouseClick(harness.route, Qt::LeftButton, {}, at);
    QTest::mouseDClick(harness.route, Qt::LeftButton, {}, at);
  }
  harness.advanceTo(600);
  QVERIFY(harness.results.isEmpty());
  QVERIFY(!harness.route->isPopped());
  QVERIFY(harness.route->isVisible());
}

void PasswordDialogTest::answerOfTheCheckDecides_data() {
  using Kind = exit_check::ExitCheckReply::Kind;
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("waitMs");
  QTest::addColumn<int>("result");    // -1 still open, 1 closed with true
  QTest::addColumn<QString>("line");  // the error line's text, empty when hidden
  QTest::newRow("accepted") << int(Kind::Accepted) << 0 << 1 << "";
  QTest::newRow("wrong") << int(Kind::Wrong) << 0 << -1 << PasswordDialogState::kErrorText;
  QTest::newRow("wrong, and a wait begins")
      << int(Kind::Wrong) << 30'000 << -1 << "30초 후에 다시 시도하세요.";
  // Waits are rounded up to whole seconds: 2500 ms reads as 3 s.
  QTest::newRow("held back by a wait") << int(Kind::Wait) << 2'500 << -1 << "3초 후에 다시 시도하세요.";
  QTest::newRow("the checker cannot be reached")
      << int(Kind::Failed) << 0 << -1 << PasswordDialogState::kErrorText;
}

void PasswordDialogTest::answerOfTheCheckDecides() {
  QFETCH(int, kind);
  QFETCH(int, waitMs);
  QFETCH(int, result);
  QFETCH(QString, line);
  testing_support::FakeExitCodeCheck check;
  testing_support::RecordingEventLog log;
  DialogHarness harness(exit_lock::PasswordDialog(&check, &log));
  harness.advanceTo(500);
  PasswordDialogState* dialog = harness.dialog();
  // With the fake check nothing is decided by the key press; the question stays in pending until
  // answer() is called.
  pressKeys(dialog, "9513kk");
  // The second confirm came while the first was being checked: nothing more is asked.
  QCOMPARE(check.pending.size(), 1);
  QCOMPARE(check.pending.first().code, QStringLiteral("9513"));
  QVERIFY(dialog->isChecking());
  QVERIFY(!dialog->errorLabel()->isVisibleTo(dialog));
  // The countdown runs on while the answer is awaited.
  harness.advanceTo(2500);
  // Two ticks have passed by 2500, so 8 of the 10 seconds are left.
  QCOMPARE(dialog->secondsLeft(), 8);
  check.answer({exit_check::ExitCheckReply::Kind(kind), 1, waitMs});
  QVERIFY(!dialog->isChecking());
  // The check records the code; the dialog only its opening.
  QCOMPARE(log.kinds(), QList<exit_check::ExitEventKind>{exit_check::ExitEventKind::DialogOpened});
  if (result == 1) {
    QCOMPARE(harness.results, QList<std::optional<bool>>{true});
  } else {
    QVERIFY(harness.results.isEmpty());
    QCOMPARE(dialog->errorLabel()->isVisibleTo(dialog), true);
    QCOMPARE(dialog->errorLabel()->text(), line);
    // During a wait a confirm asks nothing; after it, it asks again.
    pressKeys(dialog, "k");
    // answer() took the first question out of pending, so this counts new ones: none during a
    // wait, one if no wait began.
    QCOMPARE(check.pending.size(), waitMs > 0 ? 0 : 1);
    harness.advanceTo(2500 + waitMs + 1);
    // With a wait of 2500 the second confirm comes at 5001 and asks again. With 30 000 the dialog
    // has timed out and been disposed by then, so its pointer must not be touched.
    if (waitMs > 0 && 2500 + waitMs < 10'000) {
      pressKeys(dialog, "k");
      QCOMPARE(check.pending.size(), 1);
    }
  }
}

void PasswordDialogTest::answerAfterCloseTouchesNothing_data() {
  QTest::addColumn<QString>("keysAfterConfirm");  // "" lets the countdown run out
  QTest::addColumn<int>("recorded");
  QTest::newRow("cancelled") << "x" << int(exit_check::ExitEventKind::DialogCancelled);
  QTest::newRow("timed out") << "" << int(exit_check::ExitEventKind::DialogTimedOut);
}

// The code is confirmed at 9000 and stays unanswered while the dialog is closed, at once by cancel
// or at 10 000 by the countdown.
void PasswordDialogTest::answerAfterCloseTouchesNothing() {
  QFETCH(QString, keysAfterConfirm);
  QFETCH(int, recorded);
  testing_support::FakeExitCodeCheck check;
  testing_support::RecordingEventLog log;
  DialogHarness harness(exit_lock::PasswordDialog(&check, &log));
  harness.advanceTo(9000);
  PasswordDialogState* dialog = harness.dialog();
  pressKeys(dialog, "9513k");
  if (keysAfterConfirm.isEmpty())
    harness.advanceTo(10'000);
  else
    pressKeys(dialog, keysAfterConfirm);
  QCOMPARE(harness.results, QList<std::optional<bool>>{false});
  // Late, while the closing fade plays, and again once the state is gone.
  check.answer({exit_check::ExitCheckReply::Kind::Accepted});
  QCOMPARE(harness.results, QList<std::optional<bool>>{false});
  // The closed dialog still takes key presses during its fade, but a confirm must not start
  // another check.
  pressKeys(dialog, "k");
  QCOMPARE(check.pending.size(), 0);
  // Late enough for the fade to have ended in both rows, whether it began at 9000 or at 10 000.
  harness.advanceTo(11'000 + DialogRoute::kTransitionMs);
  QCOMPARE(harness.results, QList<std::optional<bool>>{false});
  // The accepted answer adds no event: the dialog records its opening and the one way it closed.
  QCOMPARE(log.kinds(), (QList<exit_check::ExitEventKind>{exit_check::ExitEventKind::DialogOpened,
                                                          exit_check::ExitEventKind(recorded)}));
}

void PasswordDialogTest::waitOfAnEarlierDialogShowsAtOnce() {
  testing_support::FakeExitCodeCheck check;
  // Set before the harness opens the dialog, so the wait is already running when it appears. 61
  // 000 ms is shown as 1 minute and 1 second.
  check.waitLeft = 61'000;
  DialogHarness harness(exit_lock::PasswordDialog(&check, nullptr));
  harness.advanceTo(100);
  PasswordDialogState* dialog = harness.dialog();
  QVERIFY(dialog->isWaiting());
  QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("1분 1초 후에 다시 시도하세요."));
  // The right code makes no difference during a wait: the confirm does not even reach the check.
  pressKeys(dialog, "9513k");
  QVERIFY(check.pending.isEmpty());
}

KIOSK_TEST_MAIN(PasswordDialogTest)

}  // namespace exit_lock_password_dialog_test

#include "password_dialog_test.moc"

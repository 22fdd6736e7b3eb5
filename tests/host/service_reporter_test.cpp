/*
 * Checks the reporter on virtual time: the recording notifier stamps each message with the
 * scheduler's clock, and the tests move that clock by hand and compare instants and texts exactly.
 * The reporter learns through a callback whether it is on screen, so a test can hold READY back
 * without a window. Two tests need only a bare scheduler; the other two use an offscreen kiosk,
 * whose window is tied to the reporter by reportSlidesOnScreen.
 */
#include "host/service_reporter.h"
#include "app/report_slides_on_screen.h"
#include "slideshow/slide_show_page.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

namespace host_service_reporter_test {

namespace {

// Records every message with the virtual instant it was sent at.
class RecordingServiceNotifier final : public host::ServiceNotifier {
 public:
  explicit RecordingServiceNotifier(const ui::Scheduler& clock) : _clock(clock) {}
  // The tests write these two fields before they build the reporter, so it makes no difference
  // whether it reads them at construction or at start.
  bool listening = true;
  std::chrono::microseconds watchdog{0};
  QList<std::pair<double, QByteArray>> sent;

  bool isListening() const override { return listening; }
  std::chrono::microseconds watchdogInterval() const override { return watchdog; }
  void notify(const QByteArray& message) override { sent.append({_clock.nowMs(), message}); }

  // Compares whole lines: a message "READY=1\nWATCHDOG=1" counts for both assignments, at the same
  // instant.
  QList<double> instantsOf(const QByteArray& message) const {
    QList<double> instants;
    // One datagram may carry several assignments, one a line.
    for (const auto& [at, text] : sent)
      if (text.split('\n').contains(message)) instants << at;
    return instants;
  }
  // Looks only at the head of the message, so unlike instantsOf it misses an assignment on a later
  // line. An empty head matches every message.
  QList<QByteArray> messagesStartingWith(const QByteArray& head) const {
    QList<QByteArray> messages;
    for (const auto& [at, text] : sent)
      if (text.startsWith(head)) messages << text;
    return messages;
  }

 private:
  const ui::Scheduler& _clock;
};

using Instants = QList<double>;

}  // namespace

class ServiceReporterTest : public QObject {
  Q_OBJECT

 private slots:
  void readyFollowsTheFirstFramePaintedWhileTheWindowIsShown();
  void watchdogPingsAtAQuarterOfTheInterval_data();
  void watchdogPingsAtAQuarterOfTheInterval();
  void statusNamesTheSlideThatRestsOnScreen();
  void nobodyListeningMeansNoMessageAndNoTimer();
};

void ServiceReporterTest::readyFollowsTheFirstFramePaintedWhileTheWindowIsShown() {
  ui::VirtualScheduler scheduler;
  RecordingServiceNotifier notifier(scheduler);
  bool onScreen = false;
  // The flag is captured by reference, so setting it below changes what the reporter sees from
  // then on.
  host::ServiceReporter reporter(scheduler, notifier, [&onScreen] { return onScreen; });
  reporter.start();
  // Frames painted before the window is mapped are not on screen.
  scheduler.advanceTo(400);
  QVERIFY(notifier.sent.isEmpty());
  onScreen = true;
  // Many frames pass in this stretch, so a READY repeated on a later frame would make the count
  // below more than one.
  scheduler.advanceTo(2000);
  const Instants ready = notifier.instantsOf("READY=1");
  QCOMPARE(ready.size(), 1);
  const double frameMs = ui::VirtualScheduler::kFramePeriodMs;
  // The frames up to 400 ran with the window hidden, so the first that counts comes after 400 and
  // at most one frame period later.
  QVERIFY2(ready.first() > 400 && ready.first() <= 400 + frameMs, qPrintable(QString::number(ready.first())));
  // With READY sent and no watchdog set, the reporter must leave nothing registered that would
  // keep waking the scheduler.
  QCOMPARE(scheduler.registeredCount(), 0);
}

void ServiceReporterTest::watchdogPingsAtAQuarterOfTheInterval_data() {
  QTest::addColumn<qint64>("watchdogUsec");
  QTest::addColumn<double>("until");
  QTest::addColumn<Instants>("pings");
  // The first ping goes with READY, after the first frame (at 0).
  QTest::newRow("no watchdog") << qint64(0) << 5000.0 << Instants{};
  // A quarter of 2,000,000 µs is 500 ms. Ending at 1600 takes in the ping at 1500 and stops short
  // of the one at 2000.
  QTest::newRow("2 s") << qint64(2'000'000) << 1600.0 << Instants{0, 500, 1000, 1500};
  QTest::newRow("12 s") << qint64(12'000'000) << 9100.0 << Instants{0, 3000, 6000, 9000};
  // Below 4 ms a quarter of the interval rounds to nothing; a ping every millisecond is the best there is.
  QTest::newRow("3 ms") << qint64(3000) << 3.5 << Instants{0, 1, 2, 3};
}

void ServiceReporterTest::watchdogPingsAtAQuarterOfTheInterval() {
  QFETCH(qint64, watchdogUsec);
  QFETCH(double, until);
  QFETCH(Instants, pings);
  ui::VirtualScheduler scheduler;
  RecordingServiceNotifier notifier(scheduler);
  notifier.watchdog = std::chrono::microseconds(watchdogUsec);
  host::ServiceReporter reporter(scheduler, notifier, [] { return true; });
  reporter.start();
  scheduler.advanceTo(until);
  QCOMPARE(notifier.instantsOf("WATCHDOG=1"), pings);
}

void ServiceReporterTest::statusNamesTheSlideThatRestsOnScreen() {
  testing_support::OffscreenKiosk kiosk;
  RecordingServiceNotifier notifier(kiosk.scheduler());
  host::ServiceReporter reporter(kiosk.scheduler(), notifier, [] { return true; });
  kiosk.advanceTo(100);
  // The slides are tied to the reporter before it starts, and the status for slide 1 must still
  // have been sent exactly once by 200 ms.
  app::reportSlidesOnScreen(kiosk.window(), reporter);
  reporter.start();
  const int movement = slideshow::SlideShowPageState::kMovementMs;
  const int interval = slideshow::SlideShowPageState::kAdvanceIntervalMs;
  // The recorder is never cleared, so `statuses` is the whole history up to `at`, not just what
  // the step adds. All steps share one clock, so `at` has to ascend.
  struct Step {
    double at;
    QList<QByteArray> statuses;
  };
  // Each movement reports its page once it has run its course, not when it
  // starts; the wrap from the last slide reports only the first one.
  const QList<Step> steps{
      {200, {"STATUS=Showing slide 1 of 4"}},
      {interval + movement - 1.0, {"STATUS=Showing slide 1 of 4"}},
      {interval + movement, {"STATUS=Showing slide 1 of 4", "STATUS=Showing slide 2 of 4"}},
      {4 * interval + movement,
       {"STATUS=Showing slide 1 of 4", "STATUS=Showing slide 2 of 4", "STATUS=Showing slide 3 of 4",
        "STATUS=Showing slide 4 of 4", "STATUS=Showing slide 1 of 4"}},
  };
  for (const Step& step : steps) {
    kiosk.advanceTo(step.at);
    QCOMPARE(notifier.messagesStartingWith("STATUS="), step.statuses);
  }
}

void ServiceReporterTest::nobodyListeningMeansNoMessageAndNoTimer() {
  testing_support::OffscreenKiosk kiosk;
  RecordingServiceNotifier notifier(kiosk.scheduler());
  notifier.listening = false;
  notifier.watchdog = std::chrono::seconds(2);
  host::ServiceReporter reporter(kiosk.scheduler(), notifier, [] { return true; });
  kiosk.advanceTo(100);
  // The kiosk has registrations of its own, so the count is taken as a baseline and the reporter
  // must add nothing to it.
  const int registered = kiosk.scheduler().registeredCount();
  app::reportSlidesOnScreen(kiosk.window(), reporter);
  reporter.start();
  QCOMPARE(kiosk.scheduler().registeredCount(), registered);
  // At 2 s the watchdog would call for a ping every 500 ms, and slides change in this time too, so
  // a message let through would be recorded.
  kiosk.advanceTo(25000);
  QCOMPARE(notifier.messagesStartingWith(""), QList<QByteArray>{});
}

KIOSK_TEST_MAIN(ServiceReporterTest)

}  // namespace host_service_reporter_test

#include "service_reporter_test.moc"

#include "app/closed_wait.h"

#include "host/cec_panel_power.h"
#include "host/opening_hours_watch.h"
#include "host/process_command_runner.h"
#include "host/seat_presses.h"
#include "host/service_reporter.h"
#include "host/systemd_service_notifier.h"
#include "settings/kiosk_config.h"
#include "settings/problem_lines.h"
#include "time/qt_scheduler.h"

#include <QCoreApplication>

#include <algorithm>

namespace app {

namespace {

// The output is the console's now: the session blanks it.
struct NoPanel final : host::PanelPower {
  void setPanelOn(bool) override {}
};

}  // namespace

int runClosedWait(const KioskCommand& command, int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::optional<settings::KioskConfig> config =
      settings::loadReportingProblems(command.configPath, kKioskProgram, {});
  if (!config) return kConfigErrorStatus;

  ui::QtScheduler scheduler;
  host::SystemdServiceNotifier notifier;
  // No window: the pings start at once, as READY=1 came with the kiosk's first frame.
  host::ServiceReporter reporter(scheduler, notifier, [] { return false; });
  NoPanel console;
  // The TV's power is this wait's: Standby at its first look, on as it ends
  // for the opening or a press, so that the TV warms up while cage starts.
  host::ProcessCommandRunner runner;
  host::CecPanelPower panel(console, runner);
  ui::TimerHandle wakeBeforeOpening;
  // Looked at again each minute, so that a clock set by hand moves it too.
  const auto armWake = [&scheduler, &wakeBeforeOpening](const QDateTime& opening) {
    wakeBeforeOpening.cancel();
    if (!opening.isValid()) return;
    const qint64 wait = scheduler.currentLocalDateTime().msecsTo(opening) - kWakeBeforeOpeningMs;
    if (wait <= 0) return QCoreApplication::exit(0);
    wakeBeforeOpening =
        scheduler.startDelay(qApp, int(std::min<qint64>(wait, 3600'000)), [] { QCoreApplication::exit(0); });
  };
  host::OpeningHoursWatch* watchSeen = nullptr;
  host::OpeningHoursWatch watch(scheduler, config->hours, panel,
                                {.openChanged =
                                     [](bool open, const QDateTime&) {
                                       if (open) QCoreApplication::exit(0);
                                     },
                                 .closedStatus =
                                     [&reporter, &armWake, &watchSeen](const QString& status) {
                                       if (status.isEmpty()) return;
                                       reporter.showStatus(status.toUtf8());
                                       if (watchSeen) armWake(watchSeen->until());
                                     }});
  watchSeen = &watch;
  const settings::OpeningState now =
      settings::openingStateAt(config->hours, scheduler.currentLocalDateTime());
  if (config->hours.alwaysOpen() || now.open ||
      (now.until.isValid() && scheduler.currentLocalDateTime().msecsTo(now.until) <= kWakeBeforeOpeningMs))
    return 0;
  host::SeatPresses presses;
  QObject::connect(&presses, &host::SeatPresses::pressed, [] { QCoreApplication::exit(kTouchedStatus); });
  // Without the seat only the opening time ends the wait; said once.
  if (!presses.open())
    settings::printLine(
        stderr,
        QStringLiteral("%1: %2; only the opening time lights the panel").arg(kKioskProgram, presses.error()));
  reporter.startWatchdogOnly();
  watch.start();
  const int status = QCoreApplication::exec();
  if (status == 0 || status == kTouchedStatus) panel.setPanelOn(true);
  return status;
}

}  // namespace app

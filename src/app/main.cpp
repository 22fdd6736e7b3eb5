// The kiosk's entry point: without arguments it runs the kiosk (see
// kiosk_command_line.h for the rest). Its environment: XDG_CONFIG_HOME, which
// may hold the deployer's settings file unless --config names one, and the
// service manager's NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID.

#include "app/closed_wait.h"
#include "app/kiosk_command_line.h"
#include "app/kiosk_startup.h"
#include "app/kiosk_window.h"
#include "app/report_slides_on_screen.h"
#include "app/shop_hours.h"
#include "app/taviro_kiosk_app.h"
#include "exit_check/journal_event_log.h"
#include "exit_check/rate_limited_event_log.h"
#include "host/cursor_hider.h"
#include "host/log_prefix.h"
#include "host/qt_display_info.h"
#include "host/qt_process_exit.h"
#include "host/qt_window_controller.h"
#include "host/qt_window_size_service.h"
#include "host/screen_awake.h"
#include "host/service_reporter.h"
#include "host/session_bus.h"
#include "host/socket_exit_code_check.h"
#include "host/systemd_service_notifier.h"
#include "host/termination_signals.h"
#include "kiosk_version.h"
#include "paint/theme.h"
#include "settings/kiosk_config.h"
#include "settings/problem_lines.h"
#include "slides/contact_texts.h"
#include "time/paint_flush.h"
#include "time/qt_scheduler.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
  host::installLogPrefix("taviro-kiosk");
  // Parsed before QApplication exists: --help, --version and --check-config need no display.
  const app::KioskCommand command = app::parseKioskCommandLine(app::commandLineArguments(argc, argv));
  if (command.action == app::KioskCommand::Action::Exit) return app::finishCommand(command);
  if (command.action == app::KioskCommand::Action::CheckConfig ||
      command.action == app::KioskCommand::Action::PrintRotation)
    return app::runConfigCheck(command, argc, argv);
  if (command.action == app::KioskCommand::Action::WaitWhileClosed)
    return app::runClosedWait(command, argc, argv);
  // The kiosk sets its output's scale itself ([display] scale); Qt's global
  // factor would multiply it.
  qunsetenv("QT_SCALE_FACTOR");
  host::declineSessionBus();
  QApplication application(argc, argv);
  // A malformed settings file stops the kiosk before any window opens; the
  // contact texts' width check needs the application's fonts, so it comes here.
  const std::optional<settings::KioskConfig> config =
      settings::loadReportingProblems(command.configPath, app::kKioskProgram, slides::contactLineTooWide);
  if (!config) return app::kConfigErrorStatus;

  // The journal tells which build runs: after an upgrade, the new one.
  qInfo("version %s starts", KIOSK_VERSION);
  QApplication::setApplicationName(QStringLiteral("taviro-kiosk"));
  QApplication::setApplicationDisplayName(app::TaviroKioskApp::kTitle);
  QApplication::setFont(ui::appFont(14));
  // SIGTERM, SIGINT and SIGHUP stop the event loop with status 128 + signal.
  const host::TerminationSignals terminationSignals;

  ui::QtScheduler scheduler;
  scheduler.setFramePainter(ui::flushPendingPaints);

  exit_check::JournalEventLog journal("taviro-kiosk");
  exit_check::RateLimitedEventLog events(journal, [&scheduler] { return scheduler.nowMs(); });
  std::unique_ptr<host::SocketExitCodeCheck> exitCodeCheck;
  if (!command.exitCheckSocket.isEmpty())
    exitCodeCheck = std::make_unique<host::SocketExitCodeCheck>(command.exitCheckSocket, scheduler, &events);
  const app::TaviroKioskApp root(*config, exitCodeCheck.get(), &events);

  app::KioskWindow window;
  window.fitToOutput(config->scale);
  host::QtWindowSizeService windowSize(&window);
  host::QtProcessExit processExit;
  const ui::SurfaceServices services{
      .scheduler = &scheduler, .windowSize = &windowSize, .processExit = &processExit};
  host::SystemdServiceNotifier notifier;
  host::ServiceReporter reporter(scheduler, notifier, window);
  host::CursorHider cursor(scheduler, config->cursor);
  cursor.start();
  host::keepScreenAwake();

  const app::ShopHours* hoursSeen = nullptr;
  app::ShopHours hours(
      scheduler, config->hours, reporter,
      [&window, &root, &services, &reporter, &scheduler, &hoursSeen,
       leave = command.leaveWhenClosed](bool lit) {
        // The session powers the output off once the kiosk and its compositor
        // are gone; close to opening the kiosk stays, black, to be on time.
        const QDateTime until = hoursSeen ? hoursSeen->watch().until() : QDateTime();
        if (!lit && leave &&
            (!until.isValid() || scheduler.currentLocalDateTime().msecsTo(until) > app::kStayBeforeOpeningMs))
          return QApplication::exit(app::kClosedStatus);
        if (!lit) return window.removeRoot();
        window.installRoot(root, services);
        app::reportSlidesOnScreen(window, reporter);
      },
      // The kiosk that leaves while closed leaves the TV to the wait, which
      // knows when the night ends; the kiosk would put it to sleep again.
      !command.leaveWhenClosed);
  hoursSeen = &hours;

  host::QtWindowController controller(&window);
  host::QtDisplayInfo displays;
  app::startKiosk(
      controller, displays, [&window, &root, &services, &reporter, &hours, &scheduler, &command, &config] {
        // Started while closed, the first frame is black: no slide flashes up
        // before the panel goes dark.
        if (command.litByTouch ||
            settings::openingStateAt(config->hours, scheduler.currentLocalDateTime()).open) {
          window.installRoot(root, services);
          app::reportSlidesOnScreen(window, reporter);
        }
        reporter.start();
        // After the first frame, which tells the service manager the kiosk is up.
        scheduler.addPostFrameCallback(&hours, [&hours, lit = command.litByTouch] { hours.start(lit); });
      });

  const int status = QApplication::exec();
  return status;
}

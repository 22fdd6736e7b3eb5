#pragma once

// Tells the service manager what a supervisor needs to know: READY=1 once the
// first frame is on screen, WATCHDOG=1 from the UI event loop at a quarter of
// the watchdog interval (a frozen loop stops the pings), and STATUS= naming
// the slide on screen. Where nobody listens it sends nothing and schedules
// nothing.

#include "host/service_notifier.h"
#include "time/scheduler.h"

#include <QObject>

#include <functional>

class QWidget;

namespace host {

class ServiceReporter final : public QObject {
  Q_OBJECT
 public:
  // `windowOnScreen` tells whether the window system shows the kiosk window,
  // so that the first frame painted after that is the first one on screen.
  ServiceReporter(ui::Scheduler& scheduler, ServiceNotifier& notifier, std::function<bool()> windowOnScreen,
                  QObject* parent = nullptr);
  // The same, for a top-level widget.
  ServiceReporter(ui::Scheduler& scheduler, ServiceNotifier& notifier, const QWidget& window,
                  QObject* parent = nullptr);

  void start();
  // The pings alone, for a process without a window (READY=1 came earlier,
  // from the kiosk's first frame).
  void startWatchdogOnly();
  // Names the slide on screen in the status, once for each change.
  void showSlide(int page, int pageCount);
  // Any other status line (the shop closed), once for each change.
  void showStatus(const QByteArray& status);

  static QByteArray slideStatus(int page, int pageCount);
  // A slow or busy box may be this many pings late less one before the
  // service manager takes the kiosk for hung.
  static constexpr int kPingsPerWatchdogInterval = 4;
  static int watchdogPeriodMs(std::chrono::microseconds interval);

 private:
  void _awaitFirstFrameOnScreen();
  bool _startPings();

  ui::Scheduler& _scheduler;
  ServiceNotifier& _notifier;
  std::function<bool()> _windowOnScreen;
  QByteArray _status;
  bool _watched = false;
};

}  // namespace host

#include "host/service_reporter.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>

namespace host {

namespace {
const QByteArray kReady = QByteArrayLiteral("READY=1");
const QByteArray kAlive = QByteArrayLiteral("WATCHDOG=1");
}  // namespace

ServiceReporter::ServiceReporter(ui::Scheduler& scheduler, ServiceNotifier& notifier,
                                 std::function<bool()> windowOnScreen, QObject* parent)
    : QObject(parent),
      _scheduler(scheduler),
      _notifier(notifier),
      _windowOnScreen(std::move(windowOnScreen)) {}

ServiceReporter::ServiceReporter(ui::Scheduler& scheduler, ServiceNotifier& notifier, const QWidget& window,
                                 QObject* parent)
    : ServiceReporter(
          scheduler, notifier,
          [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); }, parent) {}

QByteArray ServiceReporter::slideStatus(int page, int pageCount) {
  return QStringLiteral("Showing slide %1 of %2").arg(page + 1).arg(pageCount).toUtf8();
}

int ServiceReporter::watchdogPeriodMs(std::chrono::microseconds interval) {
  return int(std::clamp<qint64>(interval.count() / (1000 * kPingsPerWatchdogInterval), 1, INT_MAX));
}

void ServiceReporter::start() {
  if (!_notifier.isListening()) return;
  _startPings();
  _awaitFirstFrameOnScreen();
}

void ServiceReporter::startWatchdogOnly() {
  if (!_notifier.isListening()) return;
  if (_startPings()) _notifier.notify(kAlive);
}

bool ServiceReporter::_startPings() {
  const auto interval = _notifier.watchdogInterval();
  _watched = interval.count() > 0;
  if (_watched)
    _scheduler.startPeriodic(this, watchdogPeriodMs(interval), [this] { _notifier.notify(kAlive); });
  return _watched;
}

// Frames may be painted before the window is mapped; only one painted while
// the window system shows it counts as the first frame on screen.
void ServiceReporter::_awaitFirstFrameOnScreen() {
  _scheduler.addPostFrameCallback(this, [this] {
    // The service manager starts timing the watchdog at READY; a ping with
    // it gives a slow box the whole interval before its first timer ping.
    if (_windowOnScreen())
      _notifier.notify(_watched ? kReady + '\n' + kAlive : kReady);
    else
      _awaitFirstFrameOnScreen();
  });
}

void ServiceReporter::showSlide(int page, int pageCount) { showStatus(slideStatus(page, pageCount)); }

void ServiceReporter::showStatus(const QByteArray& status) {
  if (status == _status) return;
  _status = status;
  if (_notifier.isListening()) _notifier.notify("STATUS=" + status);
}

}  // namespace host

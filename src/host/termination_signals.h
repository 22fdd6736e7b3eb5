#pragma once

// While it lives, SIGTERM, SIGINT and SIGHUP end the kiosk's event loop with
// exit status 128 + the signal's number, the shell's convention, so that a
// supervisor never mistakes a stop for the exit code's status 0.

#include <QObject>

class QSocketNotifier;

namespace host {

class TerminationSignals final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kExitStatusBase = 128;

  // Needs the application object; only one may exist at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 private:
  void _onSignalPending();

  QSocketNotifier* _notifier = nullptr;
};

}  // namespace host

#pragma once

// The exit events' log for tests: keeps every event, and each as the text
// and fields the journal would get, so a test can look for the digits in
// all of it.

#include "exit_check/event_log.h"
#include "exit_check/exit_code_check.h"

#include <QList>

namespace testing_support {

class RecordingEventLog final : public exit_check::EventLog {
 public:
  QList<exit_check::ExitEvent> events;

  void record(const exit_check::ExitEvent& event) override { events << event; }
  QList<exit_check::ExitEventKind> kinds() const {
    QList<exit_check::ExitEventKind> list;
    for (const auto& event : events) list << event.kind;
    return list;
  }
  // MESSAGE and every structured field of every line.
  QByteArray everything() const {
    QByteArray all;
    for (const auto& event : events)
      all +=
          exit_check::eventMessage(event).toUtf8() + '\n' + exit_check::eventFields(event).join('\n') + '\n';
    return all;
  }
};

// An exit-code check whose answers the test gives, when it likes.
class FakeExitCodeCheck final : public exit_check::ExitCodeCheck {
 public:
  struct Pending {
    QString code;
    QPointer<QObject> context;
    Done done;
  };
  QList<Pending> pending;
  double waitLeft = 0;

  void check(const QString& code, double, QObject* context, Done done) override {
    pending.append({code, context, std::move(done)});
  }
  double waitLeftMs(double) const override { return waitLeft; }
  // Answers the oldest check, as the socket check does: not once its context is gone.
  void answer(const exit_check::ExitCheckReply& reply) {
    const Pending first = pending.takeFirst();
    if (first.context) first.done(reply);
  }
};

}  // namespace testing_support

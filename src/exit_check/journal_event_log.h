#pragma once

// Sends each exit event to the journal with sd_journal_send, its structured
// fields beside the message, under the program's SYSLOG_IDENTIFIER. Where no
// journal listens (a kiosk started by hand, a test), the message goes to
// standard error instead, so it is never silently lost.

#include "exit_check/event_log.h"

namespace exit_check {

class JournalEventLog final : public EventLog {
 public:
  explicit JournalEventLog(QByteArray identifier) : _identifier(std::move(identifier)) {}
  void record(const ExitEvent& event) override;

 private:
  QByteArray _identifier;
};

}  // namespace exit_check

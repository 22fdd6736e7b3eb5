#pragma once

// When the shop is open, one entry per weekday ([hours] monday … sunday of
// the settings file): open all day, closed all day, or one span of the 24-hour
// clock; a span whose end is not after its start runs past midnight into the
// next day and belongs to the day it starts on. A weekday not given is open
// all day, so that a file without [hours] keeps the panel lit around the clock.

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace settings {

struct DayHours {
  enum class Kind { AllDay, Closed, Span };
  Kind kind = Kind::AllDay;
  // For a span: minutes after midnight, open in 0 … 1439, close in 1 … 1440
  // (24:00); close ≤ open runs past midnight.
  int openMinute = 0;
  int closeMinute = 0;

  friend bool operator==(const DayHours&, const DayHours&) = default;
};

struct OpeningHours {
  // Monday first, as QDate::dayOfWeek() counts from 1.
  std::array<DayHours, 7> days{};

  bool alwaysOpen() const;
  friend bool operator==(const OpeningHours&, const OpeningHours&) = default;
};

// The settings file's key for each weekday, Monday first.
inline constexpr std::array<const char*, 7> kWeekdayKeys{"monday", "tuesday",  "wednesday", "thursday",
                                                         "friday", "saturday", "sunday"};

// `value` of one weekday's key: "open", "closed" or "HH:MM-HH:MM"; the
// problem in words, or an empty string.
QString dayHoursProblem(const QString& key, const QString& value, DayHours* hours);

struct OpeningState {
  bool open = true;
  // When the state next changes, in the zone of the instant asked about;
  // invalid when it never does (open or closed every day around the clock).
  QDateTime until;
};

// Whether the shop is open at `now` and until when. The spans are local
// times in `now`'s zone on each calendar day, so that a change of daylight
// saving time moves them with the wall clock (a night span that crosses the
// change is an hour shorter or longer).
OpeningState openingStateAt(const OpeningHours& hours, const QDateTime& now);

}  // namespace settings

/*
 * Parses a weekday's opening hours and works out whether the shop is open at a given instant and
 * when that changes. dayHoursProblem() fills one DayHours from its text; openingStateAt() lays the
 * week out as dated intervals around the instant and takes the first one that has not ended.
 * Minutes after midnight become real times only in localAt(), so changes of the clock are dealt
 * with there.
 */
#include "settings/opening_hours.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace settings {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

struct Interval {
  QDateTime start;
  QDateTime end;
};

// A local time on `date` in the clock `now` is read in. A time that the
// change to summer time skips is moved on by the gap (Qt's rule).
QDateTime localAt(const QDateTime& now, const QDate& date, int minute) {
  // Minutes past 1439 carry into the next day: 1800 gives the following day at 06:00, and 1440
  // (24:00) gives its 00:00.
  const QDate day = date.addDays(minute / kMinutesPerDay);
  const QTime time(minute % kMinutesPerDay / 60, minute % 60);
  if (now.timeSpec() == Qt::TimeZone) return QDateTime(day, time, now.timeZone());
  return QDateTime(day, time, now.timeSpec());
}

// The shop's open intervals from the day before `now` to a week and a day
// after it, in order, touching or overlapping ones merged.
std::vector<Interval> openIntervalsAround(const OpeningHours& hours, const QDateTime& now) {
  std::vector<Interval> intervals;
  // Yesterday is included because its night span may still be running. The days ahead reach past
  // the same weekday next week, so a shop open only on Mondays finds its next opening on a Monday
  // evening.
  for (int offset = -1; offset <= 8; ++offset) {
    const QDate date = now.date().addDays(offset);
    const DayHours& day = hours.days[size_t(date.dayOfWeek() - 1)];
    if (day.kind == DayHours::Kind::Closed) continue;
    const int open = day.kind == DayHours::Kind::AllDay ? 0 : day.openMinute;
    int close = day.kind == DayHours::Kind::AllDay ? kMinutesPerDay : day.closeMinute;
    // 22:00-06:00 is stored as 1320 and 360; the close becomes 1800, which is after the open.
    if (close <= open) close += kMinutesPerDay;
    const Interval next{localAt(now, date, open), localAt(now, date, close)};
    // Monday open all day ends at Tuesday 00:00, just where an all-day Tuesday starts; merging
    // them keeps midnight from being reported as a closing time. The later end wins, as a long
    // night span may outlast the next day's.
    if (!intervals.empty() && next.start <= intervals.back().end)
      intervals.back().end = std::max(intervals.back().end, next.end);
    else
      intervals.push_back(next);
  }
  return intervals;
}

}  // namespace

bool OpeningHours::alwaysOpen() const {
  return std::all_of(days.begin(), days.end(),
                     [](const DayHours& day) { return day.kind == DayHours::Kind::AllDay; });
}

QString dayHoursProblem(const QString& key, const QString& value, DayHours* hours) {
  if (value == QStringLiteral("open")) {
    *hours = {DayHours::Kind::AllDay};
    return {};
  }
  if (value == QStringLiteral("closed")) {
    *hours = {DayHours::Kind::Closed};
    return {};
  }
  const QString rule =
      QStringLiteral(
          "[hours] %1 must be open, closed or a span such as 07:00-22:00 (24-hour clock, two "
          "digits each; an end before the start runs past midnight)")
          .arg(key);
  static const QRegularExpression span(QStringLiteral("^([0-9]{2}):([0-9]{2})-([0-9]{2}):([0-9]{2})$"));
  const QRegularExpressionMatch match = span.match(value);
  // `hours` is written only on success, so a refused value leaves it as it was.
  if (!match.hasMatch()) return rule + QStringLiteral(", not \"%1\"").arg(value.left(20));
  const int openHour = match.captured(1).toInt(), openMinute = match.captured(2).toInt();
  const int closeHour = match.captured(3).toInt(), closeMinute = match.captured(4).toInt();
  // 24:00 is accepted as an end only; 24:30 and a start at 24:00 are refused.
  const bool closeIsMidnight = closeHour == 24 && closeMinute == 0;
  if (openHour > 23 || openMinute > 59 || closeMinute > 59 || (closeHour > 23 && !closeIsMidnight))
    return rule + QStringLiteral(", not \"%1\": no such time of day").arg(value);
  // 07:00-22:00 gives 420 and 1320. For 00:00-24:00 the remainder below turns 1440 into 0, equal
  // to the start, so it is refused in favour of "open".
  const int open = openHour * 60 + openMinute;
  const int close = closeHour * 60 + closeMinute;
  // Equal ends could mean open around the clock or not at all.
  if (open == close % kMinutesPerDay)
    return QStringLiteral("[hours] %1 = %2 opens and closes at the same time: write open (all day) or closed")
        .arg(key, value);
  *hours = {DayHours::Kind::Span, open, close};
  return {};
}

OpeningState openingStateAt(const OpeningHours& hours, const QDateTime& now) {
  if (hours.alwaysOpen()) return {true, {}};
  const std::vector<Interval> intervals = openIntervalsAround(hours, now);
  for (const Interval& interval : intervals) {
    // The end is exclusive: at exactly 22:00 a shop with 07:00-22:00 is closed.
    if (interval.start <= now && now < interval.end) return {true, interval.end};
    if (now < interval.start) return {false, interval.start};
  }
  // Reached when every weekday is closed, so there is no next change to name.
  return {false, {}};
}

}  // namespace settings

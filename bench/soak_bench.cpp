// A week in the life of the kiosk, in virtual time: the whole application
// at 60 frames a second, with the exit dialog opened and cancelled every ten
// minutes and a wrong code entered every hour, delivering posted events as
// the event loop would. Prints resident memory, scheduler registrations and
// live objects as it goes, and whether they stayed flat after the first hour;
// a kiosk that runs for months must level off.
//
//   soak_bench [--days D] [--hours H] [--paint-every N]
//
// --paint-every N paints one frame in N (default 1: every frame, as on
// screen). Every frame still runs its animation ticks and timers; a skipped
// paint leaves its damage to the next painted frame, which then paints the
// union, so nothing is lost but the time spent rasterising.

#include "app/kiosk_command_line.h"
#include "paint/theme.h"
#include "settings/problem_lines.h"
#include "slides/contact_texts.h"
#include "support/exit_flow_support.h"
#include "time/paint_flush.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kFrameMs = ui::VirtualScheduler::kFramePeriodMs;
constexpr double kHourMs = 3.6e6;
constexpr double kDialogEveryMs = 10 * 60'000.0;
// The dialog stays open this long before 취소, well inside its countdown.
constexpr double kDialogOpenForMs = 3000;
constexpr char kWrongCode[] = "1234";
// Sampled this often; the first hour is where the caches fill.
constexpr double kReportEveryMs = kHourMs / 6;

// A "Key:   123 kB" line of a /proc file, in KiB; -1 where the file or line is missing.
long procKiB(const char* file, const QByteArray& key) {
  QFile status(QString::fromLatin1(file));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toLong();
  return -1;
}

long residentKiB() { return procKiB("/proc/self/status", "VmRSS:"); }
// The live meter's figure: resident memory with shared pages split among their sharers.
long proportionalKiB() { return procKiB("/proc/self/smaps_rollup", "Pss:"); }

struct Sample {
  double hour;
  long rssKiB;
  long pssKiB;
  int registrations;
  int liveObjects;
};

Sample sample(testing_support::OffscreenKiosk& kiosk) {
  const int objects =
      int(kiosk.window().findChildren<QObject*>().size() + QApplication::topLevelWidgets().size());
  return {kiosk.scheduler().nowMs() / kHourMs, residentKiB(), proportionalKiB(),
          kiosk.scheduler().registeredCount(), objects};
}

double argValue(int argc, char** argv, const char* name, double fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (qstrcmp(argv[i], name) == 0) return atof(argv[i + 1]);
  return fallback;
}

class Soak {
 public:
  Soak(int paintEvery, const settings::KioskConfig& settings)
      : _kiosk(settings), _paintEvery(std::max(1, paintEvery)) {}

  // Runs frame by frame up to `endMs`, painting one frame in `_paintEvery`.
  void runTo(double endMs) {
    for (double t = _kiosk.scheduler().nowMs() + kFrameMs; t <= endMs; t += kFrameMs) {
      _kiosk.advanceTo(t);
      // What the product's event loop delivers besides the paint (polish,
      // layout, child events, deferred deletes); left undelivered they would
      // pile up like a leak. Delivering everything would paint as well.
      if (++_frames % _paintEvery == 0) {
        ui::flushPendingPaints();
        QCoreApplication::sendPostedEvents();
      } else {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    _kiosk.advanceTo(endMs);
  }

  // Opens the dialog at `atMs`, enters a wrong code if asked, and cancels it.
  void dialogAt(double atMs, bool wrongCode) {
    runTo(atMs);
    testing_support::doubleTapBadge(_kiosk, atMs);
    runTo(atMs + kDialogOpenForMs);
    exit_lock::PasswordDialogState* dialog = testing_support::openDialog(_kiosk);
    if (!dialog) {
      std::fprintf(stderr, "no dialog at %.0f ms\n", atMs);
      std::exit(1);
    }
    if (wrongCode) {
      testing_support::pressKeys(dialog, QString(kWrongCode) + "k");
      ++_wrongCodes;
    }
    testing_support::pressKeys(dialog, "x");
    ++_dialogs;
  }

  testing_support::OffscreenKiosk& kiosk() { return _kiosk; }
  int dialogs() const { return _dialogs; }
  int wrongCodes() const { return _wrongCodes; }

 private:
  testing_support::OffscreenKiosk _kiosk;
  int _paintEvery;
  qint64 _frames = 0;
  int _dialogs = 0;
  int _wrongCodes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setFont(ui::appFont(14));
  const double hours = argValue(argc, argv, "--hours", 24 * argValue(argc, argv, "--days", 7));
  const int paintEvery = int(argValue(argc, argv, "--paint-every", 1));

  // The deployer's settings, loaded as the kiosk loads them.
  const std::optional<settings::KioskConfig> settings =
      settings::loadReportingProblems(settings::kioskConfigPath(), "soak_bench", slides::contactLineTooWide);
  if (!settings) return app::kConfigErrorStatus;
  Soak soak(paintEvery, *settings);
  QElapsedTimer wall;
  wall.start();
  std::printf("%.1f virtual hours, painting one frame in %d\n", hours, paintEvery);
  std::printf("virtual h  RSS (KiB)  PSS (KiB)  registrations  live objects  dialogs  wrong codes  wall s\n");
  QList<Sample> samples{sample(soak.kiosk())};
  const auto print = [&](const Sample& s) {
    std::printf("%9.2f  %9ld  %9ld  %13d  %12d  %7d  %11d  %6.1f\n", s.hour, s.rssKiB, s.pssKiB,
                s.registrations, s.liveObjects, soak.dialogs(), soak.wrongCodes(),
                double(wall.elapsed()) / 1000.0);
    std::fflush(stdout);
  };
  print(samples.first());

  const double endMs = hours * kHourMs;
  double nextReport = kReportEveryMs;
  double firstHourWallS = 0;
  // Dialogs a little after each ten-minute mark, so that none opens at the same instant as an advance.
  for (double at = 1234; at < endMs; at += kDialogEveryMs) {
    const bool onTheHour = int((at - 1234) / kDialogEveryMs) % 6 == 0;
    while (nextReport <= at && nextReport <= endMs) {
      soak.runTo(nextReport);
      samples << sample(soak.kiosk());
      print(samples.last());
      if (nextReport == kHourMs) firstHourWallS = double(wall.elapsed()) / 1000.0;
      nextReport += kReportEveryMs;
    }
    soak.dialogAt(at, onTheHour);
  }
  while (nextReport <= endMs) {
    soak.runTo(nextReport);
    samples << sample(soak.kiosk());
    print(samples.last());
    nextReport += kReportEveryMs;
  }

  // Flat: nothing after the first hour exceeds the first hour's figure by more than noise.
  const auto afterFirstHour = [&](auto field) {
    Sample atHour{};
    int maxAfter = 0;
    for (const Sample& s : samples) {
      if (std::abs(s.hour - 1.0) < 1e-9) atHour = s;
      if (s.hour > 1.0) {
        maxAfter = std::max(maxAfter, field(s));
      }
    }
    return std::pair{field(atHour), maxAfter};
  };
  const auto [regsAtHour, regsMax] = afterFirstHour([](const Sample& s) { return s.registrations; });
  const auto [objectsAtHour, objectsMax] = afterFirstHour([](const Sample& s) { return s.liveObjects; });
  const auto [rssAtHour, rssMax] = afterFirstHour([](const Sample& s) { return int(s.rssKiB); });
  const auto [pssAtHour, pssMax] = afterFirstHour([](const Sample& s) { return int(s.pssKiB); });
  // Glyph and pixmap caches and the allocator's arenas move by a few hundred KiB.
  constexpr int kRssNoiseKiB = 2048;
  const bool flat =
      regsMax <= regsAtHour && objectsMax <= objectsAtHour && rssMax <= rssAtHour + kRssNoiseKiB;
  std::printf(
      "after the first hour: registrations %d -> max %d, live objects %d -> max %d, RSS %d -> max %d KiB, "
      "PSS %d -> max %d KiB\n",
      regsAtHour, regsMax, objectsAtHour, objectsMax, rssAtHour, rssMax, pssAtHour, pssMax);
  std::printf("first virtual hour took %.1f s of wall time; the whole run %.1f s\n", firstHourWallS,
              double(wall.elapsed()) / 1000.0);
  std::printf("%s\n", hours <= 1.0 ? "too short to judge" : flat ? "FLAT after the first hour" : "NOT FLAT");
  return hours <= 1.0 || flat ? 0 : 1;
}

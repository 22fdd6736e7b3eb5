// The long input storm: at least a million random input events over at least
// a day of virtual time through the whole kiosk, the kiosk's invariants
// checked throughout (see the suite's storm test for the short one).
//
//   input_storm_bench [--events N] [--hours H] [--seed S]
//
// Prints events per second of wall time and the invariants' figures; exits 1
// at the first broken invariant. The kiosk runs on the default settings, not
// the deployer's file: the storm types the default exit code and models no
// wrong-code limit.

#include "paint/theme.h"
#include "support/input_storm.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

double argValue(int argc, char** argv, const char* name, double fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (qstrcmp(argv[i], name) == 0) return atof(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setFont(ui::appFont(14));
  const auto events = qint64(argValue(argc, argv, "--events", 1e6));
  const double hours = argValue(argc, argv, "--hours", 24);
  const auto seed = quint32(argValue(argc, argv, "--seed", 1));

  testing_support::InputStorm storm(seed);
  QElapsedTimer wall;
  wall.start();
  std::printf("seed %u: %lld events over %.1f virtual hours\n", seed, static_cast<long long>(events), hours);
  std::printf("  events  virtual h  kiosks  dialogs  wrong codes  exits  max regs  max objects  events/s\n");
  bool ok = true;
  // In slices, so that a long run shows its progress.
  constexpr int kSlices = 20;
  for (int slice = 0; slice < kSlices && ok; ++slice) {
    ok = storm.run(events / kSlices, hours * 3.6e6 / kSlices);
    const auto& f = storm.figures();
    std::printf("%8lld  %9.2f  %6d  %7d  %11d  %5d  %8d  %11d  %8.0f\n", static_cast<long long>(f.events),
                f.virtualMs / 3.6e6, f.kiosks, f.dialogsOpened, f.wrongConfirms, f.exits, f.maxRegistrations,
                f.maxLiveObjects, double(f.events) / (double(wall.elapsed()) / 1000.0));
    std::fflush(stdout);
  }
  const auto& f = storm.figures();
  std::printf("%lld events, %d page moves, at most %d dialog routes at once, %.1f s of wall time\n",
              static_cast<long long>(f.events), f.pageMoves, f.maxRoutes, double(wall.elapsed()) / 1000.0);
  if (!ok) std::printf("BROKEN: %s\n", qPrintable(storm.violation()));
  return ok ? 0 : 1;
}

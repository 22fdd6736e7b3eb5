// Memory over a long run: the whole kiosk for an hour of virtual time at 60
// frames a second, painting what each frame changes and delivering posted
// events as the event loop would. Prints the resident set size every ten
// virtual minutes; a kiosk that runs for months must level off.

#include "app/virtual_kiosk.h"
#include "ui/paint_flush.h"
#include "ui/theme.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

long residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setFont(ui::appFont(14));
  const int minutes = argc > 1 ? std::max(10, atoi(argv[1])) : 60;

  app::VirtualKiosk kiosk;
  std::printf("virtual minute  RSS (KiB)\n");
  std::printf("%14d  %ld\n", 0, residentKiB());
  for (int minute = 1; minute <= minutes; ++minute) {
    const double end = minute * 60000.0;
    for (double t = kiosk.scheduler().nowMs() + kFrameMs; t <= end; t += kFrameMs) {
      kiosk.advanceTo(t);
      ui::flushPendingPaints();
      // The rest of what the product's event loop delivers (polish, layout,
      // child events); left undelivered they would pile up like a leak.
      QCoreApplication::processEvents();
    }
    if (minute % 10 == 0) std::printf("%14d  %ld\n", minute, residentKiB());
    std::fflush(stdout);
  }
  return 0;
}

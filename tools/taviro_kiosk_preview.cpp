// Renders the kiosk window offscreen in virtual time and writes PNGs: one
// frame at an instant after start, or a contact sheet of several instants.
// It draws exactly what the kiosk draws, through the same code and from the
// same settings file (or the one given with --config).

#include "app/kiosk_command_line.h"
#include "app/kiosk_config.h"
#include "app/log_prefix.h"
#include "app/virtual_kiosk.h"
#include "ui/paint/theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("taviro-kiosk-preview");

int fail(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(kProgram), qPrintable(message));
  return 2;
}

QImage contactSheet(app::VirtualKiosk& kiosk, const QList<int>& instants, double scale) {
  const QSize cell = (QSizeF(app::VirtualKiosk::kWindowSize) * scale).toSize();
  const int labelHeight = 28;
  QImage sheet(cell.width() * int(instants.size()), cell.height() + labelHeight, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setFont(ui::appFont(18));
  for (int i = 0; i < instants.size(); ++i) {
    kiosk.advanceTo(instants[i]);
    const QRect target(i * cell.width(), labelHeight, cell.width(), cell.height());
    painter.drawImage(target, kiosk.grab());
    painter.setPen(Qt::black);
    painter.drawText(QRect(target.left(), 0, target.width(), labelHeight), Qt::AlignCenter,
                     QStringLiteral("%1 ms").arg(instants[i]));
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless told otherwise: the preview never needs a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::installLogPrefix("taviro-kiosk-preview");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("taviro-kiosk-preview"));
  QApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));
  QApplication::setFont(ui::appFont(14));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Renders the kiosk window at instants after start (virtual time) into PNG files."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  QCommandLineOption at(QStringLiteral("at"), QStringLiteral("Milliseconds after start (default 0)."),
                        QStringLiteral("ms"), QStringLiteral("0"));
  QCommandLineOption sheet(
      QStringLiteral("sheet"),
      QStringLiteral("A contact sheet of several instants instead, e.g. 2500,7500,12500."),
      QStringLiteral("ms,ms,..."));
  QCommandLineOption scale(QStringLiteral("scale"),
                           QStringLiteral("Scale of each sheet cell (default 0.25)."),
                           QStringLiteral("factor"), QStringLiteral("0.25"));
  QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG file to write."),
                         QStringLiteral("file"));
  QCommandLineOption config(
      QStringLiteral("config"),
      QStringLiteral("The settings file to draw with (default: the one the kiosk would read, %1 or %2 "
                     "under $XDG_CONFIG_HOME when that exists).")
          .arg(app::kSystemConfigPath, app::kUserConfigRelativePath),
      QStringLiteral("file"));
  parser.addOptions({at, sheet, scale, out, config});
  // parse() rather than process(): its own complaints would miss the log prefix.
  if (!parser.parse(QCoreApplication::arguments())) return fail(parser.errorText());
  if (parser.isSet(version)) parser.showVersion();
  if (parser.isSet(help)) parser.showHelp(0);

  if (!parser.isSet(out)) return fail(QStringLiteral("--out FILE is required"));
  // A file named on the command line must be there; the kiosk's own default
  // location may be empty, which means the defaults, as for the kiosk.
  const QString configPath = parser.isSet(config) ? parser.value(config) : app::kioskConfigPath();
  if (parser.isSet(config) && !QFileInfo::exists(configPath))
    return fail(QStringLiteral("%1: no such file").arg(configPath));
  const std::optional<app::KioskConfig> settings = app::loadReportingProblems(configPath, kProgram);
  if (!settings) return app::kConfigErrorStatus;
  app::VirtualKiosk kiosk(*settings);
  QImage image;
  if (parser.isSet(sheet)) {
    QList<int> instants;
    for (const QString& part : parser.value(sheet).split(',', Qt::SkipEmptyParts)) {
      bool ok = false;
      const int ms = part.trimmed().toInt(&ok);
      if (!ok || ms < 0) return fail(QStringLiteral("--sheet takes milliseconds, got \"%1\"").arg(part));
      instants << ms;
    }
    if (instants.isEmpty()) return fail(QStringLiteral("--sheet needs at least one instant"));
    std::sort(instants.begin(), instants.end());
    bool ok = false;
    const double factor = parser.value(scale).toDouble(&ok);
    if (!ok || factor <= 0 || factor > 1) return fail(QStringLiteral("--scale takes a factor in (0, 1]"));
    image = contactSheet(kiosk, instants, factor);
  } else {
    bool ok = false;
    const int ms = parser.value(at).toInt(&ok);
    if (!ok || ms < 0) return fail(QStringLiteral("--at takes a non-negative number of milliseconds"));
    kiosk.advanceTo(ms);
    image = kiosk.grab();
  }
  if (!image.save(parser.value(out), "PNG"))
    return fail(QStringLiteral("cannot write %1").arg(parser.value(out)));
  return 0;
}

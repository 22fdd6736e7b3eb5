// Renders the kiosk window offscreen in virtual time and writes PNGs: one
// frame at an instant after start, or a contact sheet of several instants.
// It draws exactly what the kiosk draws, through the same code and from the
// same settings file (or the one given with --config).

#include "app/kiosk_command_line.h"
#include "app/virtual_kiosk.h"
#include "host/log_prefix.h"
#include "settings/kiosk_config.h"
#include "settings/problem_lines.h"
#include "slides/contact_texts.h"
#include "ui/paint/theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString kProgram = QStringLiteral("taviro-kiosk-preview");

int fail(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(kProgram), qPrintable(message));
  return 2;
}

// The kiosk window as it stands, or what a given output shows of it.
using Grab = std::function<QImage()>;

QImage contactSheet(app::VirtualKiosk& kiosk, const Grab& grab, QSize frame, const QList<int>& instants,
                    double scale) {
  const QSize cell = (QSizeF(frame) * scale).toSize();
  const int labelHeight = 28;
  QImage sheet(cell.width() * int(instants.size()), cell.height() + labelHeight, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setFont(ui::appFont(18));
  for (int i = 0; i < instants.size(); ++i) {
    kiosk.advanceTo(instants[i]);
    const QRect target(i * cell.width(), labelHeight, cell.width(), cell.height());
    painter.drawImage(target, grab());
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
  host::installLogPrefix("taviro-kiosk-preview");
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
          .arg(settings::kSystemConfigPath, settings::kUserConfigRelativePath),
      QStringLiteral("file"));
  QCommandLineOption screen(
      QStringLiteral("screen"),
      QStringLiteral("Draw what an output of WxH pixels shows, the window fitted to it as the kiosk fits "
                     "it (default: the window alone, 1080x1920)."),
      QStringLiteral("WxH"));
  QCommandLineOption rotate(QStringLiteral("rotate"),
                            QStringLiteral("With --screen: the panel turned 0, 90, 180 or 270 degrees "
                                           "clockwise (default: the settings file's [display] rotate)."),
                            QStringLiteral("degrees"));
  parser.addOptions({at, sheet, scale, out, config, screen, rotate});
  // parse() rather than process(): its own complaints would miss the log prefix.
  if (!parser.parse(QCoreApplication::arguments())) return fail(parser.errorText());
  if (parser.isSet(version)) parser.showVersion();
  if (parser.isSet(help)) parser.showHelp(0);

  if (!parser.isSet(out)) return fail(QStringLiteral("--out FILE is required"));
  // A file named on the command line must be there; the kiosk's own default
  // location may be empty, which means the defaults, as for the kiosk.
  const QString configPath = parser.isSet(config) ? parser.value(config) : settings::kioskConfigPath();
  if (parser.isSet(config) && !QFileInfo::exists(configPath))
    return fail(QStringLiteral("%1: no such file").arg(configPath));
  const std::optional<settings::KioskConfig> settings =
      settings::loadReportingProblems(configPath, kProgram, slides::contactLineTooWide);
  if (!settings) return app::kConfigErrorStatus;
  app::VirtualKiosk kiosk(*settings);
  Grab grab = [&kiosk] { return kiosk.grab(); };
  QSize frame = app::VirtualKiosk::kWindowSize;
  if (parser.isSet(rotate) && !parser.isSet(screen)) return fail(QStringLiteral("--rotate needs --screen"));
  if (parser.isSet(screen)) {
    static const QRegularExpression size(QStringLiteral("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$"));
    const QRegularExpressionMatch match = size.match(parser.value(screen));
    if (!match.hasMatch()) return fail(QStringLiteral("--screen takes WxH in pixels, e.g. 1920x1080"));
    frame = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    int rotation = settings->rotation;
    if (parser.isSet(rotate)) {
      const QString value = parser.value(rotate);
      if (!std::any_of(std::begin(settings::kRotations), std::end(settings::kRotations),
                       [&value](int degrees) { return value == QString::number(degrees); }))
        return fail(QStringLiteral("--rotate takes 0, 90, 180 or 270"));
      rotation = value.toInt();
    }
    grab = [&kiosk, frame, rotation, scale = settings->scale] {
      return kiosk.grabOutput(frame, rotation, scale);
    };
  }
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
    image = contactSheet(kiosk, grab, frame, instants, factor);
  } else {
    bool ok = false;
    const int ms = parser.value(at).toInt(&ok);
    if (!ok || ms < 0) return fail(QStringLiteral("--at takes a non-negative number of milliseconds"));
    kiosk.advanceTo(ms);
    image = grab();
  }
  if (!image.save(parser.value(out), "PNG"))
    return fail(QStringLiteral("cannot write %1").arg(parser.value(out)));
  return 0;
}

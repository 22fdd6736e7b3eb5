// Renders the kiosk window offscreen in virtual time and writes a picture in
// the format its name asks for (PNG without a suffix): one frame at an
// instant after start, or a contact sheet of several instants.
// It draws exactly what the kiosk draws, through the same code and from the
// same settings file (or the one given with --config).

#include "app/kiosk_command_line.h"
#include "app/taviro_kiosk_app.h"
#include "app/virtual_kiosk.h"
#include "app/windowless_runtime_dir.h"
#include "exit_lock/dialog_route.h"
#include "exit_lock/keypad_key.h"
#include "exit_lock/password_dialog.h"
#include "host/log_prefix.h"
#include "kiosk_version.h"
#include "paint/theme.h"
#include "settings/kiosk_config.h"
#include "settings/problem_lines.h"
#include "slides/contact_texts.h"
#include "slides/slide_table.h"
#include "slideshow/slide_show_page.h"
#include "slideshow/time_display.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>

namespace {

const QString kProgram = QStringLiteral("taviro-kiosk-preview");

// Returns the exit status as well as printing, so that main() can report and leave in one
// statement.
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
  // drawImage() below shrinks a full-size grab into its cell; without this hint pixels would be
  // dropped and small text would turn ragged.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setFont(ui::appFont(18));
  for (int i = 0; i < instants.size(); ++i) {
    // Advance before grab(), which takes the window as it stands at the moment of the call.
    kiosk.advanceTo(instants[i]);
    const QRect target(i * cell.width(), labelHeight, cell.width(), cell.height());
    painter.drawImage(target, grab());
    painter.setPen(Qt::black);
    painter.drawText(QRect(target.left(), 0, target.width(), labelHeight), Qt::AlignCenter,
                     QStringLiteral("%1 ms").arg(instants[i]));
  }
  return sheet;
}

// --describe: what the shell tests and the live meter need to know of the
// kiosk, taken from its code and from the window it lays out, so that none of
// them keeps a copy that could drift from it.

QString rgbText(QRgb rgb) { return QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0')); }

QString pointText(QPointF point) {
  return QStringLiteral("%1 %2").arg(qRound(point.x())).arg(qRound(point.y()));
}

QString rectText(const QRect& rect) {
  return QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A widget's place in the design's logical coordinates.
QRect inDesign(const QWidget* widget, const QWidget* design) {
  return QRect(widget->mapTo(design, QPoint(0, 0)), widget->size());
}

// Presses and releases the left button at the middle of `widget`, on the
// virtual clock, each event stamped with its instant as a window system would.
void tap(app::VirtualKiosk& kiosk, QWidget* widget, double pressMs, double releaseMs) {
  const QPointF at = QRectF(widget->rect()).center();
  for (const auto& [type, ms, buttons] : {std::tuple{QEvent::MouseButtonPress, pressMs, Qt::LeftButton},
                                          std::tuple{QEvent::MouseButtonRelease, releaseMs, Qt::NoButton}}) {
    kiosk.advanceTo(ms);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(quint64(ms));
    QCoreApplication::sendEvent(widget, &event);
  }
}

exit_lock::PasswordDialogState* openDialog(app::KioskWindow& window) {
  for (auto* route : window.findChildren<exit_lock::DialogRoute*>())
    if (!route->isPopped() && route->dialogState())
      return static_cast<exit_lock::PasswordDialogState*>(route->dialogState());
  return nullptr;
}

// The dialog's controls where the describe names them, in the design's coordinates.
QList<std::pair<QString, QRect>> dialogControls(exit_lock::PasswordDialogState* dialog,
                                                const QWidget* design) {
  QList<std::pair<QString, QRect>> controls;
  for (const QStringList& row : exit_lock::PasswordDialogState::kKeypadRows)
    for (const QString& key : row) {
      if (key.isEmpty()) continue;
      const QString name = key == exit_lock::KeypadKey::kBackspace ? QStringLiteral("backspace") : key;
      controls.append({QStringLiteral("key_") + name, inDesign(dialog->key(key), design)});
    }
  controls.append({QStringLiteral("confirm"), inDesign(dialog->confirmButton(), design)});
  controls.append({QStringLiteral("cancel"), inDesign(dialog->cancelButton(), design)});
  return controls;
}

int describe() {
  QStringList lines;
  const QSize window = app::VirtualKiosk::kWindowSize;
  lines << QStringLiteral("window=%1 %2").arg(window.width()).arg(window.height());

  QStringList names, backgrounds;
  for (const slides::Slide& slide : slides::kSlides) {
    names << QString::fromLatin1(slide.name);
    backgrounds << rgbText(slide.background);
  }
  lines << QStringLiteral("slide_count=%1").arg(names.size())
        << QStringLiteral("slide_interval_ms=%1").arg(slideshow::SlideShowPageState::kAdvanceIntervalMs)
        << QStringLiteral("slide_movement_ms=%1").arg(slideshow::SlideShowPageState::kMovementMs)
        << QStringLiteral("slide_names=") + names.join(' ')
        << QStringLiteral("slide_backgrounds=") + backgrounds.join(' ');

  // The rest is read off the kiosk's own window, on its defaults: a double
  // tap on the badge opens the dialog, and a wrong code shows the error line,
  // which moves the keypad and the buttons down.
  app::VirtualKiosk kiosk;
  kiosk.advanceTo(0);
  auto* root = static_cast<app::TaviroKioskAppState*>(kiosk.window().root());
  const QWidget* design = root;
  auto* carouselState = static_cast<slideshow::SlideShowPageState*>(root->home());
  QWidget* badge = carouselState->timeDisplay();
  // The badge keeps its bottom-right corner and its height while its width
  // follows the digits: the middle of the square at its right end is on it
  // whatever time it shows.
  const QRectF badgeRect = inDesign(badge, design);
  lines << QStringLiteral("badge=") +
               pointText({badgeRect.right() - badgeRect.height() / 2, badgeRect.center().y()});
  lines << QStringLiteral("barrier_argb=%1").arg(exit_lock::DialogRoute::kBarrierColor, 8, 16, QChar('0'));

  // Two short taps, the second well inside the badge's double-tap timeout.
  constexpr double kFirstTapMs = 1000, kHoldMs = 60;
  constexpr double kSecondTapMs =
      kFirstTapMs + kHoldMs + slideshow::TimeDisplayState::kDoubleTapTimeoutMs / 2.0;
  tap(kiosk, badge, kFirstTapMs, kFirstTapMs + kHoldMs);
  tap(kiosk, badge, kSecondTapMs, kSecondTapMs + kHoldMs);
  const auto settle = [&kiosk](double ms) {
    kiosk.advanceTo(ms);
    QCoreApplication::sendPostedEvents();
  };
  settle(kSecondTapMs + kHoldMs + exit_lock::DialogRoute::kTransitionMs + 100);
  exit_lock::PasswordDialogState* dialog = openDialog(kiosk.window());
  if (!dialog) return fail(QStringLiteral("--describe: a double tap on the badge opened no dialog"));
  const QList<std::pair<QString, QRect>> plain = dialogControls(dialog, design);
  const QRect plainKeypad = inDesign(dialog->key(QStringLiteral("1"))->parentWidget(), design);
  dialog->key(QStringLiteral("1"))->click();
  dialog->confirmButton()->click();
  settle(kiosk.scheduler().nowMs() + 100);
  if (!dialog->errorLabel()->isVisible())
    return fail(QStringLiteral("--describe: a wrong code showed no error line"));
  const QList<std::pair<QString, QRect>> withError = dialogControls(dialog, design);
  const QRect errorKeypad = inDesign(dialog->key(QStringLiteral("1"))->parentWidget(), design);

  // A point of each control that it covers with and without the error line,
  // so that a click there needs no knowledge of which one shows.
  for (int i = 0; i < plain.size(); ++i) {
    const QRect both = plain[i].second.intersected(withError[i].second);
    if (both.isEmpty())
      return fail(QStringLiteral("--describe: %1 moves off its own place").arg(plain[i].first));
    lines << plain[i].first + QLatin1Char('=') + pointText(QRectF(both).center());
  }
  // Where the keys may show, in either layout, and their colour.
  lines << QStringLiteral("keypad=") + rectText(plainKeypad.united(errorKeypad))
        << QStringLiteral("key_background=") + rgbText(exit_lock::KeypadKey::kBackground);

  std::printf("%s\n", qPrintable(lines.join('\n')));
  return 0;
}

// The suffixes Qt's image writers take, lower case, as a name spells them.
QStringList writableSuffixes() {
  QStringList suffixes;
  for (const QByteArray& format : QImageWriter::supportedImageFormats())
    suffixes << QString::fromLatin1(format).toLower();
  suffixes.removeDuplicates();
  return suffixes;
}

// The format a picture's name asks for, or nothing for a suffix no writer takes.
std::optional<QByteArray> formatFor(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix.isEmpty()) return QByteArrayLiteral("png");
  if (!writableSuffixes().contains(suffix)) return std::nullopt;
  return suffix.toLatin1();
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless told otherwise: the preview never needs a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  host::installLogPrefix("taviro-kiosk-preview");
  const app::WindowlessRuntimeDir runtimeDir;
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("taviro-kiosk-preview"));
  QApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));
  QApplication::setFont(ui::appFont(14));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Renders the kiosk window at instants after start (virtual time) into a picture."));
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
  QCommandLineOption out(QStringLiteral("out"),
                         QStringLiteral("The picture to write, in the format its suffix names (%1); PNG "
                                        "without a suffix.")
                             .arg(writableSuffixes().join(", ")),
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
  QCommandLineOption describeOption(
      QStringLiteral("describe"),
      QStringLiteral("Instead of a picture, print facts of the kiosk's design for scripts, one key=value "
                     "line each: the window's size; the slides' count, interval and movement (ms), names "
                     "and backgrounds (RRGGBB); the dialog barrier's colour (AARRGGBB); points (x y, in "
                     "the window's logical pixels) on the clock badge, each keypad key, 확인 and 취소, "
                     "which hold whether or not the error line shows; the keypad's area (x y w h) and its "
                     "keys' colour. Settings files play no part."));
  parser.addOptions({at, sheet, scale, out, config, screen, rotate, describeOption});
  // parse() rather than process(): its own complaints would miss the log prefix.
  if (!parser.parse(QCoreApplication::arguments())) return fail(parser.errorText());
  // Printed and returned rather than showVersion() and showHelp(), which
  // exit() past the runtime folder's removal.
  if (parser.isSet(version)) {
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                qPrintable(QCoreApplication::applicationVersion()));
    return 0;
  }
  if (parser.isSet(help)) {
    std::printf("%s", qPrintable(parser.helpText()));
    return 0;
  }
  if (parser.isSet(describeOption)) return describe();

  if (!parser.isSet(out)) return fail(QStringLiteral("--out FILE is required"));
  const QString outPath = parser.value(out);
  const std::optional<QByteArray> format = formatFor(outPath);
  if (!format)
    return fail(QStringLiteral("--out %1: cannot write .%2 pictures; name a file ending in one of %3")
                    .arg(outPath, QFileInfo(outPath).suffix(), writableSuffixes().join(", ")));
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
  QImageWriter writer(outPath, *format);
  if (!writer.write(image))
    return fail(QStringLiteral("cannot write %1 (%2)").arg(outPath, writer.errorString()));
  return 0;
}

/*
 * Turns a change of the asked state into runs of cec-ctl. For each adapter _prepare reads its
 * report, claims an address if there is none and hands back the physical address, or nothing when
 * the adapter is to be skipped; setPanelOn then sends the messages through _send. The result of
 * every run passes through _ran, whose _noProgramSaid flag also ends the loop over the adapters.
 */
#include "host/cec_panel_power.h"

#include <QDir>
#include <QRegularExpression>

namespace host {

namespace {

// The broadcast address: Active Source is meant for every device on the bus.
constexpr const char* kBroadcast = "15";
constexpr const char* kTv = "0";
// Bit n of the reported mask stands for logical address n: the TV's address 0 is bit 0, while a
// playback device at address 4 shows as 0x0010.
constexpr uint kTvMask = 1U << 0;
constexpr const char* kNoPhysicalAddress = "f.f.f.f";

QString firstLine(const QByteArray& text) {
  const QString line = QString::fromUtf8(text).trimmed().section('\n', 0, 0).trimmed();
  return line.isEmpty() ? QStringLiteral("no message") : line;
}

// cec-ctl's adapter report: "\tLogical Address Mask       : 0x0000".
std::optional<QString> reported(const QByteArray& report, const char* field) {
  // The field name goes into the pattern unescaped, so it must hold no regex characters. Anchored
  // to a line's start, the pattern captures the first word after the colon, here "0x0000".
  const QRegularExpression pattern(QStringLiteral("^\\s*%1\\s*:\\s*(\\S+)").arg(QLatin1String(field)),
                                   QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(report));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

}  // namespace

CecPanelPower::CecPanelPower(PanelPower& panel, CommandRunner& runner, Adapters adapters)
    : _panel(panel), _runner(runner), _adapters(std::move(adapters)) {}

QStringList CecPanelPower::devCecAdapters() {
  QStringList devices;
  // Device nodes are neither regular files nor directories; without QDir::System they would not be
  // listed.
  for (const QString& name : QDir(QStringLiteral("/dev")).entryList({QStringLiteral("cec*")}, QDir::System))
    devices << QStringLiteral("/dev/") + name;
  return devices;
}

void CecPanelPower::setPanelOn(bool on) {
  _panel.setPanelOn(on);
  if (_sent == on) return;
  // Stored before anything is sent, so a command that fails is not tried again until the asked
  // state flips.
  _sent = on;
  const QStringList devices = _adapters();
  if (devices.isEmpty()) {
    if (!_noAdapterSaid) qInfo("no HDMI-CEC adapter (/dev/cec*): a TV is powered by its signal alone");
    _noAdapterSaid = true;
    return;
  }
  for (const QString& device : devices) {
    // May have been set by the adapter before or by an earlier change; every further run would
    // fail the same way.
    if (_noProgramSaid) return;
    const std::optional<QString> physical = _prepare(device);
    if (!physical) continue;
    if (!on) {
      _send(device, QStringLiteral("Standby"), {QStringLiteral("--to"), kTv, QStringLiteral("--standby")});
      continue;
    }
    if (!_send(device, QStringLiteral("Image View On"),
               {QStringLiteral("--to"), kTv, QStringLiteral("--image-view-on")}))
      continue;
    // Without a physical address (no hot-plug signal) the TV cannot switch
    // to this input; Image View On alone still wakes it.
    if (!physical->isEmpty())
      _send(device, QStringLiteral("Active Source"),
            {QStringLiteral("--to"), kBroadcast, QStringLiteral("--active-source"),
             QStringLiteral("phys-addr=") + *physical});
  }
}

std::optional<QString> CecPanelPower::_prepare(const QString& device) {
  const CommandResult report = _runner.run(kProgram, {QStringLiteral("-d"), device});
  if (!_ran(report, device, QStringLiteral("the adapter's report"))) return std::nullopt;
  const std::optional<QString> mask = reported(report.output, "Logical Address Mask");
  bool parsed = false;
  // Base 16 accepts the 0x prefix. A missing or unreadable mask leaves parsed false, so the
  // adapter is neither left out nor claimed, but used as it is.
  const uint claimed = mask ? mask->toUInt(&parsed, 16) : 0;
  // An adapter that is the TV itself (an HDMI input) is not the kiosk's.
  if (parsed && (claimed & kTvMask)) return std::nullopt;
  if (mask && claimed == 0 && parsed &&
      !_ran(_runner.run(kProgram, {QStringLiteral("-d"), device, QStringLiteral("--playback")}), device,
            QStringLiteral("a logical address as a playback device")))
    return std::nullopt;
  // Claiming a logical address leaves the physical one as it was.
  const QString physical = reported(report.output, "Physical Address").value_or(QString());
  // A report without the field and one with f.f.f.f both end as an empty string, the one value
  // setPanelOn tests before Active Source.
  return physical == QLatin1String(kNoPhysicalAddress) ? QString() : physical;
}

bool CecPanelPower::_send(const QString& device, const QString& what, const QStringList& message) {
  return _ran(
      _runner.run(kProgram, QStringList{QStringLiteral("-d"), device, QStringLiteral("-s")} + message),
      device, what);
}

bool CecPanelPower::_ran(const CommandResult& result, const QString& device, const QString& what) {
  // Has to come before the exit code, which is -1 by default for a program that never ran.
  if (!result.started) {
    if (!_noProgramSaid) qInfo("%s (v4l-utils) is not installed: the TV on HDMI-CEC is left alone", kProgram);
    _noProgramSaid = true;
    return false;
  }
  if (result.exitCode == 0) return true;
  qWarning("HDMI-CEC on %s: %s failed (cec-ctl status %d): %s", qPrintable(device), qPrintable(what),
           result.exitCode, qPrintable(firstLine(result.error.isEmpty() ? result.output : result.error)));
  return false;
}

}  // namespace host

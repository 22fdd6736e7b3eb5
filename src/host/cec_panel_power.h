#pragma once

// PanelPower that also switches a TV through HDMI-CEC, for TVs that ignore a
// lost signal and stay lit: off sends Standby to the TV (logical address 0),
// on sends Image View On and then Active Source with the adapter's physical
// address, on every adapter under /dev/cec*, through the kernel's CEC
// framework and its own tool, cec-ctl (v4l-utils). The wrapped panel is
// always told first, so that a TV that does not answer still loses its
// signal.
//
// CEC goes out only when the asked state changes, not at each of the hours'
// minutes: a TV does not wake by itself as an X server's DPMS does, and a
// technician who turned it on with its remote at night keeps it on. An
// adapter without a logical address is claimed as a playback device once; one
// that has an address (someone else's configuration) is used as it is, and
// one that holds the TV's own address (an HDMI input) is left out. No
// adapter, or no cec-ctl, is said once per run; a failed command is one line.

#include "host/command_runner.h"
#include "host/panel_power.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace host {

class CecPanelPower final : public PanelPower {
 public:
  static constexpr const char* kProgram = "cec-ctl";
  // The CEC devices present now, sorted; asked at each change, so that an
  // adapter that appeared after the start counts.
  using Adapters = std::function<QStringList()>;

  CecPanelPower(PanelPower& panel, CommandRunner& runner, Adapters adapters = devCecAdapters);
  void setPanelOn(bool on) override;

  static QStringList devCecAdapters();

 private:
  // Claims a logical address where there is none; returns the adapter's
  // physical address ("1.0.0.0"), empty when it has none, nullopt when the
  // adapter cannot be used.
  std::optional<QString> _prepare(const QString& device);
  bool _send(const QString& device, const QString& what, const QStringList& message);
  // Logs a failed command once per call; false when cec-ctl is missing.
  bool _ran(const CommandResult& result, const QString& device, const QString& what);

  PanelPower& _panel;
  CommandRunner& _runner;
  Adapters _adapters;
  std::optional<bool> _sent;
  bool _noAdapterSaid = false;
  bool _noProgramSaid = false;
};

}  // namespace host

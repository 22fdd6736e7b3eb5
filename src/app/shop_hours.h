#pragma once

// The opening hours in the running kiosk: while the shop is closed the
// carousel is unmounted (no timer, no animation, no repaint: the window
// shows black) and the panel powered off; at opening, or for a minute after a
// touch, the carousel is mounted afresh, so that it starts from its first
// slide. The journal and the service manager's status say when it is closed
// and until when. With `tvByCec` the panel's power reaches a TV through
// HDMI-CEC too (the X11 session; under Wayland the wait while closed does it).

#include "host/cec_panel_power.h"
#include "host/opening_hours_watch.h"
#include "host/process_command_runner.h"
#include "host/service_reporter.h"
#include "host/x11_panel_power.h"
#include "settings/opening_hours.h"

#include <QObject>

#include <functional>

namespace app {

class ShopHours final : public QObject {
  Q_OBJECT
 public:
  // `mountRoot(true)` mounts what the window draws, `mountRoot(false)`
  // unmounts it.
  ShopHours(ui::Scheduler& scheduler, const settings::OpeningHours& hours, host::ServiceReporter& reporter,
            std::function<void(bool)> mountRoot, bool tvByCec, QObject* parent = nullptr);
  ~ShopHours() override;

  // `litByTouch`: lit for a touch's minute from the start.
  void start(bool litByTouch = false);
  const host::OpeningHoursWatch& watch() const { return _watch; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  host::X11PanelPower _panel;
  host::ProcessCommandRunner _runner;
  host::CecPanelPower _tv;
  host::OpeningHoursWatch _watch;
};

}  // namespace app

#include "host/x11_panel_power.h"

#include <QGuiApplication>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace host {

namespace {

// Qt has no API for DPMS; its native interface hands out the X connection.
xcb_connection_t* dpmsConnection() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return nullptr;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_dpms_id);
  return extension && extension->present ? connection : nullptr;
}

}  // namespace

bool X11PanelPower::available() { return dpmsConnection() != nullptr; }

void X11PanelPower::setPanelOn(bool on) {
  xcb_connection_t* connection = dpmsConnection();
  if (!connection) return;
  if (on) {
    xcb_dpms_force_level(connection, XCB_DPMS_DPMS_MODE_ON);
    xcb_dpms_disable(connection);
    xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
    xcb_flush(connection);
    return;
  }
  // A forced level needs DPMS enabled; zero timeouts keep the server from
  // changing it by itself in the meantime.
  xcb_dpms_enable(connection);
  xcb_dpms_set_timeouts(connection, 0, 0, 0);
  const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
      xcb_request_check(connection, xcb_dpms_force_level_checked(connection, XCB_DPMS_DPMS_MODE_OFF)),
      &std::free);
  if (error && !_refusalLogged) {
    const std::unique_ptr<xcb_dpms_capable_reply_t, decltype(&std::free)> capable(
        xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr), &std::free);
    qWarning(
        "the X server refused to power the output off (error %d; DPMS capable: %s); the panel stays lit "
        "with a black picture",
        int(error->error_code), capable ? (capable->capable ? "yes" : "no") : "unknown");
    _refusalLogged = true;
  }
}

}  // namespace host

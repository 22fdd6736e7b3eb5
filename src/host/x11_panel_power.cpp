#include "host/x11_panel_power.h"

#include <QGuiApplication>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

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
  } else {
    // A forced level needs DPMS enabled; zero timeouts keep the server from
    // changing it by itself in the meantime.
    xcb_dpms_enable(connection);
    xcb_dpms_set_timeouts(connection, 0, 0, 0);
    xcb_dpms_force_level(connection, XCB_DPMS_DPMS_MODE_OFF);
  }
  xcb_flush(connection);
}

}  // namespace host

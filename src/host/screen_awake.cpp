#include "host/screen_awake.h"

#include <QGuiApplication>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace host {

namespace {

void turnScreenSaverOff(xcb_connection_t* connection) {
  // Keep the server's blanking and exposure choices; only the timeout goes.
  const std::unique_ptr<xcb_get_screen_saver_reply_t, decltype(&std::free)> current(
      xcb_get_screen_saver_reply(connection, xcb_get_screen_saver(connection), nullptr), &std::free);
  const uint8_t blanking = current ? current->prefer_blanking : uint8_t(XCB_BLANKING_DEFAULT);
  const uint8_t exposures = current ? current->allow_exposures : uint8_t(XCB_EXPOSURES_DEFAULT);
  xcb_set_screen_saver(connection, 0, 0, blanking, exposures);
  // A kiosk started while the screen is already blanked wakes it.
  xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
}

void disableDpms(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_dpms_id);
  if (!extension || !extension->present) return;
  xcb_dpms_disable(connection);
}

}  // namespace

// Qt has no public API for the screen saver or DPMS; its native interface
// hands out the X connection that the xcb requests need.
void keepScreenAwake() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  turnScreenSaverOff(connection);
  disableDpms(connection);
  xcb_flush(connection);
}

}  // namespace host

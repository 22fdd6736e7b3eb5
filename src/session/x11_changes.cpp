// taviro-kiosk-x11-changes: one line on standard output for each change of
// the X server's outputs or input devices, for the X11 session to settle:
//
//   ready        the events below are selected; nothing after this is missed
//   outputs      an output was connected or disconnected, or the screen changed
//   device ID    the input device ID was enabled (plugged in, or added at start)
//
// Without a desktop nothing else reacts to a panel plugged into another
// connector or a touch controller plugged in later. The program only watches:
// waiting on the server's own notifications costs nothing between changes,
// where asking RandR for the outputs probes every connector's EDID each time.
// It ends when the server goes away, with status 1 when it could not watch.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

// Each line reaches the session at once: a pipe would otherwise hold it.
void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool selectOutputChanges(xcb_connection_t* connection, xcb_window_t root) {
  auto version = owned(xcb_randr_query_version_reply(
      connection, xcb_randr_query_version(connection, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION),
      nullptr));
  // Outputs and their connection state came with RandR 1.2.
  if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 2)) {
    std::fprintf(stderr, "taviro-kiosk-x11-changes: the X server has no RandR 1.2\n");
    return false;
  }
  auto cookie = xcb_randr_select_input_checked(
      connection, root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
  if (auto error = owned(xcb_request_check(connection, cookie))) {
    std::fprintf(stderr, "taviro-kiosk-x11-changes: RandR refused the selection (error %d)\n",
                 error->error_code);
    return false;
  }
  return true;
}

bool selectDeviceChanges(xcb_connection_t* connection, xcb_window_t root) {
  auto version = owned(
      xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 0), nullptr));
  if (!version || version->major_version < 2) {
    std::fprintf(stderr, "taviro-kiosk-x11-changes: the X server has no XInput 2\n");
    return false;
  }
  struct {
    xcb_input_event_mask_t head;
    uint32_t mask;
  } selection = {{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
  auto cookie = xcb_input_xi_select_events_checked(connection, root, 1, &selection.head);
  if (auto error = owned(xcb_request_check(connection, cookie))) {
    std::fprintf(stderr, "taviro-kiosk-x11-changes: XInput refused the selection (error %d)\n",
                 error->error_code);
    return false;
  }
  return true;
}

void reportEnabledDevices(const xcb_input_hierarchy_event_t* event) {
  auto info = xcb_input_hierarchy_infos_iterator(event);
  for (; info.rem > 0; xcb_input_hierarchy_info_next(&info)) {
    // A device's axes (and so its transformation matrix) exist once it is
    // enabled; SlaveAdded comes before that.
    if (info.data->flags & XCB_INPUT_HIERARCHY_MASK_DEVICE_ENABLED) {
      char line[32];
      std::snprintf(line, sizeof line, "device %u", info.data->deviceid);
      say(line);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s   (watches $DISPLAY)\n", argv[0]);
    return 64;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "taviro-kiosk-x11-changes: cannot open the display\n");
    return 1;
  }
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
  if (!randr || !randr->present || !input || !input->present) {
    std::fprintf(stderr, "taviro-kiosk-x11-changes: the X server lacks RandR or XInput\n");
    return 1;
  }
  if (!selectOutputChanges(connection, root) || !selectDeviceChanges(connection, root)) {
    return 1;
  }
  say("ready");

  while (auto event = owned(xcb_wait_for_event(connection))) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == randr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
      say("outputs");
    } else if (type == randr->first_event + XCB_RANDR_NOTIFY) {
      auto notify = reinterpret_cast<const xcb_randr_notify_event_t*>(event.get());
      if (notify->subCode == XCB_RANDR_NOTIFY_OUTPUT_CHANGE) {
        say("outputs");
      }
    } else if (type == XCB_GE_GENERIC) {
      auto generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
      if (generic->extension == input->major_opcode && generic->event_type == XCB_INPUT_HIERARCHY) {
        reportEnabledDevices(reinterpret_cast<const xcb_input_hierarchy_event_t*>(event.get()));
      }
    }
  }
  // The server went away: the session is over.
  return 0;
}

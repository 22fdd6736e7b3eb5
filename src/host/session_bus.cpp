#include "host/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

namespace host {

void declineSessionBus() {
  // The bus library's own word for "this process has no session bus": it
  // neither connects nor forks a launcher.
  qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

}  // namespace host

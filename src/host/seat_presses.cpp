#include "host/seat_presses.h"

#include <QDir>
#include <QSocketNotifier>

// libseat's header declares C functions without saying so to C++.
extern "C" {
#include <libseat.h>
}
#include <linux/input.h>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace host {

struct SeatPresses::Seat {
  SeatPresses* owner = nullptr;
  libseat* seat = nullptr;
  bool enabled = false;
  std::unique_ptr<QSocketNotifier> seatNotifier;
  struct Device {
    int id;
    int fd;
    std::unique_ptr<QSocketNotifier> notifier;
  };
  std::vector<Device> devices;

  void openDevices() {
    const QDir input(QStringLiteral("/dev/input"));
    for (const QString& name : input.entryList({QStringLiteral("event*")}, QDir::System)) {
      int fd = -1;
      const int id = libseat_open_device(seat, QFile::encodeName(input.filePath(name)).constData(), &fd);
      if (id < 0) continue;
      auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, owner, [this, fd] { readEvents(fd); });
      devices.push_back({id, fd, std::move(notifier)});
    }
  }

  void closeDevices() {
    for (Device& device : devices) {
      device.notifier.reset();
      libseat_close_device(seat, device.id);
      ::close(device.fd);
    }
    devices.clear();
  }

  void readEvents(int fd) {
    input_event events[64];
    const ssize_t got = ::read(fd, events, sizeof events);
    if (got <= 0) return;
    for (size_t i = 0; i < size_t(got) / sizeof(input_event); ++i) {
      // A key or button going down: a touch screen's BTN_TOUCH, a tablet's or mouse's button, a key.
      if (events[i].type == EV_KEY && events[i].value == 1) {
        emit owner->pressed();
        return;
      }
    }
  }

  static void enableSeat(libseat*, void* data) {
    auto* self = static_cast<Seat*>(data);
    self->enabled = true;
    self->openDevices();
  }
  static void disableSeat(libseat* seat, void* data) {
    auto* self = static_cast<Seat*>(data);
    self->enabled = false;
    self->closeDevices();
    libseat_disable_seat(seat);
  }
};

SeatPresses::SeatPresses(QObject* parent) : QObject(parent), _seat(std::make_unique<Seat>()) {
  _seat->owner = this;
}

SeatPresses::~SeatPresses() {
  if (!_seat->seat) return;
  _seat->closeDevices();
  _seat->seatNotifier.reset();
  libseat_close_seat(_seat->seat);
}

bool SeatPresses::open() {
  static const libseat_seat_listener listener{&Seat::enableSeat, &Seat::disableSeat};
  // libseat logs nothing unless asked; its errors come back here.
  _seat->seat = libseat_open_seat(&listener, _seat.get());
  if (!_seat->seat) {
    _error =
        QStringLiteral("no seat to read input from (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  _seat->seatNotifier = std::make_unique<QSocketNotifier>(libseat_get_fd(_seat->seat), QSocketNotifier::Read);
  connect(_seat->seatNotifier.get(), &QSocketNotifier::activated, this,
          [this] { libseat_dispatch(_seat->seat, 0); });
  libseat_dispatch(_seat->seat, 0);
  return true;
}

}  // namespace host

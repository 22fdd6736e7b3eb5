#pragma once

// Tells of a press on any input device of the seat (a touch, a button, a
// key) while no display server holds it: the Wayland session's wait while the
// shop is closed. The devices come from the seat daemon (libseat), as the
// compositor gets them, so that the kiosk's user needs no access of its own
// to /dev/input. Qt reads input only through a window system, and systemd's
// tools wait for none, so this reads evdev events itself.

#include <QObject>
#include <QString>

#include <memory>

namespace host {

class SeatPresses final : public QObject {
  Q_OBJECT
 public:
  explicit SeatPresses(QObject* parent = nullptr);
  ~SeatPresses() override;

  // Opens the seat and its input devices; false, with error(), when there is
  // no seat to open.
  bool open();
  QString error() const { return _error; }

 signals:
  void pressed();

 private:
  struct Seat;
  std::unique_ptr<Seat> _seat;
  QString _error;
};

}  // namespace host

#pragma once

// The kiosk's one top-level window. It hosts the application root and
// refuses every close request from the window system (Alt+F4, a close
// button): only the exit code may end the kiosk.

#include "ui/screen.h"

#include <QWidget>

namespace app {

class KioskWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit KioskWindow(QWidget* parent = nullptr);
  ~KioskWindow() override;

  // Mounts the application root with the services every screen in it may
  // use; the toolkit paints it from the next frame.
  void installRoot(const ui::Screen& root, const ui::ScreenServices& services);
  ui::ScreenState* root() const { return _root.state(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ui::MountedScreen _root;
};

}  // namespace app

#pragma once

// The application root: the kiosk's theme (a light scheme from the deep
// purple seed, black screen background, the Hangul-capable font) and its home
// screen, the carousel.

#include "ui/paint/theme.h"
#include "ui/screen.h"

namespace app {

class TaviroKioskApp final : public ui::Screen {
 public:
  static inline const QString kTitle = QStringLiteral("TAVIRO Kiosk");
  static ui::ColorScheme colorScheme();

  std::unique_ptr<ui::ScreenState> createState() const override;
};

class TaviroKioskAppState final : public ui::ScreenState {
  Q_OBJECT
 public:
  TaviroKioskAppState();
  void initState() override;
  void dispose() override;

  ui::ScreenState* home() const { return _home.state(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::MountedScreen _home;
};

}  // namespace app

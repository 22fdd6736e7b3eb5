#pragma once

// The application root: the kiosk's theme (ui::appPalette, from the one
// palette; the Hangul-capable font) and its home surface, the carousel,
// built from the deployer's settings.

#include "paint/theme.h"
#include "settings/kiosk_config.h"
#include "slideshow/slide_show_page.h"
#include "surface/surface.h"

namespace app {

class TaviroKioskApp final : public ui::Surface {
 public:
  static inline const QString kTitle = QStringLiteral("TAVIRO Kiosk");

  // `exitCodeCheck` and `events` as in SlideShowSettings.
  explicit TaviroKioskApp(const settings::KioskConfig& config = {},
                          exit_check::ExitCodeCheck* exitCodeCheck = nullptr,
                          exit_check::EventLog* events = nullptr);
  std::unique_ptr<ui::SurfaceState> createState() const override;
  const slideshow::SlideShowPage& home() const { return _home; }

 private:
  slideshow::SlideShowPage _home;
};

class TaviroKioskAppState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  explicit TaviroKioskAppState(const TaviroKioskApp& description);
  void initState() override;
  void dispose() override;

  ui::SurfaceState* home() const { return _home.state(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  const slideshow::SlideShowPage _homePage;
  ui::MountedSurface _home;
};

}  // namespace app

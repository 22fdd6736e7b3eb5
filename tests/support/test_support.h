#pragma once

// Shared test fixtures: recording fakes of the platform services and an
// offscreen kiosk window driven in virtual time.

#include "app/kiosk_window.h"
#include "app/virtual_kiosk.h"
#include "host/process_exit.h"
#include "host/window_controller.h"
#include "host/window_size_service.h"
#include "support/pixel_counts.h"
#include "time/virtual_scheduler.h"

#include <QImage>
#include <QStringList>

#include <memory>

namespace slideshow {
class SlideShowPageState;
}

namespace testing_support {

// Records every request as one readable line, in order.
class RecordingWindowSizeService final : public host::WindowSizeService {
 public:
  void setMinimumSize(int w, int h) override {
    calls << QStringLiteral("setMinimumSize %1x%2").arg(w).arg(h);
  }
  void setMaximumSize(int w, int h) override {
    calls << QStringLiteral("setMaximumSize %1x%2").arg(w).arg(h);
  }
  void setFrame(int l, int t, int w, int h) override {
    calls << QStringLiteral("setFrame %1,%2 %3x%4").arg(l).arg(t).arg(w).arg(h);
  }
  QStringList calls;
};

class RecordingProcessExit final : public host::ProcessExit {
 public:
  void exit(int status) override { statuses.append(status); }
  QList<int> statuses;
};

// A window controller whose window starts in a chosen state; it records
// every request and answers queries from what it was told so far.
class RecordingWindowController final : public host::WindowController {
 public:
  bool fullScreen = false, maximized = false, minimized = false;
  QSize currentSize{800, 600};
  QStringList calls;
  // Replies are held until deliver() so a test can see what happened before them.
  QList<Done> pendingReplies;
  void deliver();

  void ensureInitialized(Done done) override;
  void whenNativeWindowReady(Done done) override;
  void setTitleBarStyle(host::TitleBarStyle style, bool windowButtonVisible) override;
  bool isFullScreen() const override;
  void setFullScreen(bool on) override;
  bool isMaximized() const override;
  void unmaximize() override;
  bool isMinimized() const override;
  void restore() override;
  void setSize(QSize size) override;
  QSize size() const override;
  void setPosition(QPoint topLeft) override;
  void setBackgroundColor(QColor color) override;
  void setSkipTaskbar(bool skip) override;
  void setAsFrameless() override;
  void show() override;
  void focus() override;
};

class FakeDisplayInfo final : public host::DisplayInfo {
 public:
  host::Display primary;
  QList<host::Display> displays;
  QPoint cursor;
  host::Display primaryDisplay() const override { return primary; }
  QList<host::Display> allDisplays() const override { return displays; }
  QPoint cursorScreenPoint() const override { return cursor; }
};

// The whole kiosk window, 1080 × 1920, on the offscreen platform, with a
// virtual scheduler and recording platform services; the default settings
// are those of a kiosk without a settings file.
class OffscreenKiosk {
 public:
  explicit OffscreenKiosk(const settings::KioskConfig& settings = {});
  ~OffscreenKiosk();

  ui::VirtualScheduler& scheduler() { return _kiosk->scheduler(); }
  app::KioskWindow& window() { return _kiosk->window(); }
  RecordingWindowSizeService& windowSize() { return _windowSize; }
  RecordingProcessExit& processExit() { return _processExit; }

  void advanceTo(double ms) { _kiosk->advanceTo(ms); }
  QImage grab() { return _kiosk->grab(); }

 private:
  RecordingWindowSizeService _windowSize;
  RecordingProcessExit _processExit;
  std::unique_ptr<app::VirtualKiosk> _kiosk;
};

// The carousel: the home surface of the kiosk's root.
slideshow::SlideShowPageState* carouselOf(OffscreenKiosk& kiosk);

// QTest stamps the mouse events it sends with a counter of its own, which
// leaps half a second after every release so that no double click arises by
// accident. The kiosk times taps by those stamps, so a test that plays taps
// on the virtual clock has QTest's next mouse event carry the instant `ms`.
void stampNextMouseEvent(double ms);

}  // namespace testing_support

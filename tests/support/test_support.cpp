/*
 * Stands in for the window system in tests, and gives them a kiosk, its carousel and control over
 * mouse timestamps. The recording controller writes its commands to a list of calls as text and
 * keeps simple window state for the getters. Its two asynchronous requests only queue their
 * callbacks, which run when deliver is called.
 */
#include "support/test_support.h"

#include "app/taviro_kiosk_app.h"
#include "slideshow/slide_show_page.h"

#include <QDir>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QTest {
// Exported by QtTest, but declared only inside its inline mouse functions.
Q_TESTLIB_EXPORT int defaultMouseDelay();
}  // namespace QTest

namespace testing_support {

// Each reply leaves the queue before it runs, so it may queue another; the loop goes on until
// those have run too.
void RecordingWindowController::deliver() {
  while (!pendingReplies.isEmpty()) pendingReplies.takeFirst()();
}

// Nothing is answered here: the caller stays waiting until deliver runs, which lets a test look at
// the state in between.
void RecordingWindowController::ensureInitialized(Done done) {
  calls << "ensureInitialized";
  pendingReplies << std::move(done);
}

void RecordingWindowController::whenNativeWindowReady(Done done) {
  calls << "whenNativeWindowReady";
  pendingReplies << std::move(done);
}

void RecordingWindowController::setTitleBarStyle(host::TitleBarStyle style, bool buttons) {
  calls << QStringLiteral("setTitleBarStyle %1 buttons=%2")
               .arg(style == host::TitleBarStyle::Hidden ? "hidden" : "normal")
               .arg(buttons ? "visible" : "hidden");
}

bool RecordingWindowController::isFullScreen() const { return fullScreen; }
// Besides the record, the flag changes, so isFullScreen answers as a real window would after the
// call. unmaximize, restore and setSize keep their state in the same way.
void RecordingWindowController::setFullScreen(bool on) {
  calls << QStringLiteral("setFullScreen %1").arg(on);
  fullScreen = on;
}
bool RecordingWindowController::isMaximized() const { return maximized; }
void RecordingWindowController::unmaximize() {
  calls << "unmaximize";
  maximized = false;
}
bool RecordingWindowController::isMinimized() const { return minimized; }
void RecordingWindowController::restore() {
  calls << "restore";
  minimized = false;
}
void RecordingWindowController::setSize(QSize size) {
  calls << QStringLiteral("setSize %1x%2").arg(size.width()).arg(size.height());
  currentSize = size;
}
QSize RecordingWindowController::size() const { return currentSize; }
void RecordingWindowController::setPosition(QPoint p) {
  calls << QStringLiteral("setPosition %1,%2").arg(p.x()).arg(p.y());
}
void RecordingWindowController::setBackgroundColor(QColor c) {
  // Eight hex digits, alpha first and padded with zeros: opaque black is recorded as #ff000000.
  calls << QStringLiteral("setBackgroundColor #%1").arg(c.rgba(), 8, 16, QChar('0'));
}
void RecordingWindowController::setSkipTaskbar(bool skip) {
  calls << QStringLiteral("setSkipTaskbar %1").arg(skip);
}
void RecordingWindowController::setAsFrameless() { calls << "setAsFrameless"; }
void RecordingWindowController::show() { calls << "show"; }
void RecordingWindowController::focus() { calls << "focus"; }

// The platform gets the addresses of this object's own members, so the window size and the process
// exit stay with this kiosk.
OffscreenKiosk::OffscreenKiosk(const settings::KioskConfig& settings)
    : _kiosk(std::make_unique<app::VirtualKiosk>(
          settings, app::VirtualKiosk::Platform{.windowSize = &_windowSize, .processExit = &_processExit})) {}

OffscreenKiosk::~OffscreenKiosk() = default;

// Both casts are unchecked: the window's root must be the app's state and its home the slide show
// page's state.
slideshow::SlideShowPageState* carouselOf(OffscreenKiosk& kiosk) {
  auto* root = static_cast<app::TaviroKioskAppState*>(kiosk.window().root());
  return static_cast<slideshow::SlideShowPageState*>(root->home());
}

// Call it before each event whose time matters, since QTest counts on from the previous stamp. For
// 1000.4 ms and a default delay of 0, the counter is set to 999 and the event is stamped 1000.
void stampNextMouseEvent(double ms) {
  // QTest moves its counter on by its default delay, at least 1 ms, before it
  // stamps an event. Past 24.8 days the counter, an int, turns negative; its
  // low 32 bits, like a window system's stamps, count on.
  QTest::lastMouseTimestamp = int(std::llround(ms) - std::max(1, QTest::defaultMouseDelay()));
}

}  // namespace testing_support

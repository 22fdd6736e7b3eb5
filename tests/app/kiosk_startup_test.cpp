/*
 * Drives the kiosk's start-up chain against a recording window controller and fake displays, then
 * checks the order of the window calls it made. The controller holds its asynchronous replies
 * until a test delivers them, so a test can stop the chain between two steps and see what has
 * happened by then. Separate tests cover the arithmetic that picks a display and centres the
 * window on it, and a real window's answer to a close request.
 */
#include "app/kiosk_startup.h"
#include "app/kiosk_window.h"
#include "host/display_info.h"
#include "support/test_registry.h"
#include "support/test_support.h"

#include <QtTest>

// Lets the data table carry a QList of displays in a column. The macro has to stand at global
// scope, outside the test's namespace.
Q_DECLARE_METATYPE(host::Display)

namespace app_kiosk_startup_test {

using testing_support::FakeDisplayInfo;
using testing_support::RecordingWindowController;

namespace {

// The work area is 40 pixels shorter than the screen, so a position computed from the full
// geometry would give another y and fail the comparison.
FakeDisplayInfo oneDisplay() {
  FakeDisplayInfo displays;
  displays.primary = {"primary", QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1160)};
  displays.displays = {displays.primary};
  displays.cursor = QPoint(10, 10);
  return displays;
}

// Runs the whole chain: every asynchronous reply is delivered, then the
// posted ready callback runs.
QStringList runStartUp(RecordingWindowController& controller, const FakeDisplayInfo& displays,
                       bool* installed) {
  // The callback writes through the caller's pointer, so the flag has to outlive the event
  // processing below.
  app::startKiosk(controller, displays, [installed] { *installed = true; });
  controller.deliver();  // ensureInitialized
  controller.deliver();  // whenNativeWindowReady
  QCoreApplication::processEvents();
  return controller.calls;
}

}  // namespace

class KioskStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void chainNormalisesTheWindowBeforeSizingCentringAndShowing_data();
  void chainNormalisesTheWindowBeforeSizingCentringAndShowing();
  void rootIsInstalledWithoutWaitingForTheWindowChain();
  void centring_data();
  void centring();
  void windowRefusesCloseRequests();
};

void KioskStartupTest::chainNormalisesTheWindowBeforeSizingCentringAndShowing_data() {
  QTest::addColumn<bool>("fullScreen");
  QTest::addColumn<bool>("maximized");
  QTest::addColumn<bool>("minimized");
  QTest::addColumn<QStringList>("normalising");
  QTest::newRow("normal") << false << false << false << QStringList{};
  QTest::newRow("maximised") << false << true << false << QStringList{"unmaximize"};
  QTest::newRow("minimised") << false << false << true << QStringList{"restore"};
  QTest::newRow("full screen") << true << false << false << QStringList{"setFullScreen 0"};
  // Pins the order as well as the set: full screen is left first, then the maximised state, then
  // the minimised one.
  QTest::newRow("all at once") << true << true << true
                               << QStringList{"setFullScreen 0", "unmaximize", "restore"};
}

void KioskStartupTest::chainNormalisesTheWindowBeforeSizingCentringAndShowing() {
  QFETCH(bool, fullScreen);
  QFETCH(bool, maximized);
  QFETCH(bool, minimized);
  QFETCH(QStringList, normalising);
  RecordingWindowController controller;
  controller.fullScreen = fullScreen;
  controller.maximized = maximized;
  controller.minimized = minimized;
  const FakeDisplayInfo displays = oneDisplay();
  bool installed = false;
  const QStringList calls = runStartUp(controller, displays, &installed);

  // The normalising calls sit between the title bar style and the sizing, and show and focus come
  // last. The comparison covers the whole list, so an extra, missing or reordered call fails the
  // row.
  QStringList expected{"ensureInitialized", "whenNativeWindowReady",
                       "setTitleBarStyle hidden buttons=visible"};
  expected << normalising;
  // Centred in the work area (1920 × 1160): ((1920 − 1080) / 2, (1160 − 1920) / 2).
  expected << "setSize 1080x1920"
           << "setPosition 420,-380"
           << "setBackgroundColor #00000000"
           << "setSkipTaskbar 0"
           << "setAsFrameless"
           << "show"
           << "focus";
  QCOMPARE(calls, expected);
  QVERIFY(installed);
}

void KioskStartupTest::rootIsInstalledWithoutWaitingForTheWindowChain() {
  RecordingWindowController controller;
  const FakeDisplayInfo displays = oneDisplay();
  bool installed = false;
  app::startKiosk(controller, displays, [&] { installed = true; });
  QVERIFY(!installed);  // initialisation is awaited first
  // Delivers just the first reply, the one to ensureInitialized. The reply to
  // whenNativeWindowReady stays undelivered on purpose.
  controller.pendingReplies.takeFirst()();
  // The native window has not answered yet, but the root is in place.
  QVERIFY(installed);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  QCOMPARE(controller.calls, (QStringList{"ensureInitialized", "whenNativeWindowReady"}));
}

void KioskStartupTest::centring_data() {
  QTest::addColumn<QList<host::Display>>("displays");
  QTest::addColumn<QPoint>("cursor");
  QTest::addColumn<QPoint>("topLeft");
  // The work area starts at y = 40, so centring must add its origin: x = (1920 − 1080) / 2 = 420
  // and y = 40 + (1040 − 1920) / 2 = −400.
  const host::Display left{"left", QRect(0, 0, 1920, 1080), QRect(0, 40, 1920, 1040)};
  const host::Display portrait{"portrait", QRect(1920, 0, 1080, 1920), QRect(1920, 0, 1080, 1920)};
  // The first display listed is the primary one.
  QTest::newRow("cursor on the primary")
      << QList<host::Display>{left, portrait} << QPoint(100, 100) << QPoint(420, -400);
  // x = 2500 lies within the second display's 1920 to 2999. Its work area is exactly the window's
  // size, so the result is the area's own corner.
  QTest::newRow("cursor on the second display")
      << QList<host::Display>{left, portrait} << QPoint(2500, 900) << QPoint(1920, 0);
  // With the cursor outside both displays the primary one is used, which gives the same corner as
  // the first row.
  QTest::newRow("cursor on no display")
      << QList<host::Display>{left, portrait} << QPoint(-500, 5000) << QPoint(420, -400);
}

void KioskStartupTest::centring() {
  QFETCH(QList<host::Display>, displays);
  QFETCH(QPoint, cursor);
  QFETCH(QPoint, topLeft);
  QCOMPARE(host::centredPosition(QSize(1080, 1920), displays, displays.first(), cursor), topLeft);
}

void KioskStartupTest::windowRefusesCloseRequests() {
  app::KioskWindow window;
  window.resize(1080, 1920);
  window.show();
  // close() returns false when the widget ignores the close event; the visibility check then
  // confirms that the window was not hidden either.
  QVERIFY(!window.close());
  QVERIFY(window.isVisible());
}

KIOSK_TEST_MAIN(KioskStartupTest)

}  // namespace app_kiosk_startup_test

#include "kiosk_startup_test.moc"

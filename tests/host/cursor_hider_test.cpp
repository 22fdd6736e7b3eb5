/*
 * Plays timelines of mouse moves and touches on a virtual clock and checks when host::CursorHider
 * blanks the application's cursor. Each row names a cursor mode and a list of steps;
 * pointerTimeline() advances the clock to each step, then sends the input or looks at the cursor.
 * The hider lives in an inner block, so that the last check sees what its destruction leaves
 * behind.
 */
#include "host/cursor_hider.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

namespace host_cursor_hider_test {

namespace {

// One line of a pointer timeline: at a virtual instant, a real mouse move or
// touch reaches the window, or the application's cursor is looked at.
struct Step {
  enum Kind { MouseMove, TouchMove, ExpectShown, ExpectHidden };
  // Milliseconds from the start, not from the step before. Steps at the same instant run in list
  // order, so a look at 5000 listed after a move at 5000 sees its effect.
  double at;
  Kind kind;
};
using Timeline = QList<Step>;

// No override cursor, or one of another shape, counts as shown.
bool cursorHidden() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::BlankCursor;
}

}  // namespace

}  // namespace host_cursor_hider_test

// The macro specialises a Qt template in the global namespace, so it stands outside the test's own
// and ahead of the addColumn calls that need the types.
Q_DECLARE_METATYPE(settings::CursorMode)
Q_DECLARE_METATYPE(host_cursor_hider_test::Timeline)

namespace host_cursor_hider_test {

class CursorHiderTest : public QObject {
  Q_OBJECT

 private slots:
  void pointerTimeline_data();
  void pointerTimeline();
};

void CursorHiderTest::pointerTimeline_data() {
  using settings::CursorMode;
  // Some rows use fixed times beside this one, which holds only while it lies between 2500 and
  // 4000: a look at kIdle follows a move at 2500, and the cursor must be hidden at 4000.
  constexpr double kIdle = host::CursorHider::kIdleMs;
  QTest::addColumn<CursorMode>("mode");
  QTest::addColumn<Timeline>("timeline");
  QTest::newRow("auto: hides after resting from start")
      << CursorMode::Auto
      << Timeline{{0, Step::ExpectShown}, {kIdle - 1, Step::ExpectShown}, {kIdle, Step::ExpectHidden}};
  QTest::newRow("auto: a move brings it back for another rest")
      << CursorMode::Auto
      << Timeline{{5000, Step::MouseMove},
                  {5000, Step::ExpectShown},
                  {5000 + kIdle - 1, Step::ExpectShown},
                  {5000 + kIdle, Step::ExpectHidden}};
  // Still shown at kIdle, so the countdown from the start was dropped. With a rest of 3000 it
  // would hide at 5500, not at 3000 or 5000.
  QTest::newRow("auto: the rest counts from the last move") << CursorMode::Auto
                                                            << Timeline{{1000, Step::MouseMove},
                                                                        {2000, Step::MouseMove},
                                                                        {2500, Step::MouseMove},
                                                                        {kIdle, Step::ExpectShown},
                                                                        {2500 + kIdle - 1, Step::ExpectShown},
                                                                        {2500 + kIdle, Step::ExpectHidden}};
  // Qt can turn an unhandled touch into mouse events, and those must not count as a move.
  QTest::newRow("auto: a touch does not bring it back")
      << CursorMode::Auto
      << Timeline{{4000, Step::TouchMove}, {4000, Step::ExpectHidden}, {9000, Step::ExpectHidden}};
  QTest::newRow("auto: a touch does not put off hiding")
      << CursorMode::Auto << Timeline{{2000, Step::TouchMove}, {kIdle, Step::ExpectHidden}};
  QTest::newRow("hidden: from the start, moves or not")
      << CursorMode::Hidden
      << Timeline{{0, Step::ExpectHidden}, {4000, Step::MouseMove}, {4000, Step::ExpectHidden}};
  QTest::newRow("shown: never hides")
      << CursorMode::Shown << Timeline{{0, Step::ExpectShown}, {20000, Step::ExpectShown}};
}

void CursorHiderTest::pointerTimeline() {
  QFETCH(settings::CursorMode, mode);
  QFETCH(Timeline, timeline);
  ui::VirtualScheduler scheduler;
  QWidget window;
  window.resize(400, 400);
  window.show();
  // Null until the window has been shown, so this has to follow show().
  QWindow* native = window.windowHandle();
  std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
  {
    host::CursorHider hider(scheduler, mode);
    hider.start();
    // Goes up on every step, looks included: x is 27, then 34, then 41, and stays inside the 400
    // wide window for 54 steps.
    int moves = 0;
    for (const Step& step : timeline) {
      // Time moves first, so a hide due at this very instant has happened before the look.
      scheduler.advanceTo(step.at);
      // Each move lands somewhere new: Qt drops moves that go nowhere.
      const QPoint to(20 + 7 * ++moves, 50);
      switch (step.kind) {
        case Step::MouseMove:
          QTest::mouseMove(native, to);
          break;
        case Step::TouchMove:
          // Each statement's temporary sends its event when it is destroyed, so press, move and
          // release arrive as three events.
          QTest::touchEvent(native, touchScreen.get()).press(0, to);
          QTest::touchEvent(native, touchScreen.get()).move(0, to + QPoint(5, 5));
          QTest::touchEvent(native, touchScreen.get()).release(0, to + QPoint(5, 5));
          break;
        case Step::ExpectShown:
        case Step::ExpectHidden:
          QVERIFY2(cursorHidden() == (step.kind == Step::ExpectHidden),
                   qPrintable(QStringLiteral("at %1 ms the pointer is %2")
                                  .arg(step.at)
                                  .arg(cursorHidden() ? "hidden" : "shown")));
          // The hider's own account must agree with the cursor Qt really has.
          QCOMPARE(hider.isHidden(), cursorHidden());
          break;
      }
    }
  }
  // The override cursor belongs to the whole application, so one left here would carry over into
  // the next row.
  QVERIFY2(!QGuiApplication::overrideCursor(), "the hider left its cursor behind");
}

KIOSK_TEST_MAIN(CursorHiderTest)

}  // namespace host_cursor_hider_test

#include "cursor_hider_test.moc"

#pragma once

// Every unit and picture test class registers itself here under its file's
// path below tests/ (tests/time/scheduler_test.cpp is time/scheduler_test),
// and one executable runs the test its first argument names: the suite is
// compiled into one program and linked once, and each test still runs in a
// process of its own with the application its file asks for.
//
// The suite's files are compiled several to a unit, so everything a file
// declares after its includes, its registration too, lives in a namespace named
// after its path (time_scheduler_test); only Q_DECLARE_METATYPE and the
// file's .moc include stand outside it, at global scope, where they must be.

#include <QApplication>
#include <QCoreApplication>
#include <QtTest>

namespace testing_support {

// Runs one test class with Qt Test's arguments (the program first).
using TestRun = int (*)(int argc, char** argv);

// Returns true, so that a file can register at static initialisation.
bool registerTest(const char* sourceFile, TestRun run);

// The run registered under `name`, or nullptr.
TestRun findTest(const QByteArray& name);

// Every registered name, sorted.
QList<QByteArray> testNames();

}  // namespace testing_support

// As Qt Test's own main macros, each test's application set up the same way.
#define KIOSK_TEST_RUN(TestObject, ...)                         \
  namespace {                                                   \
  int run##TestObject(int argc, char** argv) {                  \
    QTest::Internal::callInitMain<TestObject>();                \
    __VA_ARGS__                                                 \
    TestObject test;                                            \
    QTest::setMainSourcePath(__FILE__);                         \
    return QTest::qExec(&test, argc, argv);                     \
  }                                                             \
  [[maybe_unused]] const bool registered##TestObject =          \
      testing_support::registerTest(__FILE__, run##TestObject); \
  }

// A test with a QApplication (what QTEST_MAIN gives a Widgets program).
#define KIOSK_TEST_MAIN(TestObject) \
  KIOSK_TEST_RUN(TestObject, QApplication app(argc, argv); app.setAttribute(Qt::AA_Use96Dpi, true);)
// A test with a QCoreApplication only.
#define KIOSK_TEST_GUILESS_MAIN(TestObject) \
  KIOSK_TEST_RUN(TestObject, QCoreApplication app(argc, argv); app.setAttribute(Qt::AA_Use96Dpi, true);)
// A test without any application object.
#define KIOSK_TEST_APPLESS_MAIN(TestObject) KIOSK_TEST_RUN(TestObject)
// A test that sets its application up itself: `run` takes the place of main.
#define KIOSK_TEST_CUSTOM_MAIN(run)                                                           \
  namespace {                                                                                 \
  [[maybe_unused]] const bool registered##run = testing_support::registerTest(__FILE__, run); \
  }

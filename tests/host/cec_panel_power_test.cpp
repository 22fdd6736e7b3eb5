#include "host/cec_panel_power.h"
#include "support/test_registry.h"

#include <QtTest>

namespace host_cec_panel_power_test {

namespace {

// Keeps repeats as well: three steps of false give three entries here, even where CEC sends
// Standby only once.
struct RecordingPanel final : host::PanelPower {
  void setPanelOn(bool on) override { calls << on; }
  QList<bool> calls;
};

// Answers as cec-ctl would: the adapter's report for `-d DEVICE` alone, a
// failure for a command that holds `failing`, and nothing started at all
// when the program is missing.
struct FakeRunner final : host::CommandRunner {
  host::CommandResult run(const QString& program, const QStringList& arguments) override {
    // The program and its arguments joined by single spaces, the form in which the k... constants
    // below are written.
    const QString line = (QStringList{program} + arguments).join(' ');
    // Noted before the missing and failing checks, so a command that fails or never starts still
    // counts as tried.
    ran << line;
    if (missing) return {};
    // The isEmpty() test is needed because every string contains the empty one; without it each
    // row that names no failure would fail its first command.
    if (!failing.isEmpty() && line.contains(failing))
      return {.started = true, .exitCode = 1, .error = "\tTransmit Status: Nack\n"};
    // Two arguments are `-d` and the device, the report request. A claim with `--playback` has
    // three and gets empty output.
    return {.started = true, .exitCode = 0, .output = arguments.size() == 2 ? report : QByteArray()};
  }
  // One report serves every adapter and every request, so it reads the same even after a claim.
  QByteArray report;
  QString failing;
  bool missing = false;
  QStringList ran;
};

QByteArray adapterReport(const char* physical, const char* mask) {
  return QByteArray("Driver Info:\n\tDriver Name                : vivid\n\tPhysical Address           : ") +
         physical + "\n\tLogical Address Mask       : " + mask + "\n\tCEC Version                : 2.0\n";
}

// qInstallMessageHandler takes a plain function, which cannot capture the test object, so the
// handler finds its list through these two globals.
QtMessageHandler previousHandler = nullptr;
QStringList* messagesSeen = nullptr;

// Anything but a warning is marked "info: ", and nothing is passed on to the previous handler, so
// these lines stay out of the test's own log.
void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (messagesSeen) messagesSeen->append((type == QtWarningMsg ? "warning: " : "info: ") + message);
}

const QString kReport = "cec-ctl -d /dev/cec0";
const QString kStandby = "cec-ctl -d /dev/cec0 -s --to 0 --standby";
const QString kImageViewOn = "cec-ctl -d /dev/cec0 -s --to 0 --image-view-on";
// Sent to 15, the broadcast address, while the other two go to 0, the TV. The address must match
// the one in the row's report.
const QString kActiveSource = "cec-ctl -d /dev/cec0 -s --to 15 --active-source phys-addr=1.0.0.0";

}  // namespace

}  // namespace host_cec_panel_power_test

namespace host_cec_panel_power_test {

class CecPanelPowerTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each data row, so no row sees the messages of the one before.
  void init() {
    _messages.clear();
    messagesSeen = &_messages;
    previousHandler = qInstallMessageHandler(recordMessage);
  }
  // Runs after a failed row as well. The handler is put back first, then the list is let go.
  void cleanup() {
    qInstallMessageHandler(previousHandler);
    messagesSeen = nullptr;
  }
  void sends_data();
  void sends();

 private:
  QStringList _messages;
};

void CecPanelPowerTest::sends_data() {
  QTest::addColumn<QStringList>("adapters");
  QTest::addColumn<QByteArray>("report");
  QTest::addColumn<bool>("missing");
  QTest::addColumn<QString>("failing");
  QTest::addColumn<QList<bool>>("steps");  // setPanelOn(on), in turn
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QStringList>("messages");  // the start of each line said, in turn

  const QStringList one{"/dev/cec0"};
  // A mask other than zero means a logical address is already held, so these rows expect no
  // `--playback`.
  const QByteArray claimed = adapterReport("1.0.0.0", "0x0010");
  QTest::newRow("closing: Standby to the TV") << one << claimed << false << QString() << QList<bool>{false}
                                              << QStringList{kReport, kStandby} << QStringList{};
  QTest::newRow("opening: Image View On, then Active Source with the adapter's address")
      << one << claimed << false << QString() << QList<bool>{true}
      << QStringList{kReport, kImageViewOn, kActiveSource} << QStringList{};
  // Only the first false is a change; the two after it do not even ask for the report.
  QTest::newRow("the minute's looks while closed send nothing again")
      << one << claimed << false << QString() << QList<bool>{false, false, false}
      << QStringList{kReport, kStandby} << QStringList{};
  // Each change asks for the report afresh: 2 commands for off, 3 for on and 2 for off make the 7
  // expected.
  QTest::newRow("a press's minute at night: on, then Standby again")
      << one << claimed << false << QString() << QList<bool>{false, true, false}
      << QStringList{kReport, kStandby, kReport, kImageViewOn, kActiveSource, kReport, kStandby}
      << QStringList{};
  QTest::newRow("an adapter without a logical address is claimed as a playback device")
      << one << adapterReport("1.0.0.0", "0x0000") << false << QString() << QList<bool>{false}
      << QStringList{kReport, "cec-ctl -d /dev/cec0 --playback", kStandby} << QStringList{};
  // f.f.f.f is CEC's mark for no valid address, and Active Source has to carry one.
  QTest::newRow("without a physical address Image View On alone")
      << one << adapterReport("f.f.f.f", "0x0010") << false << QString() << QList<bool>{true}
      << QStringList{kReport, kImageViewOn} << QStringList{};
  // The first adapter is finished before the second is asked for its report.
  QTest::newRow("every adapter") << QStringList{"/dev/cec0", "/dev/cec1"} << claimed << false << QString()
                                 << QList<bool>{false}
                                 << QStringList{kReport, kStandby, "cec-ctl -d /dev/cec1",
                                                "cec-ctl -d /dev/cec1 -s --to 0 --standby"}
                                 << QStringList{};
  QTest::newRow("an adapter that is the TV itself is left out")
      << QStringList{"/dev/cec0", "/dev/cec1"} << adapterReport("0.0.0.0", "0x0001") << false << QString()
      << QList<bool>{false, true}
      << QStringList{kReport, "cec-ctl -d /dev/cec1", kReport, "cec-ctl -d /dev/cec1"} << QStringList{};
  QTest::newRow("no adapter: nothing runs, said once")
      << QStringList{} << claimed << false << QString() << QList<bool>{false, true, false} << QStringList{}
      << QStringList{"info: no HDMI-CEC adapter"};
  // The first attempt does not start, and that ends it for the two later changes too.
  QTest::newRow("no cec-ctl: said once, not tried again")
      << one << claimed << true << QString() << QList<bool>{false, true, false} << QStringList{kReport}
      << QStringList{"info: cec-ctl (v4l-utils) is not installed"};
  // The expected line shows the error text without its leading tab.
  QTest::newRow("a failed Standby is one line")
      << one << claimed << false << QString("--standby") << QList<bool>{false}
      << QStringList{kReport, kStandby}
      << QStringList{
             "warning: HDMI-CEC on /dev/cec0: Standby failed (cec-ctl status 1): Transmit Status: Nack"};
  // Only the start of the message is given, so the status and error text after it go unchecked
  // here.
  QTest::newRow("a failed Image View On sends no Active Source")
      << one << claimed << false << QString("--image-view-on") << QList<bool>{true}
      << QStringList{kReport, kImageViewOn}
      << QStringList{"warning: HDMI-CEC on /dev/cec0: Image View On failed"};
  QTest::newRow("a failed claim sends nothing on that adapter")
      << one << adapterReport("1.0.0.0", "0x0000") << false << QString("--playback") << QList<bool>{false}
      << QStringList{kReport, "cec-ctl -d /dev/cec0 --playback"}
      << QStringList{"warning: HDMI-CEC on /dev/cec0: a logical address as a playback device failed"};
}

void CecPanelPowerTest::sends() {
  QFETCH(QStringList, adapters);
  QFETCH(QByteArray, report);
  QFETCH(bool, missing);
  QFETCH(QString, failing);
  QFETCH(QList<bool>, steps);
  QFETCH(QStringList, expected);
  QFETCH(QStringList, messages);
  RecordingPanel panel;
  FakeRunner runner;
  runner.report = report;
  runner.failing = failing;
  runner.missing = missing;
  host::CecPanelPower power(panel, runner, [adapters] { return adapters; });
  // The steps share one object; a new one for each step would forget what was last sent.
  for (const bool on : steps) power.setPanelOn(on);
  QCOMPARE(runner.ran, expected);
  // The panel's own power goes whatever CEC does.
  QCOMPARE(panel.calls, steps);
  // Checked first, so that an extra message fails the row and the loop below never reads past the
  // end.
  QCOMPARE(_messages.size(), messages.size());
  for (qsizetype i = 0; i < messages.size(); ++i)
    QVERIFY2(_messages[i].startsWith(messages[i]), qPrintable(_messages.join(" | ")));
}

KIOSK_TEST_GUILESS_MAIN(CecPanelPowerTest)

}  // namespace host_cec_panel_power_test

#include "cec_panel_power_test.moc"

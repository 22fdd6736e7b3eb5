// The rules that fit the 1080 × 1920 design onto outputs of any size: the
// ratio that shows all of it, a forced one, and the design's centred place.

#include "host/output_fit.h"
#include "support/test_registry.h"

#include <QtTest>

#include <cmath>

namespace host_output_fit_test {

namespace {

const QSize kDesign(1080, 1920);

}  // namespace

class OutputFitTest : public QObject {
  Q_OBJECT
 private slots:
  void fitsTheDesign_data();
  void fitsTheDesign();
};

void OutputFitTest::fitsTheDesign_data() {
  QTest::addColumn<QSize>("output");
  QTest::addColumn<settings::ScaleChoice>("choice");
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QRect>("designRect");
  const settings::ScaleChoice fit;
  // The window's logical size is the output's at the ratio, rounded as Qt rounds it.
  QTest::newRow("the design's own size") << QSize(1080, 1920) << fit << 1.0 << QRect(0, 0, 1080, 1920);
  QTest::newRow("4K portrait") << QSize(2160, 3840) << fit << 2.0 << QRect(0, 0, 1080, 1920);
  QTest::newRow("landscape TV: bands left and right")
      << QSize(1920, 1080) << fit << 0.5625 << QRect((3413 - 1080) / 2, 0, 1080, 1920);
  QTest::newRow("small laptop panel")
      << QSize(1366, 768) << fit << 0.4 << QRect((3415 - 1080) / 2, 0, 1080, 1920);
  QTest::newRow("4:3 monitor") << QSize(1024, 768) << fit << 0.4 << QRect((2560 - 1080) / 2, 0, 1080, 1920);
  QTest::newRow("wider portrait: bands left and right")
      << QSize(1200, 1920) << fit << 1.0 << QRect(60, 0, 1080, 1920);
  QTest::newRow("taller portrait: bands above and below")
      << QSize(1080, 2400) << fit << 1.0 << QRect(0, 240, 1080, 1920);
  QTest::newRow("no output") << QSize() << fit << 1.0 << QRect(0, 0, 1080, 1920);
  QTest::newRow("ratio forced below the fit: centred with bands")
      << QSize(2160, 3840) << settings::ScaleChoice(1.0) << 1.0 << QRect(540, 960, 1080, 1920);
  QTest::newRow("ratio forced above the fit: the design's centre shows")
      << QSize(1080, 1920) << settings::ScaleChoice(2.0) << 2.0 << QRect(-270, -480, 1080, 1920);
}

void OutputFitTest::fitsTheDesign() {
  QFETCH(QSize, output);
  QFETCH(settings::ScaleChoice, choice);
  QFETCH(qreal, ratio);
  QFETCH(QRect, designRect);
  const qreal chosen = host::chosenRatio(choice, output, kDesign);
  QCOMPARE(chosen, ratio);
  if (!choice && !output.isEmpty()) {
    // The whole design fits, and touches two opposite edges.
    QVERIFY(kDesign.width() * chosen <= output.width() + 1e-9);
    QVERIFY(kDesign.height() * chosen <= output.height() + 1e-9);
    QVERIFY(std::abs(kDesign.width() * chosen - output.width()) < 1e-9 ||
            std::abs(kDesign.height() * chosen - output.height()) < 1e-9);
  }
  const QSize window = output.isEmpty() ? kDesign : (QSizeF(output) / chosen).toSize();
  QCOMPARE(host::centredDesignRect(window, kDesign), designRect);
}

KIOSK_TEST_APPLESS_MAIN(OutputFitTest)

}  // namespace host_output_fit_test

#include "output_fit_test.moc"

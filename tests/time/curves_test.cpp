/*
 * Checks the ui::curves functions at their ends and at sampled points, and the colour and sequence
 * tweens. Two of the tests are table driven: QTest runs the function ending in _data first, then
 * calls the test of the same name once per row. The curves travel through those tables as plain
 * function pointers, so one test body serves them all, while elasticOut is also compared with its
 * formula on a fine grid.
 */
#include "time/curves.h"
#include "support/test_registry.h"
#include "time/tween.h"

#include <QtTest>

#include <cmath>

namespace time_curves_test {

using Fn = double (*)(double);

}  // namespace time_curves_test

// The macro specializes a Qt template and has to stand at global scope, which is why the namespace
// is closed before it and reopened after. QTest needs the metatype to store an Fn in a table
// column.
Q_DECLARE_METATYPE(time_curves_test::Fn)

namespace time_curves_test {

class CurvesTest : public QObject {
  Q_OBJECT

 private slots:
  void endpointsAndContinuity_data();
  void endpointsAndContinuity();
  void sampledValues_data();
  void sampledValues();
  void elasticOutIsTheClosedFormEverywhere();
  void colorTweenMovesEachChannel();
  void tweenSequenceSplitsByWeightAndBoundaryBelongsToLaterItem();
};

void CurvesTest::endpointsAndContinuity_data() {
  QTest::addColumn<Fn>("curve");
  QTest::newRow("linear") << Fn(ui::curves::linear);
  QTest::newRow("easeIn") << Fn(ui::curves::easeIn);
  QTest::newRow("easeOut") << Fn(ui::curves::easeOut);
  QTest::newRow("easeInOut") << Fn(ui::curves::easeInOut);
  QTest::newRow("elasticOut") << Fn(ui::curves::elasticOut);
}

void CurvesTest::endpointsAndContinuity() {
  QFETCH(Fn, curve);
  QCOMPARE(curve(0.0), 0.0);
  QCOMPARE(curve(1.0), 1.0);
  // No jump anywhere: neighbouring samples 1/1000 apart differ by little.
  double previous = curve(0.0);
  for (int i = 1; i <= 1000; ++i) {
    const double value = curve(i / 1000.0);
    // The bound of 0.02 leaves room for elasticOut, whose steepest steps, near t = 0.05, are about
    // 0.011.
    QVERIFY2(std::abs(value - previous) < 0.02, qPrintable(QStringLiteral("jump at %1").arg(i / 1000.0)));
    previous = value;
  }
}

void CurvesTest::sampledValues_data() {
  QTest::addColumn<Fn>("curve");
  QTest::addColumn<double>("t");
  QTest::addColumn<double>("expected");
  // Reference values computed independently from the curves' definitions.
  QTest::newRow("easeInOut 0.25") << Fn(ui::curves::easeInOut) << 0.25 << 0.129161;
  QTest::newRow("easeInOut 0.5") << Fn(ui::curves::easeInOut) << 0.5 << 0.5;
  // Mirrors the row at 0.25: the two expected values add up to 1.
  QTest::newRow("easeInOut 0.75") << Fn(ui::curves::easeInOut) << 0.75 << 0.870839;
  QTest::newRow("easeOut 0.24") << Fn(ui::curves::easeOut) << 0.24 << 0.364401;
  QTest::newRow("easeIn 0.5") << Fn(ui::curves::easeIn) << 0.5 << 0.315357;
  // The sine in elasticOut is zero at 0.1, 0.3 and 0.5, so the curve crosses 1 there; the rows at
  // 0.175 and 0.375 lie on the swings above and below.
  QTest::newRow("elasticOut 0.1") << Fn(ui::curves::elasticOut) << 0.1 << 1.0;
  QTest::newRow("elasticOut 0.175 peak") << Fn(ui::curves::elasticOut) << 0.175 << 1.274671;
  QTest::newRow("elasticOut 0.3") << Fn(ui::curves::elasticOut) << 0.3 << 1.0;
  QTest::newRow("elasticOut 0.375 dip") << Fn(ui::curves::elasticOut) << 0.375 << 0.931332;
  QTest::newRow("elasticOut 0.5") << Fn(ui::curves::elasticOut) << 0.5 << 1.0;
}

void CurvesTest::sampledValues() {
  QFETCH(Fn, curve);
  QFETCH(double, t);
  QFETCH(double, expected);
  const double tolerance = 1e-4;
  QVERIFY2(
      std::abs(curve(t) - expected) < tolerance,
      qPrintable(QStringLiteral("f(%1) = %2, expected %3").arg(t).arg(curve(t), 0, 'f', 6).arg(expected)));
}

void CurvesTest::elasticOutIsTheClosedFormEverywhere() {
  // 2^(−10t)·sin((t − p/4)·2π/p) + 1 with period p = 0.4 inside (0, 1), written out
  // independently; the ends are pinned to 0 and 1.
  const double period = 0.4;
  for (int i = 0; i <= 1000; ++i) {
    const double t = i / 1000.0;
    // The end at 1 needs its own case, as the formula gives about 1.00098 there.
    const double closedForm =
        i == 0      ? 0.0
        : i == 1000 ? 1.0
                    : std::pow(2.0, -10.0 * t) * std::sin((t - period / 4) * 2 * M_PI / period) + 1.0;
    QVERIFY2(std::abs(ui::curves::elasticOut(t) - closedForm) < 1e-12,
             qPrintable(QStringLiteral("f(%1) = %2, expected %3")
                            .arg(t)
                            .arg(ui::curves::elasticOut(t), 0, 'g', 17)
                            .arg(closedForm, 0, 'g', 17)));
  }
}

void CurvesTest::colorTweenMovesEachChannel() {
  const ui::ColorTween tween{0xFFFFFFFF, 0xFF18FFFF};
  QCOMPARE(tween.at(0.0).rgba(), 0xFFFFFFFFu);
  QCOMPARE(tween.at(1.0).rgba(), 0xFF18FFFFu);
  // Red runs from 255 to 24, so its midpoint 139.5 must round up to 140, while the other channels
  // stay at 255.
  QCOMPARE(tween.at(0.5).rgba(), qRgba(140, 255, 255, 255));
  const ui::ColorTween fade{0x00000000, 0xFF000000};
  // Alpha is interpolated as well: 0.3 × 255 = 76.5, rounded to 77.
  QCOMPARE(qAlpha(fade.at(0.3).rgba()), 77);
}

void CurvesTest::tweenSequenceSplitsByWeightAndBoundaryBelongsToLaterItem() {
  const ui::TweenSequence sequence(
      {{{1.0, 1.08, ui::curves::easeOut}, 50}, {{1.08, 1.0, ui::curves::easeIn}, 50}});
  QCOMPARE(sequence.at(0.0), 1.0);
  // Equal weights give each item half of the range, so 0.12 is 0.24 of the way through the first
  // item.
  QVERIFY(std::abs(sequence.at(0.12) - (1.0 + 0.08 * ui::curves::easeOut(0.24))) < 1e-9);
  QCOMPARE(sequence.at(0.5), 1.08);  // start of the second item
  QCOMPARE(sequence.at(1.0), 1.0);
}

KIOSK_TEST_GUILESS_MAIN(CurvesTest)

}  // namespace time_curves_test

#include "curves_test.moc"

/*
 * Checks that content too wide for an area is scaled down, that narrower content keeps its size,
 * and that the result is centred unless another alignment is given.
 */
#include "paint/scale_down_to_fit.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_scale_down_to_fit_test {

class ScaleDownToFitTest : public QObject {
  Q_OBJECT

 private slots:
  void fitScalesDownNeverUp_data();
  void fitScalesDownNeverUp();
};

void ScaleDownToFitTest::fitScalesDownNeverUp_data() {
  QTest::addColumn<QSizeF>("natural");
  QTest::addColumn<double>("scale");
  QTest::newRow("narrow stays") << QSizeF(400, 180) << 1.0;
  QTest::newRow("exact fit") << QSizeF(952, 180) << 1.0;
  QTest::newRow("wide shrinks") << QSizeF(1904, 180) << 0.5;
  // A zero width gives no usable quotient, so the scale must stay 1.
  QTest::newRow("empty") << QSizeF(0, 180) << 1.0;
}

void ScaleDownToFitTest::fitScalesDownNeverUp() {
  QFETCH(QSizeF, natural);
  QFETCH(double, scale);
  const QRectF area(64, 0, 952, 1920);
  const ui::FittedBox box = ui::fitInto(natural, area);
  QCOMPARE(box.scale, scale);
  QCOMPARE(box.rect.size(), natural * scale);
  QCOMPARE(box.rect.center(), area.center());
  // The content's right edge must land on the box's: for the wide case 1904 x 0.5 + 64 = 1016,
  // which is 64 + 952.
  QCOMPARE(box.transform().map(QPointF(natural.width(), 0)).x(), box.rect.right());
  QCOMPARE(ui::fitInto(natural, area, Qt::AlignLeft | Qt::AlignVCenter).rect.left(), 64.0);
}

KIOSK_TEST_GUILESS_MAIN(ScaleDownToFitTest)

}  // namespace paint_scale_down_to_fit_test

#include "scale_down_to_fit_test.moc"

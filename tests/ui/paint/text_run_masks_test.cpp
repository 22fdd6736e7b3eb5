/*
 * Checks that text drawn through a cached mask looks like its outline filled directly, that
 * unsuitable transforms are refused, and that the cache stays inside its byte budget. The
 * reference picture and the mask picture start from the same canvas and the same outline, so a
 * difference comes from the drawing alone. draw() reports by its return value whether it drew, and
 * count() and bytes() show what was kept.
 */
#include "ui/paint/text_run_masks.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "ui/paint/text_style.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr QRgb kBackground = 0xFF311B92;
constexpr QRgb kCyan = 0xFF18FFFF;
constexpr QSize kCanvas(900, 360);

QFont brandFont(double size) {
  ui::TextStyle style;
  style.fontSize = size;
  style.bold = true;
  style.letterSpacing = 8;
  return style.font();
}

// The outline starts at (0, 0), so one path serves every origin: the reference translates the
// painter, while draw() is handed the origin separately.
QPainterPath outlineOf(const QString& text, const QFont& font) {
  QPainterPath path;
  path.addText(QPointF(0, 0), font, text);
  return path;
}

QImage canvasAt(qreal ratio) {
  QImage image(kCanvas * ratio, QImage::Format_ARGB32_Premultiplied);
  // The image is sized in device pixels but painted in logical ones: at ratio 2 it holds 1800x720
  // pixels and the painter still sees 900x360.
  image.setDevicePixelRatio(ratio);
  image.fill(kBackground);
  return image;
}

// What the text costs without a mask: its outline filled where it stands.
QImage filledFromOutline(qreal ratio, QPointF origin, const QPainterPath& outline, QColor color) {
  QImage image = canvasAt(ratio);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(origin);
  painter.fillPath(outline, color);
  return image;
}

}  // namespace

class TextRunMasksTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsWhatTheOutlineFillDraws_data();
  void drawsWhatTheOutlineFillDraws();
  void leavesTransformsItCannotMatchToTheOutline_data();
  void leavesTransformsItCannotMatchToTheOutline();
  void keepsWhatFitsItsBudgetAndNoMore();
};

void TextRunMasksTest::drawsWhatTheOutlineFillDraws_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QPointF>("origin");
  QTest::newRow("ratio 1, whole pixels") << qreal(1) << QPointF(100, 250);
  QTest::newRow("ratio 1, between pixels") << qreal(1) << QPointF(100.37, 250.81);
  // At ratio 2 the origin lands on device pixel (200.5, 501), so half a pixel off horizontally and
  // whole vertically.
  QTest::newRow("ratio 2, half pixels") << qreal(2) << QPointF(100.25, 250.5);
  QTest::newRow("ratio 2, between pixels") << qreal(2) << QPointF(99.93, 251.13);
  QTest::newRow("ratio 3") << qreal(3) << QPointF(101.4, 249.6);
}

void TextRunMasksTest::drawsWhatTheOutlineFillDraws() {
  QFETCH(qreal, ratio);
  QFETCH(QPointF, origin);
  testing_support::FailurePictures pictures;
  const QString text = QStringLiteral("TAVIRO");
  const QPainterPath outline = outlineOf(text, brandFont(150));
  const QImage expected = pictures.keep(filledFromOutline(ratio, origin, outline, kCyan), "outline");
  ui::TextRunMasks masks(64 * 1024 * 1024);
  // The first draw makes the mask, the second draws the kept one.
  for (const char* pass : {"made", "kept"}) {
    QImage image = canvasAt(ratio);
    {
      // The inner block ends the painter before the image is kept and compared.
      QPainter painter(&image);
      QVERIFY(masks.draw(painter, origin, text, outline, kCyan));
    }
    pictures.keep(image, pass);
    const int difference = testing_support::largestChannelDifference(image, expected);
    // Blending a tinted mask rounds once more than filling does.
    QVERIFY2(difference <= 1, qPrintable(QStringLiteral("%1: %2 levels apart").arg(pass).arg(difference)));
  }
  // Still one mask after two passes: the second draw added none.
  QCOMPARE(masks.count(), 1);
}

void TextRunMasksTest::leavesTransformsItCannotMatchToTheOutline_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QTransform>("world");
  QTest::newRow("ratio 1.5") << qreal(1.5) << QTransform();
  QTest::newRow("scaled below 1") << qreal(1) << QTransform::fromScale(0.5625, 0.5625);
  QTest::newRow("scaled unevenly") << qreal(1) << QTransform::fromScale(1, 2);
  // The shift applies before the turn, so (100, 250) becomes (100, -550) and then (550, 100), on
  // the canvas. Without it the origin would fall at x = -250, and stray ink could go unnoticed.
  QTest::newRow("turned") << qreal(1) << QTransform().rotate(90).translate(0, -800);
}

void TextRunMasksTest::leavesTransformsItCannotMatchToTheOutline() {
  QFETCH(qreal, ratio);
  QFETCH(QTransform, world);
  const QString text = QStringLiteral("TAVIRO");
  const QPainterPath outline = outlineOf(text, brandFont(150));
  ui::TextRunMasks masks(64 * 1024 * 1024);
  QImage image = canvasAt(ratio);
  // The copy shares pixels until the painter writes to image, which then detaches, so this one
  // keeps the plain background.
  const QImage untouched = image;
  {
    QPainter painter(&image);
    painter.setWorldTransform(world);
    // A refusal must leave no ink and no kept mask, so that a caller can fill the outline itself
    // without drawing twice.
    QVERIFY(!masks.draw(painter, QPointF(100, 250), text, outline, kCyan));
  }
  QCOMPARE(image, untouched);
  QCOMPARE(masks.count(), 0);
}

void TextRunMasksTest::keepsWhatFitsItsBudgetAndNoMore() {
  const QString text = QStringLiteral("TAVIRO");
  const QPainterPath small = outlineOf(text, brandFont(120)), large = outlineOf(text, brandFont(150));
  // Room for one small word's mask: not for the large one's, nor a second small one.
  ui::TextRunMasks sizing(64 * 1024 * 1024);
  QImage image = canvasAt(1);
  QPainter painter(&image);
  // The text passed here is a label, not the word in the outline; it gives the two sizes different
  // text.
  QVERIFY(sizing.draw(painter, QPointF(100, 250), QStringLiteral("small"), small, kCyan));
  const qint64 smallBytes = sizing.bytes();
  QVERIFY(sizing.draw(painter, QPointF(100, 250), QStringLiteral("large"), large, kCyan));
  const qint64 largeBytes = sizing.bytes() - smallBytes;
  QVERIFY(largeBytes > smallBytes);

  // If the small mask took 1000 bytes the budget would be 1500. With that one held, 500 remain,
  // too few for a second small mask or the larger one.
  ui::TextRunMasks masks(smallBytes * 3 / 2);
  QVERIFY(masks.draw(painter, QPointF(100, 250), QStringLiteral("small"), small, kCyan));
  QVERIFY(!masks.draw(painter, QPointF(100, 250), QStringLiteral("large"), large, kCyan));
  // What it holds it keeps drawing; the same run elsewhere in the pixel is another mask.
  QVERIFY(masks.draw(painter, QPointF(300, 150), QStringLiteral("small"), small, kCyan));
  QCOMPARE(masks.count(), 1);
  // (300, 150) shares the whole-pixel position of (100, 250) and reuses its mask; 300.5 does not,
  // and a second mask would break the budget.
  QVERIFY(!masks.draw(painter, QPointF(300.5, 150), QStringLiteral("small"), small, kCyan));
  QCOMPARE(masks.bytes(), smallBytes);
}

QTEST_MAIN(TextRunMasksTest)
#include "text_run_masks_test.moc"

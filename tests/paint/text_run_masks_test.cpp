/*
 * Compares text drawn through ui::TextRunMasks with the same outline filled directly, and checks
 * when a mask is kept, reused or refused. draw() returns true when it has painted the run; when it
 * returns false for a transform it cannot match, the canvas and the store must be unchanged. A
 * Preparation builds a mask step by step ahead of time, and a later draw() with the same ratio,
 * origin and text must use it. The budget in bytes passed to the constructor limits what the store
 * holds.
 */
#include "paint/text_run_masks.h"
#include "paint/ratio_painter.h"
#include "paint/text_style.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace paint_text_run_masks_test {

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

// The outline starts at the baseline's origin (0, 0); placing it is left to the caller's
// translation or to the origin given to draw().
QPainterPath outlineOf(const QString& text, const QFont& font) {
  QPainterPath path;
  path.addText(QPointF(0, 0), font, text);
  return path;
}

QImage canvasAt(qreal ratio) {
  // QSize rounds each side to the nearest whole pixel: at ratio 0.5625, 900 x 360 becomes 506 x
  // 203.
  QImage image(kCanvas * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // An unsigned value is stored as a raw premultiplied pixel. That is correct here because the
  // colour is opaque, so premultiplying would not change it.
  image.fill(kBackground);
  return image;
}

// What the text costs without a mask: its outline filled where it stands.
QImage filledFromOutline(qreal ratio, QPointF origin, const QPainterPath& outline, QColor color) {
  QImage image = canvasAt(ratio);
  ui::RatioPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moves the path by the fraction of a pixel too, so its edges are antialiased for exactly the
  // position the mask has to match.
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
  void preparedAheadIsTheMaskDrawUses_data();
  void preparedAheadIsTheMaskDrawUses();
  void keepsWhatFitsItsBudgetAndNoMore();
};

void TextRunMasksTest::drawsWhatTheOutlineFillDraws_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QPointF>("origin");
  QTest::newRow("ratio 1, whole pixels") << qreal(1) << QPointF(100, 250);
  QTest::newRow("ratio 1, between pixels") << qreal(1) << QPointF(100.37, 250.81);
  // In device pixels this is 200.5 across and 501 down: half a pixel off in one direction, on a
  // whole pixel in the other.
  QTest::newRow("ratio 2, half pixels") << qreal(2) << QPointF(100.25, 250.5);
  QTest::newRow("ratio 2, between pixels") << qreal(2) << QPointF(99.93, 251.13);
  QTest::newRow("ratio 3") << qreal(3) << QPointF(101.4, 249.6);
  QTest::newRow("ratio 1.5, between pixels") << qreal(1.5) << QPointF(100.37, 250.81);
  // A 1920 x 1080 panel.
  QTest::newRow("ratio 0.5625, between pixels") << qreal(0.5625) << QPointF(101.3, 250.81);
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
      ui::RatioPainter painter(&image);
      QVERIFY(masks.draw(painter, origin, text, outline, kCyan));
    }
    pictures.keep(image, pass);
    const int difference = testing_support::largestChannelDifference(image, expected);
    // Blending a tinted mask rounds once more than filling does.
    QVERIFY2(difference <= 1, qPrintable(QStringLiteral("%1: %2 levels apart").arg(pass).arg(difference)));
  }
  // The second pass must have found the first one's mask instead of adding another.
  QCOMPARE(masks.count(), 1);
}

void TextRunMasksTest::leavesTransformsItCannotMatchToTheOutline_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QTransform>("world");
  QTest::newRow("scaled below the device's ratio") << qreal(1) << QTransform::fromScale(0.5625, 0.5625);
  QTest::newRow("scaled unevenly") << qreal(1) << QTransform::fromScale(1, 2);
  // The translation keeps the text on the canvas: (100, 250) maps to (550, 100). Without it the
  // run would start at x = -250, and a wrongly painted run could go unnoticed.
  QTest::newRow("turned") << qreal(1) << QTransform().rotate(90).translate(0, -800);
}

void TextRunMasksTest::leavesTransformsItCannotMatchToTheOutline() {
  QFETCH(qreal, ratio);
  QFETCH(QTransform, world);
  const QString text = QStringLiteral("TAVIRO");
  const QPainterPath outline = outlineOf(text, brandFont(150));
  ui::TextRunMasks masks(64 * 1024 * 1024);
  QImage image = canvasAt(ratio);
  // QImage shares its pixels until one copy is written to, so this keeps the state from before
  // painting.
  const QImage untouched = image;
  {
    QPainter painter(&image);
    // A plain QPainter is used so that the world transform reaches draw() just as the row gives
    // it.
    painter.setWorldTransform(world);
    QVERIFY(!masks.draw(painter, QPointF(100, 250), text, outline, kCyan));
  }
  QCOMPARE(image, untouched);
  QCOMPARE(masks.count(), 0);
}

void TextRunMasksTest::preparedAheadIsTheMaskDrawUses_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QPointF>("origin");
  QTest::addColumn<int>("leastSteps");
  QTest::newRow("ratio 1, between pixels") << qreal(1) << QPointF(100.37, 250.81) << 1;
  // At ratio 2 the word's mask is more than one frame's work: bands must join without a seam.
  QTest::newRow("ratio 2, between pixels") << qreal(2) << QPointF(99.93, 251.13) << 2;
  QTest::newRow("ratio 3") << qreal(3) << QPointF(101.4, 249.6) << 2;
  QTest::newRow("ratio 1.5") << qreal(1.5) << QPointF(100.37, 250.81) << 1;
  QTest::newRow("ratio 0.5625") << qreal(0.5625) << QPointF(101.3, 250.81) << 1;
}

void TextRunMasksTest::preparedAheadIsTheMaskDrawUses() {
  QFETCH(qreal, ratio);
  QFETCH(QPointF, origin);
  QFETCH(int, leastSteps);
  testing_support::FailurePictures pictures;
  const QString text = QStringLiteral("TAVIRO");
  const QPainterPath outline = outlineOf(text, brandFont(150));
  ui::TextRunMasks masks(64 * 1024 * 1024);
  // There is no painter yet, so ratio and origin are passed directly. They must equal those of the
  // later draw, as a mask belongs to one position within the pixel.
  ui::TextRunMasks::Preparation preparation(masks, ratio, origin, text, outline);
  QVERIFY(preparation.stepCount() >= leastSteps);
  int steps = 0;
  while (preparation.step()) ++steps;
  // step() returns true once for each step done and then false, so the loop's count must match the
  // count announced.
  QCOMPARE(steps, preparation.stepCount());
  QCOMPARE(masks.count(), leastSteps > 0 ? 1 : 0);
  if (leastSteps == 0) return;
  const qint64 bytes = masks.bytes();

  QImage image = canvasAt(ratio);
  {
    ui::RatioPainter painter(&image);
    QVERIFY(masks.draw(painter, origin, text, outline, kCyan));
  }
  // Drawn from the prepared mask, not from one made on the spot.
  QCOMPARE(masks.count(), 1);
  // The count alone would stay 1 if the mask had been replaced; an unchanged byte total rules out
  // one of another size.
  QCOMPARE(masks.bytes(), bytes);
  const QImage expected = pictures.keep(filledFromOutline(ratio, origin, outline, kCyan), "outline");
  const int difference =
      testing_support::largestChannelDifference(pictures.keep(image, "prepared"), expected);
  QVERIFY2(difference <= 1, qPrintable(QStringLiteral("%1 levels apart").arg(difference)));
  ui::TextRunMasks::Preparation again(masks, ratio, origin, text, outline);
  // The mask is already held, so a second preparation has nothing to do and stops at once.
  QVERIFY(!again.step());
}

// Measures both masks in a roomy store first, because their sizes depend on the font, and derives
// the tight budget from the result.
void TextRunMasksTest::keepsWhatFitsItsBudgetAndNoMore() {
  const QString text = QStringLiteral("TAVIRO");
  const QPainterPath small = outlineOf(text, brandFont(120)), large = outlineOf(text, brandFont(150));
  // Room for one small word's mask: not for the large one's, nor a second small one.
  ui::TextRunMasks sizing(64 * 1024 * 1024);
  QImage image = canvasAt(1);
  QPainter painter(&image);
  // The outline is the word TAVIRO in both sizes; the strings "small" and "large" serve to tell
  // the two runs apart.
  QVERIFY(sizing.draw(painter, QPointF(100, 250), QStringLiteral("small"), small, kCyan));
  const qint64 smallBytes = sizing.bytes();
  QVERIFY(sizing.draw(painter, QPointF(100, 250), QStringLiteral("large"), large, kCyan));
  // bytes() is a total over all masks held, so the large one's share is the increase.
  const qint64 largeBytes = sizing.bytes() - smallBytes;
  QVERIFY(largeBytes > smallBytes);

  // If the small mask took 1000 bytes, the budget would be 1500: 500 remain after it, too few for
  // a second small mask or the larger one.
  ui::TextRunMasks masks(smallBytes * 3 / 2);
  QVERIFY(masks.draw(painter, QPointF(100, 250), QStringLiteral("small"), small, kCyan));
  QVERIFY(!masks.draw(painter, QPointF(100, 250), QStringLiteral("large"), large, kCyan));
  // What it holds it keeps drawing; the same run elsewhere in the pixel is another mask.
  QVERIFY(masks.draw(painter, QPointF(300, 150), QStringLiteral("small"), small, kCyan));
  QCOMPARE(masks.count(), 1);
  // Half a pixel further needs a mask of its own, which finds no room, and the one already held
  // must not be dropped for it.
  QVERIFY(!masks.draw(painter, QPointF(300.5, 150), QStringLiteral("small"), small, kCyan));
  QCOMPARE(masks.bytes(), smallBytes);
  // Preparing ahead keeps to the same budget.
  ui::TextRunMasks::Preparation tooMany(masks, 1, QPointF(300.5, 150), QStringLiteral("small"), small);
  QVERIFY(tooMany.stepCount() > 0);
  // stepCount() still reports the work the mask would take, but the first step is refused for lack
  // of room.
  QVERIFY(!tooMany.step());
  QCOMPARE(masks.count(), 1);

  masks.clear();
  QCOMPARE(masks.bytes(), 0);
  QCOMPARE(masks.count(), 0);
  // The run refused above is accepted once clear() has given the budget back.
  QVERIFY(masks.draw(painter, QPointF(300.5, 150), QStringLiteral("small"), small, kCyan));
  QCOMPARE(masks.bytes(), smallBytes);
}

KIOSK_TEST_MAIN(TextRunMasksTest)

}  // namespace paint_text_run_masks_test

#include "text_run_masks_test.moc"

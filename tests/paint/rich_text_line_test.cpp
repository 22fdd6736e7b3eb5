/*
 * Measures, places and paints a line made of text pieces and inline blocks. Each test builds a
 * line from kBase and compares its piece rectangles with sizes from ui::naturalTextSize, so the
 * expected numbers follow the font the machine provides instead of fixed pixel counts. The
 * painting test renders the line into an image and looks for each piece's colour inside that
 * piece's own rectangle.
 */
#include "paint/rich_text_line.h"
#include "paint/palette.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_rich_text_line_test {

using ui::InlineBlock;
using ui::RichTextLine;
using ui::TextStyle;

namespace {

TextStyle baseStyle() {
  TextStyle style;
  style.fontSize = 100;
  style.bold = true;
  style.color = ui::palette::color(ui::palette::kWhite);
  return style;
}
// Initialised before main() runs, so baseStyle() must not come to depend on the application
// object.
const TextStyle kBase = baseStyle();

// QRect's right() and bottom() are inclusive, hence <=. The area must lie inside the image, and an
// empty area yields false, which would let a negated check pass without looking at a pixel.
bool anyPixelNear(const QImage& image, const QRect& area, QRgb color, int tolerance = 24) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (testing_support::colorNear(image.pixel(x, y), color, tolerance)) return true;
  return false;
}

}  // namespace

class RichTextLineTest : public QObject {
  Q_OBJECT

 private slots:
  void piecesSitSideBySideAndInheritTheBaseStyle();
  void blocksTakeMarginsAndAreCentredOnTheLine_data();
  void blocksTakeMarginsAndAreCentredOnTheLine();
  void emptyLineKeepsTheBaseHeight();
  void paintsEachPieceInItsStyleAndBlocksInTheirBoxes();
};

void RichTextLineTest::piecesSitSideBySideAndInheritTheBaseStyle() {
  RichTextLine line(kBase);
  line.addText(QStringLiteral("믿을 "))
      .addText(QStringLiteral("결제"), ui::TextSpanStyle{.fontSize = 128, .color = QColor(Qt::cyan)});
  line.addText(QStringLiteral(" 파트너"));

  QCOMPARE(line.pieceCount(), 3);
  // The override changes only what it names: the highlighted piece stays bold.
  QCOMPARE(line.pieceStyle(1).fontSize, 128.0);
  QVERIFY(line.pieceStyle(1).bold);
  QCOMPARE(line.pieceStyle(1).color, QColor(Qt::cyan));
  QCOMPARE(line.pieceStyle(2), kBase);

  const double first = ui::naturalTextSize(QStringLiteral("믿을 "), kBase).width();
  const double second = ui::naturalTextSize(QStringLiteral("결제"), line.pieceStyle(1)).width();
  // Pieces follow each other without a gap: each left edge is the sum of the widths before it, the
  // second measured in its own 128 px style.
  QCOMPARE(line.pieceRect(1).left(), first);
  QCOMPARE(line.pieceRect(2).left(), first + second);
  QCOMPARE(line.size().width(), line.pieceRect(2).right());
  // Pieces share one baseline; the larger piece sets the line's height.
  const double baseline = line.baseline();
  QVERIFY(line.pieceRect(1).top() < line.pieceRect(0).top());
  // A piece's top lies one ascent above the baseline, so adding the ascent back must give the
  // line's baseline, up to rounding of the sum.
  QVERIFY(qAbs(line.pieceRect(1).top() + QFontMetricsF(line.pieceStyle(1).font()).ascent() - baseline) <
          1e-9);
  QVERIFY(qAbs(line.size().height() - line.pieceRect(1).height()) < 1e-9);
}

void RichTextLineTest::blocksTakeMarginsAndAreCentredOnTheLine_data() {
  QTest::addColumn<QSizeF>("blockSize");
  QTest::addColumn<double>("left");
  QTest::addColumn<double>("right");
  QTest::newRow("smaller than the text") << QSizeF(100, 60) << 0.0 << 10.0;
  // The second text starts 50 + 80 + 50 = 180 after the first one's end, and the block's 300 sets
  // the line's height.
  QTest::newRow("taller than the text") << QSizeF(80, 300) << 50.0 << 50.0;
}

void RichTextLineTest::blocksTakeMarginsAndAreCentredOnTheLine() {
  QFETCH(QSizeF, blockSize);
  QFETCH(double, left);
  QFETCH(double, right);
  RichTextLine line(kBase);
  line.addText(QStringLiteral("A"));
  line.addBlock(InlineBlock(blockSize, {}, left, right));
  line.addText(QStringLiteral("B"));

  const double a = ui::naturalTextSize(QStringLiteral("A"), kBase).width();
  const double textHeight = ui::naturalTextSize(QStringLiteral("A"), kBase).height();
  // The expected top is read from the line itself, so this compares just the left edge and the
  // size; the centre checks below cover the vertical position.
  QCOMPARE(line.pieceRect(1), QRectF(QPointF(a + left, line.pieceRect(1).top()), blockSize));
  QCOMPARE(line.pieceRect(2).left(), a + left + blockSize.width() + right);
  QCOMPARE(line.size().height(), std::max(textHeight, blockSize.height()));
  // Centred: the block's middle and the text's middle coincide.
  QVERIFY(qAbs(line.pieceRect(1).center().y() - line.pieceRect(0).center().y()) < 1e-9);
  QVERIFY(qAbs(line.pieceRect(1).center().y() - line.size().height() / 2) < 1e-9);
}

void RichTextLineTest::emptyLineKeepsTheBaseHeight() {
  RichTextLine line(kBase);
  line.addText(QString());
  QCOMPARE(line.pieceCount(), 0);
  QCOMPARE(line.size(), QSizeF(0, ui::naturalTextSize(QStringLiteral("A"), kBase).height()));
}

void RichTextLineTest::paintsEachPieceInItsStyleAndBlocksInTheirBoxes() {
  RichTextLine line(kBase);
  QRectF paintedBox;
  line.addText(QStringLiteral("가"), ui::TextSpanStyle{.color = QColor(Qt::red)});
  line.addBlock(InlineBlock(
      QSizeF(100, 100),
      [&](QPainter& p, const QRectF& box) {
        // Runs inside line.paint(), so this records the box the line really hands over, with the
        // origin already added.
        paintedBox = box;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::yellow);
        p.drawEllipse(box);
      },
      20));
  line.addText(QStringLiteral("나"), ui::TextSpanStyle{.color = QColor(Qt::cyan)});

  const QPointF origin(40, 30);
  QImage image(QSize(600, 250), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    line.paint(p, origin);
  }
  QCOMPARE(paintedBox, line.pieceRect(1).translated(origin));
  // Rounded outwards to take in partly covered edge pixels. The block and its margin keep the two
  // texts 120 px apart, so neither rectangle reaches the other's colour.
  const QRect first = line.pieceRect(0).translated(origin).toAlignedRect();
  const QRect last = line.pieceRect(2).translated(origin).toAlignedRect();
  const bool ok =
      anyPixelNear(image, first, qRgb(255, 0, 0)) && !anyPixelNear(image, first, qRgb(0, 255, 255)) &&
      anyPixelNear(image, last, qRgb(0, 255, 255)) && !anyPixelNear(image, last, qRgb(255, 0, 0)) &&
      testing_support::colorNear(image.pixel(paintedBox.center().toPoint()), qRgb(255, 255, 0));
  // Saved before the check, because a failing QVERIFY returns from the function.
  if (!ok) testing_support::saveArtifact(image, QStringLiteral("rich_text_line_paint"));
  QVERIFY(ok);
  QVERIFY(line.paintedRect(origin).contains(line.pieceRect(2).translated(origin)));
}

KIOSK_TEST_MAIN(RichTextLineTest)

}  // namespace paint_rich_text_line_test

#include "rich_text_line_test.moc"

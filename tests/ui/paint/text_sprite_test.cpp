/*
 * Renders a short text into a sprite and inspects the result, both as the sprite's own image and
 * as painted onto a transparent canvas. set() decides whether to render again, paint() places the
 * finished image, and size() and paintedRect() give the box without and with the glow. The tests
 * on a canvas rely on painted() putting the box at (40, 40), and repeat that origin when they work
 * out where ink may fall.
 */
#include "ui/paint/text_sprite.h"
#include "support/slide_stage.h"

#include <QtTest>

namespace {

const QString kText = QStringLiteral("02:45");

ui::TextStyle style(std::optional<ui::TextShadow> shadow = std::nullopt) {
  ui::TextStyle s;
  s.fontSize = 96;
  s.bold = true;
  s.letterSpacing = 4;
  s.color = Qt::white;
  s.shadow = shadow;
  return s;
}

// Alpha 200 is the ceiling the glow test checks against, and whiteText() asks for more than 200,
// so glow alone can't count as text.
const ui::TextShadow kCyanGlow{QColor(0, 255, 255, 200), 12};

// The sprite painted with its box at (40, 40) on a transparent canvas.
QImage painted(const ui::TextSprite& sprite) {
  // The extra 80 pixels leave a margin of 40 on each side, room for glow or stray ink outside the
  // box to show up rather than be clipped.
  QImage canvas(sprite.size().toSize() + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  sprite.paint(p, QPointF(40, 40));
  return canvas;
}

bool whiteText(QRgb p) { return qAlpha(p) > 200 && qRed(p) > 200; }
bool anyInk(QRgb p) { return qAlpha(p) > 0; }

}  // namespace

class TextSpriteTest : public QObject {
  Q_OBJECT

 private slots:
  void holdsTheTextInsideItsBoxAndNothingElse();
  void glowSpreadsBeyondTheBoxInTheShadowColorButNotBeyondThePaintedRect();
  void settingTheSameTextAndStyleAgainKeepsTheImage();
  void changingTheTextOrTheStyleRendersAgain();
  void emptyTextPaintsNothing();
};

void TextSpriteTest::holdsTheTextInsideItsBoxAndNothingElse() {
  ui::TextSprite sprite;
  sprite.set(kText, style());
  QCOMPARE(sprite.size(), ui::naturalTextSize(kText, style()));
  const QImage canvas = painted(sprite);
  const QRectF box(QPointF(40, 40), sprite.size());
  const QRect text = testing_support::boundingBoxOf(canvas, whiteText);
  // Glyphs may overhang their advance by a pixel or two.
  QVERIFY2(box.adjusted(-2, -2, 2, 2).contains(text), qPrintable(QStringLiteral("text %1,%2 %3x%4")
                                                                     .arg(text.x())
                                                                     .arg(text.y())
                                                                     .arg(text.width())
                                                                     .arg(text.height())));
  // A lower bound as well: a sprite that drew only one digit would still fit inside the box.
  QVERIFY(text.width() > box.width() * 0.8);
  const QRect ink = testing_support::boundingBoxOf(canvas, anyInk);
  QVERIFY(box.adjusted(-2, -2, 2, 2).contains(ink));
  // Between the digits and around them the sprite is clear, not filled.
  QVERIFY(testing_support::countPixels(canvas, anyInk, text) < text.width() * text.height() / 2);
}

void TextSpriteTest::glowSpreadsBeyondTheBoxInTheShadowColorButNotBeyondThePaintedRect() {
  ui::TextSprite sprite;
  sprite.set(kText, style(kCyanGlow));
  const QImage canvas = painted(sprite);
  const QRectF box(QPointF(40, 40), sprite.size());
  const QRect text = testing_support::boundingBoxOf(canvas, whiteText);
  // Stops two rows short of the glyphs to keep their soft edges out: with text.top() at 60 it
  // covers rows 0 to 57.
  const QRect above(text.left(), 0, text.width(), text.top() - 2);
  // White or grey has equal green and red and can't pass this test, while pure cyan passes once
  // its green is above 8.
  const int cyan = testing_support::countPixels(
      canvas, [](QRgb p) { return qAlpha(p) > 8 && qGreen(p) > 4 * qRed(p) + 8; }, above);
  QVERIFY2(cyan > 100, qPrintable(QStringLiteral("%1 glowing pixels above the text").arg(cyan)));
  QVERIFY(sprite.paintedRect(QPointF(40, 40)).contains(testing_support::boundingBoxOf(canvas, anyInk)));
  QVERIFY(sprite.paintedRect(QPointF(40, 40)).contains(box));
  // The glow's own alpha is the shadow's: nowhere above the text does it exceed it.
  QVERIFY(testing_support::countPixels(
              canvas, [](QRgb p) { return qAlpha(p) > 200; }, above) == 0);
}

void TextSpriteTest::settingTheSameTextAndStyleAgainKeepsTheImage() {
  ui::TextSprite sprite;
  sprite.set(kText, style(kCyanGlow));
  // The cache key identifies the image's data, so an equal key shows that nothing was rendered
  // again. Comparing pixels would not, since a new rendering could look the same.
  const qint64 rendered = sprite.image().cacheKey();
  sprite.set(kText, style(kCyanGlow));
  QCOMPARE(sprite.image().cacheKey(), rendered);
}

void TextSpriteTest::changingTheTextOrTheStyleRendersAgain() {
  ui::TextSprite sprite;
  sprite.set(kText, style());
  // This copy keeps the old pixels when the sprite renders again, which makes the comparison below
  // meaningful.
  const QImage before = sprite.image();
  sprite.set(QStringLiteral("02:46"), style());
  QVERIFY(sprite.image() != before);
  const QImage otherText = sprite.image();
  ui::TextStyle red = style();
  red.color = Qt::red;
  sprite.set(QStringLiteral("02:46"), red);
  QVERIFY(sprite.image() != otherText);
  QVERIFY(testing_support::countPixels(sprite.image(),
                                       [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 50; }) > 100);
  // Eight characters in place of five: the size must follow the new text, not stay at the first
  // one's.
  sprite.set(QStringLiteral("12:46:00"), red);
  QVERIFY(sprite.size().width() > ui::naturalTextSize(QStringLiteral("02:46"), red).width());
}

void TextSpriteTest::emptyTextPaintsNothing() {
  ui::TextSprite sprite;
  sprite.set(kText, style(kCyanGlow));
  // Text is set first so that there is an image to drop; a sprite that merely skipped empty text
  // would still hold the old one.
  sprite.set(QString(), style(kCyanGlow));
  QVERIFY(sprite.image().isNull());
  // Even with an empty size, the margin in painted() leaves a canvas on which leftover ink would
  // be counted.
  QCOMPARE(testing_support::countPixels(painted(sprite), anyInk), 0);
}

QTEST_MAIN(TextSpriteTest)
#include "text_sprite_test.moc"

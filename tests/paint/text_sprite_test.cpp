#include "paint/text_sprite.h"
#include "paint/gaussian_blur.h"
#include "paint/text_glow.h"
#include "paint/text_run.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_text_sprite_test {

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

const ui::TextShadow kCyanGlow{QColor(0, 255, 255, 200), 12};

// The sprite painted with its box at (40, 40) on a transparent canvas.
QImage painted(const ui::TextSprite& sprite) {
  QImage canvas(sprite.size().toSize() + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  sprite.paint(p, QPointF(40, 40));
  return canvas;
}

bool whiteText(QRgb p) { return qAlpha(p) > 200 && qRed(p) > 200; }
bool anyInk(QRgb p) { return qAlpha(p) > 0; }

// The sprite's image as it was kept before it was cut down to its ink: the
// line's whole box with room for the glow, and where that box is drawn.
struct WholeBox {
  QImage image;
  QPointF origin;
};
WholeBox wholeBox(const QString& text, const ui::TextStyle& s, qreal ratio) {
  const bool glow = s.shadow && s.shadow->color.alpha() > 0;
  const double sigma = glow ? ui::sigmaForBlurRadius(s.shadow->blurRadius) : 0.0;
  const int pad = (glow ? ui::blurExtent(sigma) : 0) + 2;
  const QSizeF line = ui::naturalTextSize(text, s);
  const QSize size(int(std::ceil(line.width())) + 2 * pad, int(std::ceil(line.height())) + 2 * pad);
  const QPointF baseline(pad, pad + ui::lineMetrics(s).ascent);
  QImage image;
  if (glow) {
    // A wide glow is blurred on the design's grid and scaled up, as the sprite does.
    const qreal glowRatio = ui::glowRatioFor(ratio, sigma);
    const QImage mask = ui::textGlowMask(text, s.font(), size, baseline, sigma, glowRatio);
    image = QImage(ui::scaledCoverageSize(mask.size(), ratio / glowRatio, QPointF()),
                   QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    ui::tintScaledCoverageInto(mask, s.shadow->color, ratio / glowRatio, QPointF(), image);
  } else {
    image = QImage(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
  }
  QPainter p(&image);
  ui::drawTextRun(p, baseline, text, s.font(), s.color);
  return {image, QPointF(pad, pad)};
}

}  // namespace

}  // namespace paint_text_sprite_test

Q_DECLARE_METATYPE(ui::TextStyle)

namespace paint_text_sprite_test {

class TextSpriteTest : public QObject {
  Q_OBJECT

 private slots:
  void holdsTheTextInsideItsBoxAndNothingElse();
  void glowSpreadsBeyondTheBoxInTheShadowColorButNotBeyondThePaintedRect();
  void settingTheSameTextAndStyleAgainKeepsTheImage();
  void changingTheTextOrTheStyleRendersAgain();
  void emptyTextPaintsNothing();
  void preparedAheadThePaintAtThatRatioRendersNothing();
  void keepsOnlyItsInkAndPaintsTheWholeBoxsPixels_data();
  void keepsOnlyItsInkAndPaintsTheWholeBoxsPixels();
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
  const QRect above(text.left(), 0, text.width(), text.top() - 2);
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
  const qint64 rendered = sprite.image().cacheKey();
  sprite.set(kText, style(kCyanGlow));
  QCOMPARE(sprite.image().cacheKey(), rendered);
}

void TextSpriteTest::changingTheTextOrTheStyleRendersAgain() {
  ui::TextSprite sprite;
  sprite.set(kText, style());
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
  sprite.set(QStringLiteral("12:46:00"), red);
  QVERIFY(sprite.size().width() > ui::naturalTextSize(QStringLiteral("02:46"), red).width());
}

void TextSpriteTest::preparedAheadThePaintAtThatRatioRendersNothing() {
  ui::TextSprite sprite;
  sprite.set(kText, style(kCyanGlow));
  QVERIFY(sprite.prepare(2.0));
  QVERIFY(!sprite.prepare(2.0));
  const QImage prepared = sprite.image();
  QCOMPARE(prepared.devicePixelRatio(), 2.0);
  QImage canvas(sprite.size().toSize() * 2 + QSize(160, 160), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(2.0);
  canvas.fill(Qt::transparent);
  {
    QPainter p(&canvas);
    sprite.paint(p, QPointF(40, 40));
  }
  QCOMPARE(sprite.image().cacheKey(), prepared.cacheKey());
  // What was prepared is what a paint at that ratio renders by itself.
  ui::TextSprite unprepared;
  unprepared.set(kText, style(kCyanGlow));
  {
    QPainter p(&canvas);
    unprepared.paint(p, QPointF(40, 40));
  }
  QCOMPARE(unprepared.image(), prepared);
  // Prepared for another ratio, it renders again at the paint's.
  QVERIFY(sprite.prepare(1.0));
  QCOMPARE(sprite.image().devicePixelRatio(), 1.0);
}

void TextSpriteTest::emptyTextPaintsNothing() {
  ui::TextSprite sprite;
  sprite.set(kText, style(kCyanGlow));
  sprite.set(QString(), style(kCyanGlow));
  QVERIFY(sprite.image().isNull());
  QCOMPARE(testing_support::countPixels(painted(sprite), anyInk), 0);
}

void TextSpriteTest::keepsOnlyItsInkAndPaintsTheWholeBoxsPixels_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<ui::TextStyle>("textStyle");
  QTest::addColumn<qreal>("ratio");
  ui::TextStyle hangul = style(kCyanGlow);
  hangul.fontSize = 56;
  QTest::newRow("digits, no glow") << kText << style() << qreal(1);
  QTest::newRow("digits with a glow, ratio 2") << kText << style(kCyanGlow) << qreal(2);
  QTest::newRow("Hangul with a glow, ratio 1.5") << QStringLiteral("키오스크") << hangul << qreal(1.5);
  // Large enough to be filled from its outline, which sizes the image before it is drawn.
  ui::TextStyle large = style();
  large.fontSize = 64;
  const QString mixed = QStringLiteral("문의 : 1600-0000 www.taviro.co.kr");
  QTest::newRow("large, no glow, ratio 2") << mixed << large << qreal(2);
  QTest::newRow("large, no glow, ratio 1.5") << mixed << large << qreal(1.5);
  ui::TextStyle translucent = large;
  translucent.color = QColor(255, 255, 255, 178);
  QTest::newRow("large, translucent, ratio 2") << mixed << translucent << qreal(2);
  large.fontSize = 90;
  QTest::newRow("larger, no glow, ratio 1") << mixed << large << qreal(1);
}

// Cut down to its ink, a sprite paints every pixel the line's whole box
// painted, placed at whole and fractional points, as is and scaled smoothly
// as the business rows are while they slide in.
void TextSpriteTest::keepsOnlyItsInkAndPaintsTheWholeBoxsPixels() {
  QFETCH(QString, text);
  QFETCH(ui::TextStyle, textStyle);
  QFETCH(qreal, ratio);
  testing_support::FailurePictures pictures;
  ui::TextSprite sprite;
  sprite.set(text, textStyle);
  const WholeBox whole = wholeBox(text, textStyle, ratio);
  const QTransform slidingIn = QTransform::fromTranslate(30, 12).scale(0.91, 0.87);
  // Scaled, Qt starts its fixed-point sampling from the image's own corner,
  // so a cut image may round a few levels apart (measured: 5 at most, a long
  // line at ratio 2).
  const std::pair<QTransform, int> transforms[] = {{QTransform(), 0}, {slidingIn, 5}};
  for (const auto& [transform, tolerance] : transforms) {
    for (const QPointF at : {QPointF(40, 40), QPointF(31.3, 47.6)}) {
      auto paint = [&](const std::function<void(QPainter&)>& draw) {
        QImage canvas((sprite.size().toSize() + QSize(120, 120)) * ratio,
                      QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(transform);
        draw(p);
        return canvas;
      };
      const QImage cut = pictures.keep(paint([&](QPainter& p) { sprite.paint(p, at); }), "cut");
      const QImage expected =
          pictures.keep(paint([&](QPainter& p) { p.drawImage(at - whole.origin, whole.image); }), "whole");
      const int apart = testing_support::largestChannelDifference(cut, expected);
      QVERIFY2(apart <= tolerance, qPrintable(QStringLiteral("%1 levels apart at (%2, %3), %4")
                                                  .arg(apart)
                                                  .arg(at.x())
                                                  .arg(at.y())
                                                  .arg(transform.isIdentity() ? "as is" : "scaled")));
    }
  }
  QVERIFY2(
      sprite.image().sizeInBytes() < whole.image.sizeInBytes(),
      qPrintable(
          QStringLiteral("%1 of %2 bytes").arg(sprite.image().sizeInBytes()).arg(whole.image.sizeInBytes())));
}

KIOSK_TEST_MAIN(TextSpriteTest)

}  // namespace paint_text_sprite_test

#include "text_sprite_test.moc"

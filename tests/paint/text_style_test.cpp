#include "paint/text_style.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_text_style_test {

namespace {

ui::TextStyle styleOf(double size, bool bold, double letterSpacing) {
  ui::TextStyle style;
  style.fontSize = size;
  style.bold = bold;
  style.letterSpacing = letterSpacing;
  return style;
}

}  // namespace

class TextStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void rememberedMeasuresAreQtsForEveryStyle();
  void measuresStayRightPastTheMemorysSize();
};

// Each style is measured twice, in an order where a memory keyed on too
// little (the size before rounding, or without the weight or the spacing)
// would hand one style's answer to the next.
void TextStyleTest::rememberedMeasuresAreQtsForEveryStyle() {
  const QString word = QStringLiteral("타비로 TAVIRO");
  const QList<ui::TextStyle> styles = {
      styleOf(150.2, true, 8),  styleOf(150.4, true, 8),  // both 150 px
      styleOf(150.6, true, 8),                            // 151 px
      styleOf(150.2, false, 8), styleOf(150.2, true, 0), styleOf(40, false, 2.5),
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const ui::TextStyle& style : styles) {
      const QFontMetricsF qt(style.font());
      const QString label = QStringLiteral("size %1 bold %2 spacing %3 pass %4")
                                .arg(style.fontSize)
                                .arg(style.bold)
                                .arg(style.letterSpacing)
                                .arg(pass);
      QVERIFY2(ui::textAdvance(word, style) == qt.horizontalAdvance(word), qPrintable(label));
      QVERIFY2(ui::textAdvance(word.left(2), style) == qt.horizontalAdvance(word.left(2)), qPrintable(label));
      const ui::LineMetrics line = ui::lineMetrics(style);
      QVERIFY2(line.ascent == qt.ascent() && line.descent == qt.descent() && line.height == qt.height(),
               qPrintable(label));
      QCOMPARE(ui::naturalTextSize(word, style), QSizeF(qt.horizontalAdvance(word), qt.height()));
    }
  }
  // The spacing and the weight change the advance, so the table above compares distinct answers.
  QVERIFY(ui::textAdvance(word, styles[0]) != ui::textAdvance(word, styles[4]));
  QVERIFY(ui::textAdvance(word, styles[0]) != ui::textAdvance(word, styles[3]));
}

void TextStyleTest::measuresStayRightPastTheMemorysSize() {
  const ui::TextStyle style = styleOf(30, false, 0);
  const QFontMetricsF qt(style.font());
  for (int i = 0; i < 3000; ++i) {
    const QString text = QString::number(i * 7919);
    QCOMPARE(ui::textAdvance(text, style), qt.horizontalAdvance(text));
  }
  QCOMPARE(ui::textAdvance(QStringLiteral("0"), style), qt.horizontalAdvance(QStringLiteral("0")));
}

namespace {
int runTextStyleTest(int argc, char** argv) {
  QApplication app(argc, argv);
  TextStyleTest test;
  return QTest::qExec(&test, argc, argv);
}
}  // namespace
KIOSK_TEST_CUSTOM_MAIN(runTextStyleTest)

}  // namespace paint_text_style_test

#include "text_style_test.moc"

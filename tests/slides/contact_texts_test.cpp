/*
 * Checks the start-up validation of the phone and web texts for the contact slide. Each case goes
 * through startUpProblem, which returns an empty string when both texts are accepted and otherwise
 * a message beginning with the field at fault. The width limit applies to the text as rendered,
 * not to its number of characters.
 */
#include "slides/contact_texts.h"
#include "paint/text_style.h"
#include "support/test_registry.h"

#include <QtTest>

namespace slides_contact_texts_test {

using settings::ContactTexts;

namespace {
// What start-up says of the texts: the settings' checks with the slide's width.
QString startUpProblem(const ContactTexts& texts) {
  return settings::contactTextsProblem(texts, slides::contactLineTooWide);
}
}  // namespace

class ContactTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void problems_data();
  void problems();
  void tooWideMessageSaysHowWide();
  void phoneIsMeasuredWithItsPrefix();
};

void ContactTextsTest::problems_data() {
  QTest::addColumn<QString>("phone");
  QTest::addColumn<QString>("web");
  QTest::addColumn<QString>("startOfProblem");
  QTest::newRow("defaults") << ContactTexts{}.phone << ContactTexts{}.web << QString();
  QTest::newRow("typical") << "1588-1234"
                           << "www.example.co.kr" << QString();
  QTest::newRow("long but fitting address") << "02-555-0100"
                                            << "www.taviro-payments.co.kr" << QString();
  QTest::newRow("empty phone") << ""
                               << "www.a.kr"
                               << "phone is empty";
  // Spaces alone count as empty.
  QTest::newRow("blank web") << "1588-1234"
                             << "   "
                             << "web is empty";
  QTest::newRow("line break") << "1588\n1234"
                              << "www.a.kr"
                              << "phone holds a line break";
  QTest::newRow("phone too long") << "1588-1234 / 02-555-0100 / 031-000-0000"
                                  << "www.a.kr"
                                  << "phone is too long to fit the contact slide";
  QTest::newRow("web too long") << "1588-1234"
                                << "https://www.taviro-payment-solutions.co.kr/contact"
                                << "web is too long to fit the contact slide";
  // Fails with 22 characters although the 25-character address above fits, because Hangul glyphs
  // are wider than Latin ones.
  QTest::newRow("Hangul address too long") << "1588-1234"
                                           << "타비로결제솔루션전문가고객센터바로가기.kr"
                                           << "web is too long to fit the contact slide";
}

void ContactTextsTest::problems() {
  QFETCH(QString, phone);
  QFETCH(QString, web);
  QFETCH(QString, startOfProblem);
  const QString problem = startUpProblem(ContactTexts{phone, web});
  // An expected empty string needs an exact comparison, since startsWith with an empty prefix
  // would accept any message.
  if (startOfProblem.isEmpty())
    QCOMPARE(problem, QString());
  else
    QVERIFY2(problem.startsWith(startOfProblem), qPrintable(problem));
}

void ContactTextsTest::tooWideMessageSaysHowWide() {
  const QString problem =
      startUpProblem(ContactTexts{"1588-1234", "www.this-address-is-far-too-long.example.co.kr"});
  // The figures are written out here, so a change of font size or slide width has to be followed
  // in this test.
  QVERIFY2(problem.contains("\"www.this-address-is-far-too-long.example.co.kr\"") &&
               problem.contains("64 px bold") && problem.contains("1080 px wide"),
           qPrintable(problem));
}

void ContactTextsTest::phoneIsMeasuredWithItsPrefix() {
  // Has to match the style the check measures with, or the limit found below would be off. Colour
  // has no bearing on the width.
  const ui::TextStyle style{.fontSize = slides::kContactFontSize,
                            .bold = true,
                            .letterSpacing = 0,
                            .color = Qt::white,
                            .shadow = {}};
  QString phone = QStringLiteral("1588");
  // Adds digits until the prefixed number is just too wide. A width equal to the limit still fits.
  while (ui::naturalTextSize(settings::kPhonePrefix + phone, style).width() <= slides::kContactSlideWidth)
    phone += QStringLiteral("0");
  // Without its prefix the same number fits, so the rejection on the next line can only come from
  // measuring the prefix too.
  QVERIFY(ui::naturalTextSize(phone, style).width() <= slides::kContactSlideWidth);
  QVERIFY(startUpProblem(ContactTexts{phone, "www.a.kr"}).startsWith("phone is too long"));
  // Back to the last number that still fitted in the loop, which pins the limit to a single digit.
  phone.chop(1);
  QCOMPARE(startUpProblem(ContactTexts{phone, "www.a.kr"}), QString());
}

KIOSK_TEST_MAIN(ContactTextsTest)

}  // namespace slides_contact_texts_test

#include "contact_texts_test.moc"

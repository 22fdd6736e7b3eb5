/*
 * Tests the contact slide by mounting it in a stage with virtual time, moving that clock to a
 * chosen instant and then reading the slide's state or the pixels of a grabbed frame. The
 * animation controller in the state drives the pulsing word: its value sets scale, colour and
 * glow, which some tests check as numbers and others as pixels. Times given to advanceTo count
 * from the start of the stage, not from the latest mount. One pulse lasts 700 ms, so 350 ms is its
 * middle.
 */
#include "slides/contact_page.h"
#include "slides/contact_texts.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "time/curves.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

namespace slides_contact_page_test {

using slides::ContactPage;
using testing_support::colorNear;
using testing_support::countPixels;
using State = slides::ContactPageState;

namespace {

const ContactPage kSlide;

// The slide mounted on its own, full window size, in virtual time from 0.
struct MountedSlide : testing_support::SlideStage {
  MountedSlide() : SlideStage(kSlide) {}
  // Asks the stage anew on each call. After remount() the stage holds a new state, so a reference
  // taken before it must not be used afterwards.
  State& state() { return *SlideStage::state<State>(); }
};

// Maps the word's rectangle from the line's own coordinates, where the line has its natural size,
// through the shrinking transform of the box to slide pixels. toAlignedRect rounds outward, so no
// part of the rectangle is lost.
QRect pulsingWordOnSlide(State& state) {
  return state.chatLineBox()
      .transform()
      .mapRect(state.chatLine().pieceRect(State::kPulsingWordPiece))
      .toAlignedRect();
}

// Strongly orange (red high, green well below it, little blue), unlike yellow, white or teal.
bool isOrange(QRgb p) { return qRed(p) > 200 && qRed(p) - qGreen(p) > 50 && qBlue(p) < 120; }

}  // namespace

// QTest runs the private slots in the order declared and feeds a test from the slot of the same
// name ending in _data. Because this Q_OBJECT class lives in a .cpp, its moc output has to be
// included at the end.
class ContactPageTest : public QObject {
  Q_OBJECT

 private slots:
  void pulseStartsPlainYellowUnscaledWithoutGlow();
  void scaleFollowsTheElasticCurve_data();
  void scaleFollowsTheElasticCurve();
  void colorAndGlowRampEvenly();
  void pulseRepeatsAndEveryShowingRestartsIt();
  void linesStackCentredWithTheirGaps();
  void chatLineShrinksToFitLeftAligned();
  void pulsingWordIsYellowAtStartAndOrangeWithGlowNearTheEnd();
  void pulseTickRepaintsOnlyAroundThePulsingWord();
  void linesAreRenderedAheadALineAFrame();
};

void ContactPageTest::pulseStartsPlainYellowUnscaledWithoutGlow() {
  MountedSlide slide;
  // The pulse has to run from the mount itself, before any frame.
  QVERIFY(slide.state().animController().isAnimating());
  slide.advanceTo(0);
  QCOMPARE(slide.state().animController().value(), 0.0);
  QCOMPARE(slide.state().pulsingWordScale(), 1.0);
  const ui::TextStyle style = slide.state().pulsingWordStyle();
  QCOMPARE(style.color.rgba(), State::kPulseColorFrom);
  // The shadow exists even at the start, only transparent and unblurred. This check must precede
  // the lines that dereference it.
  QVERIFY(style.shadow);
  QCOMPARE(style.shadow->color.alpha(), 0);
  QCOMPARE(style.shadow->blurRadius, 0.0);
  QCOMPARE(style.fontSize, State::kChatFontSize);
  QVERIFY(style.bold);
}

void ContactPageTest::scaleFollowsTheElasticCurve_data() {
  QTest::addColumn<double>("atMs");
  QTest::addColumn<double>("lowest");
  QTest::addColumn<double>("highest");
  // All frame instants (multiples of 50/3 ms).
  QTest::newRow("overshoot near 120 ms") << 350.0 / 3 << 1.30 << 1.33;
  // 16 frames in, at v of about 0.381, the curve has swung back below its end value: a scale of
  // 1.22 to 1.24 means elasticOut between 0.88 and 0.96.
  QTest::newRow("dip near 260 ms") << 800.0 / 3 << 1.22 << 1.24;
  QTest::newRow("settled") << 500.0 << 1.245 << 1.255;
  // The end of one cycle is the zero of the next, so the scale is back at 1.0 and not at the 1.25
  // it had settled on.
  QTest::newRow("next cycle starts over") << 700.0 << 1.0 << 1.0;
  QTest::newRow("next overshoot") << 700 + 350.0 / 3 << 1.30 << 1.33;
}

void ContactPageTest::scaleFollowsTheElasticCurve() {
  QFETCH(double, atMs);
  QFETCH(double, lowest);
  QFETCH(double, highest);
  MountedSlide slide;
  slide.advanceTo(atMs);
  const double v = slide.state().animController().value();
  // Ties the scale to the curve, while the limits of the row check the shape of the curve itself.
  // For example, 1.30 to 1.33 at 350/3 ms needs elasticOut(1/6) to lie between 1.2 and 1.32.
  QVERIFY(qAbs(slide.state().pulsingWordScale() - (1.0 + 0.25 * ui::curves::elasticOut(v))) < 1e-12);
  QVERIFY2(slide.state().pulsingWordScale() >= lowest && slide.state().pulsingWordScale() <= highest,
           qPrintable(QString::number(slide.state().pulsingWordScale())));
}

void ContactPageTest::colorAndGlowRampEvenly() {
  MountedSlide slide;
  slide.advanceTo(350);  // a frame instant, v = 0.5
  QCOMPARE(slide.state().animController().value(), 0.5);
  const ui::TextStyle style = slide.state().pulsingWordStyle();
  const ui::ColorTween ramp{State::kPulseColorFrom, State::kPulseColorTo};
  QCOMPARE(style.color.rgba(), ramp.at(0.5).rgba());
  QCOMPARE(style.shadow->color.rgba(), ui::palette::withOpacity(State::kPulseGlowColor, 0.5).rgba());
  QCOMPARE(style.shadow->blurRadius, 12.0);
}

void ContactPageTest::pulseRepeatsAndEveryShowingRestartsIt() {
  MountedSlide slide;
  slide.advanceTo(5250);  // 7.5 pulses
  QCOMPARE(slide.state().animController().value(), 0.5);
  // Scrolled out and back: a new state starts from zero.
  slide.remount();
  QCOMPARE(slide.state().animController().value(), 0.0);
  // If the old pulse had run on, 5600 ms would be exactly 8 pulses and the value 0. Reading 0.5
  // shows that counting began again at 5250 ms.
  slide.advanceTo(5250 + 350);
  QCOMPARE(slide.state().animController().value(), 0.5);
}

void ContactPageTest::linesStackCentredWithTheirGaps() {
  MountedSlide slide;
  const QRectF phone = slide.state().phoneRect();
  const QRectF web = slide.state().webRect();
  const QRectF chat = slide.state().chatLineBox().rect;
  // 540 and 960 are the middle of the 1080 × 1920 slide. Vertically the stack is centred as a
  // whole, from the top of the phone line to the bottom of the chat line.
  QCOMPARE(phone.center().x(), 540.0);
  QCOMPARE(web.center().x(), 540.0);
  QVERIFY(qAbs(web.top() - phone.bottom() - State::kPhoneWebGap) < 1e-9);
  QVERIFY(qAbs(chat.top() - web.bottom() - State::kWebChatGap) < 1e-9);
  QVERIFY(qAbs((phone.top() + chat.bottom()) / 2 - 960.0) < 1e-9);
  QCOMPARE(slide.state().chatLine().pieceCount(), 4);
  QCOMPARE(slide.state().chatLine().pieceText(State::kBeforePiece), QStringLiteral("카톡채널에서 "));
  QCOMPARE(slide.state().chatLine().pieceText(State::kAfterPiece), QStringLiteral("를 검색하세요"));
  // The scaled pulsing word does not move its neighbours: its block keeps the unscaled word's size plus
  // margins.
  const ui::RichTextLine& line = slide.state().chatLine();
  QVERIFY(qAbs(line.pieceRect(State::kPulsingWordPiece).left() - line.pieceRect(State::kBeforePiece).right() -
               State::kPulsingWordMargin) < 1e-9);
  QVERIFY(qAbs(line.pieceRect(State::kAfterPiece).left() - line.pieceRect(State::kPulsingWordPiece).right() -
               State::kPulsingWordMargin) < 1e-9);
}

void ContactPageTest::chatLineShrinksToFitLeftAligned() {
  testing_support::FailurePictures pictures;
  MountedSlide slide;
  const ui::FittedBox& box = slide.state().chatLineBox();
  // The natural width must exceed the 980 px between x = 50 and x = 1030, or nothing would have to
  // shrink.
  QVERIFY(slide.state().chatLine().size().width() > 980);
  QVERIFY(box.scale < 1.0);
  QCOMPARE(box.rect.left(), 50.0);
  QVERIFY(qAbs(box.rect.right() - 1030.0) < 1e-9);
  slide.advanceTo(350.0 / 3);  // the word at its largest
  const QImage frame = pictures.keep(slide.grab(), "largest-word");
  const QRect band(0, int(box.rect.top()) - 40, 1080, int(box.rect.height()) + 80);
  const auto notBackground = [](QRgb p) { return !colorNear(p, State::kBackground, 3); };
  // The first count leaves out 50 px at either side, the second takes the full width. Equal counts
  // mean that nothing is painted in the side margins, and the floor of 1000 keeps two empty counts
  // from passing.
  const int inside = countPixels(frame, notBackground, band.adjusted(50, 0, -50, 0));
  const int everywhere = countPixels(frame, notBackground, band);
  QVERIFY(inside > 1000);
  QCOMPARE(everywhere, inside);
}

void ContactPageTest::pulsingWordIsYellowAtStartAndOrangeWithGlowNearTheEnd() {
  testing_support::FailurePictures pictures;
  MountedSlide slide;
  slide.advanceTo(0);
  const QImage start = pictures.keep(slide.grab(), "0ms");
  const QRect word = pulsingWordOnSlide(slide.state());
  // Leaves room for the word once it is scaled up and for its glow, as the word's rectangle keeps
  // the unscaled size.
  const QRect around = word.adjusted(-30, -30, 30, 30);
  QVERIFY(countPixels(
              start, [](QRgb p) { return colorNear(p, State::kPulseColorFrom, 2); }, word) > 300);
  QCOMPARE(countPixels(start, isOrange, around), 0);
  // Without glow, the margins beside the word are plain background.
  const QRect leftMargin(word.left() - 20, word.top(), 15, word.height());
  // The strip ends 5 px short of the word, which keeps the soft edges of the glyphs out of the
  // count.
  QCOMPARE(countPixels(
               start, [](QRgb p) { return !colorNear(p, State::kBackground, 3); }, leftMargin),
           0);

  // One frame later the value would wrap to 0. Here it is (700 - 16.67) / 700, about 0.976.
  slide.advanceTo(2100 - 50.0 / 3);  // the last frame of the third pulse
  const double v = slide.state().animController().value();
  QVERIFY(v > 0.97);
  const QImage late = pictures.keep(slide.grab(), "late-pulse");
  const QRgb core = ui::ColorTween{State::kPulseColorFrom, State::kPulseColorTo}.at(v).rgba();
  QVERIFY(countPixels(
              late, [&](QRgb p) { return colorNear(p, core, 3); }, around) > 300);
  QCOMPARE(countPixels(
               late, [](QRgb p) { return colorNear(p, State::kPulseColorFrom, 20); }, around),
           0);
  // The glow tints the margins orange.
  QVERIFY(countPixels(
              late, [](QRgb p) { return qRed(p) > qRed(State::kBackground) + 60; }, leftMargin) > 100);
}

void ContactPageTest::pulseTickRepaintsOnlyAroundThePulsingWord() {
  MountedSlide slide;
  // Both instants lie within the first pulse, so the word passes through its overshoot and its dip
  // in between.
  const QRegion repainted = slide.repaintedBetween(100, 400);
  QVERIFY(!repainted.isEmpty());
  const QRect chat = slide.state().chatLineBox().rect.toAlignedRect();
  QVERIFY(slide.state()
              .pulseRepaintRect()
              .toAlignedRect()
              .adjusted(-1, -1, 1, 1)
              .contains(repainted.boundingRect()));
  // The glow of the enlarged word may reach just above the line, never up to the phone line.
  QVERIFY(!repainted.intersects(slide.state().phoneRect().toAlignedRect()));
  QVERIFY(repainted.boundingRect().top() >= chat.top() - 60);
  QVERIFY(repainted.boundingRect().bottom() <= chat.bottom() + 60);
}

void ContactPageTest::linesAreRenderedAheadALineAFrame() {
  // Each line is rendered in a frame of its own after the mount, before the
  // frame that first shows it, which then only blits it.
  MountedSlide slide;
  const qreal ratio = slide.state().devicePixelRatioF();
  const double frame = ui::VirtualScheduler::kFramePeriodMs;
  slide.advanceTo(0);  // the first frame
  // prepare returns true when it had to render the sprite in that very call, and false when the
  // image was ready. After the first frame the phone line is done and the web line is not.
  QVERIFY(!slide.state().phoneSprite().prepare(ratio));
  QVERIFY2(slide.state().webSprite().prepare(ratio), "both lines were rendered in one frame");

  // A fresh slide is needed because the prepare call above has itself rendered the web line of the
  // first one.
  MountedSlide again;
  again.advanceTo(frame);
  QVERIFY(!again.state().phoneSprite().prepare(ratio));
  QVERIFY(!again.state().webSprite().prepare(ratio));
}

KIOSK_TEST_MAIN(ContactPageTest)

}  // namespace slides_contact_page_test

#include "contact_page_test.moc"

/*
 * Checks the brand typing slide against a virtual clock: its state, its pixels, and the caches it
 * fills ahead of time. The word grows by one letter per 350 ms tick, starting with one letter
 * already shown; from 2100 ms each tick restarts a pulse that changes size, colour and glow. Tests
 * mount the slide on a stage, advance it and then read the state or a grabbed picture. The glow
 * cache and the text masks are shared by the whole process, so the test that counts them clears
 * both before it mounts the slide.
 */
#include "slides/taviro_typing_page.h"
#include "paint/glow_cache.h"
#include "paint/text_run_masks.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "support/typing_slide_checks.h"
#include "time/curves.h"
#include "time/paint_flush.h"

#include <QtTest>

namespace slides_taviro_typing_page_test {

using slides::TaviroTypingPage;
using slides::TaviroTypingPageState;
using testing_support::SlideStage;
using State = TaviroTypingPageState;

namespace {

const TaviroTypingPage kSlide;

// All three channels must be high, which keeps the cyan glow, low in red, from being taken for a
// glyph.
bool isTextWhite(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }
// Anything painted over the background: glyphs, their edges and glow.
bool isPainted(QRgb p) { return !testing_support::colorNear(p, State::kBackground, 3); }
// A faint cyan glow over deep purple lifts green above the background's while red stays low.
bool isCyanTinted(QRgb p) { return qGreen(p) > qGreen(State::kBackground) + 6 && qRed(p) < 150; }

}  // namespace

class TaviroTypingPageTest : public QObject {
  Q_OBJECT

 private slots:
  void timeline_data();
  void timeline();
  void pulseRestartsOnEveryTickAndNeverCompletes();
  void pictureAtStartIsOneNarrowWhiteGlyphAtTheCentre();
  void wordGrowsAndStaysCentredWhileTyping();
  void pulsePeakIsTallerAndGlowsCyanOutsideTheGlyphs();
  void pulseGlowsAndMasksAreMadeWhileTypingAndMasksGoWithTheSlide_data();
  void pulseGlowsAndMasksAreMadeWhileTypingAndMasksGoWithTheSlide();
  void disposalStopsEveryTickAndNextShowingStartsAgain_data();
  void disposalStopsEveryTickAndNextShowingStartsAgain();
};

// The word starts at one letter, so n ticks show n + 1 letters: five ticks, at 1750 ms, complete
// it. The sixth, at 2100 ms, adds no letter and starts the pulse instead, which is why frameIndex
// stays at 5 while typingDone changes.
void TaviroTypingPageTest::timeline_data() {
  QTest::addColumn<double>("atMs");
  QTest::addColumn<int>("frameIndex");
  QTest::addColumn<bool>("typingDone");
  QTest::addColumn<QString>("shown");
  QTest::newRow("first frame") << 0.0 << 0 << false << "T";
  QTest::newRow("before first tick") << 349.0 << 0 << false << "T";
  QTest::newRow("first tick") << 350.0 << 1 << false << "TA";
  QTest::newRow("before fifth tick") << 1749.0 << 4 << false << "TAVIR";
  QTest::newRow("whole word typed") << 1750.0 << 5 << false << "TAVIRO";
  QTest::newRow("whole word, still plain") << 2099.0 << 5 << false << "TAVIRO";
  QTest::newRow("pulse starts") << 2100.0 << 5 << true << "TAVIRO";
  QTest::newRow("long after") << 9999.0 << 5 << true << "TAVIRO";
}

void TaviroTypingPageTest::timeline() {
  QFETCH(double, atMs);
  QFETCH(int, frameIndex);
  QFETCH(bool, typingDone);
  QFETCH(QString, shown);
  SlideStage stage(kSlide);
  stage.advanceTo(atMs);
  auto* state = stage.state<State>();
  // frameIndex is a position in this list, so index 4 shows "TAVIR".
  QCOMPARE(state->typedPrefixes(), QStringList({"T", "TA", "TAV", "TAVI", "TAVIR", "TAVIRO"}));
  QCOMPARE(state->frameIndex(), frameIndex);
  QCOMPARE(state->typingDone(), typingDone);
  QCOMPARE(state->shownText(), shown);
  const ui::TextStyle style = state->shownStyle();
  QVERIFY(style.bold);
  QCOMPARE(style.letterSpacing, State::kLetterSpacing);
  // Size, colour and shadow have fixed values until the pulse starts. After that they depend on
  // the animation and are checked in the pulse test.
  if (!typingDone) {
    QCOMPARE(style.fontSize, State::kFontSize);
    QCOMPARE(style.color.rgba(), State::kTextColor);
    QVERIFY(!style.shadow);
    QVERIFY(!state->animController()->isAnimating());
  }
}

// Starts at tick 6, which is 6 × 350 = 2100 ms and the first pulse, and follows eleven pulses
// frame by frame. Each tick must cut the running animation short and begin it again.
void TaviroTypingPageTest::pulseRestartsOnEveryTickAndNeverCompletes() {
  SlideStage stage(kSlide);
  auto* state = stage.state<State>();
  double maxValue = 0.0, maxFontSize = 0.0;
  const double frameMs = ui::VirtualScheduler::kFramePeriodMs;
  for (int tick = 6; tick <= 16; ++tick) {
    const double tickMs = tick * State::kTypingPeriodMs;
    // At the tick the pulse is back at its start, whatever it showed a frame earlier.
    stage.advanceTo(tickMs);
    QCOMPARE(state->animController()->value(), 0.0);
    const ui::TextStyle start = state->shownStyle();
    QCOMPARE(start.fontSize, State::kFontSize);
    QCOMPARE(start.color.rgba(), State::kTextColor);
    // The shadow is present from the first moment of a pulse but has no opacity and no blur, so
    // the pulse starts out looking just like the plain word. This check also guards the two reads
    // through the pointer below.
    QVERIFY(start.shadow);
    QCOMPARE(start.shadow->color.alpha(), 0);
    QCOMPARE(start.shadow->blurRadius, 0.0);
    // Leaves out the tick itself, checked above, and the next one, where the values would be back
    // at their start.
    for (double t = tickMs + frameMs; t < tickMs + State::kTypingPeriodMs; t += frameMs) {
      stage.advanceTo(t);
      maxValue = std::max(maxValue, state->animController()->value());
      maxFontSize = std::max(maxFontSize, state->shownStyle().fontSize);
      QVERIFY(state->animController()->status() != ui::AnimationController::Status::Completed);
    }
  }
  // The controller gets about halfway: 120 ms bring it to about 0.17, and at that rate 350 ms
  // bring it to about 0.5. The last frame before a tick falls a little short of that, hence the
  // range.
  QVERIFY2(maxValue > 0.45 && maxValue <= 0.5, qPrintable(QString::number(maxValue)));
  // Elastic-out overshoots to about 158 px near v = 0.17.
  QVERIFY2(qAbs(maxFontSize - 158.2) < 0.5, qPrintable(QString::number(maxFontSize)));
  // Taken at the last frame before a restart, when the pulse has gone as far as it gets. Colour
  // and glow are still on their way: the text has not become the full cyan accent, and the glow is
  // at about half opacity.
  const ui::TextStyle late = state->shownStyle();
  QVERIFY(late.color.rgba() != ui::palette::kCyanAccent);
  QVERIFY(late.shadow->color.alphaF() < 0.51 && late.shadow->blurRadius < 16.1);
}

void TaviroTypingPageTest::pictureAtStartIsOneNarrowWhiteGlyphAtTheCentre() {
  testing_support::FailurePictures pictures;
  SlideStage stage(kSlide);
  stage.advanceTo(0);
  const QImage image = pictures.keep(stage.grab(), "start");
  const QRect glyph = testing_support::boundingBoxOf(image, isTextWhite);
  // A box narrower than 100 and taller than 60 can hold one letter but not two. The centre may be
  // off by more vertically, because a line's height leaves room above and below the letter itself.
  // The corner pixel must equal the background exactly.
  const bool ok = !glyph.isEmpty() && glyph.width() < 100 && glyph.height() > 60 &&
                  qAbs(glyph.center().x() - 540) < 12 && qAbs(glyph.center().y() - 960) < 40 &&
                  testing_support::colorNear(image.pixel(5, 5), State::kBackground, 0);
  QVERIFY2(ok, qPrintable(QStringLiteral("glyph box %1,%2 %3x%4")
                              .arg(glyph.x())
                              .arg(glyph.y())
                              .arg(glyph.width())
                              .arg(glyph.height())));
}

void TaviroTypingPageTest::wordGrowsAndStaysCentredWhileTyping() {
  testing_support::FailurePictures pictures;
  SlideStage stage(kSlide);
  int previousWidth = 0;
  for (int letters = 1; letters <= 6; ++letters) {
    // Letter n appears at tick n - 1: one letter at 0 ms and six at 1750 ms, still before the
    // pulse changes the size.
    stage.advanceTo((letters - 1) * State::kTypingPeriodMs);
    const QImage image = pictures.keep(stage.grab(), QStringLiteral("%1-letters").arg(letters));
    const QRect word = testing_support::boundingBoxOf(image, isTextWhite);
    // Trailing letter spacing shifts the ink left of the box's centre by half the spacing.
    const bool ok =
        word.width() > previousWidth && qAbs(word.center().x() + State::kLetterSpacing / 2 - 540) < 8;
    QVERIFY2(
        ok,
        qPrintable(QStringLiteral("%1 letters: x %2 width %3").arg(letters).arg(word.x()).arg(word.width())));
    previousWidth = word.width();
  }
}

void TaviroTypingPageTest::pulsePeakIsTallerAndGlowsCyanOutsideTheGlyphs() {
  testing_support::FailurePictures pictures;
  SlideStage stage(kSlide);
  stage.advanceTo(2100);
  const QImage atStart = pictures.keep(stage.grab(), "pulse-start");
  // At the start of a pulse the glow is fully transparent, so everything painted is glyph, soft
  // edges included.
  const QRect startInk = testing_support::boundingBoxOf(atStart, isPainted);
  // Near the spring's peak (v ≈ 0.17), 120 ms into the pulse.
  stage.advanceTo(2100 + 120);
  const QImage atPeak = pictures.keep(stage.grab(), "pulse-peak");
  const QRect peakInk = testing_support::boundingBoxOf(atPeak, isPainted);
  // The white glyphs alone, without the glow around them. The box of all painted pixels, taken
  // just above, includes the glow.
  const QRect peakGlyphs = testing_support::boundingBoxOf(atPeak, isTextWhite);
  // Above and below the glyphs: only a glow can paint there.
  auto outside = [](const QImage& image, QRect box) {
    const QRect slide = image.rect();
    return testing_support::countPixels(image, isCyanTinted,
                                        QRect(slide.left(), slide.top(), slide.width(), box.top())) +
           testing_support::countPixels(
               image, isCyanTinted,
               QRect(slide.left(), box.bottom() + 1, slide.width(), slide.height() - box.bottom() - 1));
  };
  const int glowAtStart = outside(atStart, startInk);
  // Measured from the white glyphs, not from all the painted pixels: a box that already held the
  // glow would leave none of it outside to count.
  const int glowAtPeak = outside(atPeak, peakGlyphs);
  const bool ok = peakGlyphs.height() > startInk.height() + 20 && glowAtStart == 0 && glowAtPeak > 500 &&
                  peakInk.contains(peakGlyphs.adjusted(-4, -4, 4, 4));
  QVERIFY2(ok, qPrintable(QStringLiteral("glyph heights %1 → %2, glow pixels %3 → %4")
                              .arg(startInk.height())
                              .arg(peakGlyphs.height())
                              .arg(glowAtStart)
                              .arg(glowAtPeak)));
}

// One moment from each phase: 1800 ms lies between the last letter at 1750 and the first pulse at
// 2100, and 2300 ms is 200 ms into that pulse.
void TaviroTypingPageTest::disposalStopsEveryTickAndNextShowingStartsAgain_data() {
  QTest::addColumn<double>("disposeAtMs");
  QTest::newRow("before any tick") << 0.0;
  QTest::newRow("typing") << 700.0;
  QTest::newRow("whole word, before the pulse") << 1800.0;
  QTest::newRow("mid pulse") << 2300.0;
}

void TaviroTypingPageTest::disposalStopsEveryTickAndNextShowingStartsAgain() {
  QFETCH(double, disposeAtMs);
  testing_support::checkDisposalStopsEveryTickAndNextShowingStartsAgain(kSlide, disposeAtMs,
                                                                        &State::frameIndex);
}

void TaviroTypingPageTest::pulseGlowsAndMasksAreMadeWhileTypingAndMasksGoWithTheSlide_data() {
  QTest::addColumn<int>("framesPerSecond");
  // The frame rate decides at which moments, and so at which sizes, the pulse is painted: every 20
  // ms at 50 Hz but about every 8.3 ms at 120 Hz. What is prepared while typing has to match the
  // rate in use.
  for (int rate : {60, 50, 75, 120}) QTest::addRow("%d Hz", rate) << rate;
}

void TaviroTypingPageTest::pulseGlowsAndMasksAreMadeWhileTypingAndMasksGoWithTheSlide() {
  QFETCH(int, framesPerSecond);
  ui::GlowCache& cache = ui::GlowCache::shared();
  // Glows and masks left by an earlier row would hide work that this showing has to do itself.
  cache.clear();
  ui::TextRunMasks& masks = ui::TextRunMasks::shared();
  masks.clear();
  // Blurs are counted by comparison, so the count is noted before the slide is mounted and can
  // begin its work.
  const qint64 blursAtMount = cache.blursComputed();
  SlideStage stage(kSlide, framesPerSecond);
  stage.show();
  const double pulseStartMs = State::kTypingPeriodMs * State::kBrand.size();
  // The last millisecond of typing. Whatever the pulses need must exist by now, so the counts
  // taken here are the reference for the checks after them.
  stage.advanceTo(pulseStartMs - 1);
  QVERIFY(!stage.state<State>()->typingDone());
  const qint64 blursBeforePulse = cache.blursComputed();
  QVERIFY(blursBeforePulse > blursAtMount);
  const qint64 maskBytesBeforePulse = masks.bytes();
  QVERIFY(maskBytesBeforePulse > 0);
  // Several restarts of the pulse, painted frame by frame: every glow they draw is already there.
  const int pulseCount = cache.size();
  for (double t = pulseStartMs; t < pulseStartMs + 6 * State::kTypingPeriodMs;
       t += stage.scheduler().framePeriodMs()) {
    stage.advanceTo(t);
    // Makes the paint of each frame happen within this step. Paints left pending could be merged,
    // and some sizes of the pulse would then never be drawn or checked.
    ui::flushPendingPaints();
  }
  QVERIFY(stage.state<State>()->typingDone());
  // An unchanged blur count shows that no glow was computed during the pulses, and the unchanged
  // size that none was added or dropped.
  QCOMPARE(cache.blursComputed(), blursBeforePulse);
  QCOMPARE(cache.size(), pulseCount);
  // Every size the pulses painted came from a mask made while typing.
  QCOMPARE(masks.bytes(), maskBytesBeforePulse);
  stage.unmount();
  // The masks were cleared before the mount, so all the bytes held belong to this slide and must
  // be gone once it is unmounted.
  QCOMPARE(masks.bytes(), 0);
}

KIOSK_TEST_MAIN(TaviroTypingPageTest)

}  // namespace slides_taviro_typing_page_test

#include "taviro_typing_page_test.moc"

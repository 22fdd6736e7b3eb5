/*
 * Drives the slogan typing slide on a virtual clock and checks its state and its pixels at chosen
 * moments. A test mounts the slide on a stage, or runs it inside a whole offscreen kiosk, moves
 * the clock with advanceTo, then reads the state object or grabs a picture. Moments within a test
 * are visited in rising order, since each check builds on the time already passed. The slide goes
 * through three phases here: an empty line, one more character per 120 ms tick, and from 1800 ms a
 * done view that pulses.
 */
#include "slides/slogan_typing_page.h"
#include "slideshow/slide_show_page.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "support/typing_slide_checks.h"

#include <QtTest>

namespace slides_slogan_typing_page_test {

using slides::SloganTypingPage;
using slides::SloganTypingPageState;
using testing_support::SlideStage;
using State = SloganTypingPageState;

namespace {

const SloganTypingPage kSlide;

// Joins the texts of the line's pieces with '|', so one string shows both what is typed and where
// the styling splits. Ten characters give "믿을 수 있는 |결제": two pieces, the second one highlighted.
QString pieces(const State* state) {
  QStringList texts;
  for (int i = 0; i < state->line().pieceCount(); ++i) texts << state->line().pieceText(i);
  return texts.join('|');
}

bool isCyan(QRgb p) { return testing_support::colorNear(p, ui::palette::kCyanAccent, 40); }
// Tests the brightest channel instead of all three, so cyan and amber glyphs count as well as
// white ones, while the background and the shadow stay out.
bool isGlyph(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) > 180; }

// Piece rectangles are in the line's own unscaled coordinates; the fit's transform takes them to
// slide pixels. toAlignedRect rounds outwards, so the soft edge pixels of a piece stay inside its
// rectangle.
QRect screenRectOfPiece(const State* state, int piece) {
  return state->fit().transform().mapRect(state->line().pieceRect(piece)).toAlignedRect();
}

}  // namespace

class SloganTypingPageTest : public QObject {
  Q_OBJECT

 private slots:
  void timeline_data();
  void timeline();
  void lineShrinksToFitOnlyOnceTooWideAndDoneViewRefits();
  void pulseRestartsOnEveryTickAndStaysSmall();
  void picturesWhileTyping();
  void doneViewRunsCyanToAmberWithinTheMargins();
  void disposalStopsEveryTickAndNextShowingStartsAgain_data();
  void disposalStopsEveryTickAndNextShowingStartsAgain();
  void inTheKioskEachShowingStartsWhenTheSlideScrollsIn();
  void doneViewIsRenderedInSlicesBeforeTypingEnds();
  void pulsingDoneViewLeavesNoHoleInTheSlide();
};

// Rows sit on both sides of an edge: 119 and 120 ms around the first tick, 1799 and 1800 ms around
// the done view. Nine ticks make 1080 ms and nine characters. The fourteenth character comes at
// 1680 ms, and it takes a fifteenth tick, at 1800 ms, to switch to the done view.
void SloganTypingPageTest::timeline_data() {
  QTest::addColumn<double>("atMs");
  QTest::addColumn<int>("charCount");
  QTest::addColumn<bool>("typingDone");
  QTest::addColumn<QString>("pieces");
  QTest::newRow("empty line") << 0.0 << 0 << false << "";
  QTest::newRow("before first tick") << 119.0 << 0 << false << "";
  QTest::newRow("first character") << 120.0 << 1 << false << "믿";
  // The highlighted word has two syllables. With just the first one typed the line is still a
  // single plain piece; the next row splits it.
  QTest::newRow("first syllable of the word") << 1080.0 << 9 << false << "믿을 수 있는 결";
  QTest::newRow("whole word, nothing after") << 1200.0 << 10 << false << "믿을 수 있는 |결제";
  QTest::newRow("space after the word") << 1320.0 << 11 << false << "믿을 수 있는 |결제| ";
  QTest::newRow("whole slogan typed") << 1680.0 << 14 << false << "믿을 수 있는 |결제| 파트너";
  QTest::newRow("still the typing view") << 1799.0 << 14 << false << "믿을 수 있는 |결제| 파트너";
  // The done view holds the whole slogan as one piece, hence no '|' although the text is the same
  // as in the row before.
  QTest::newRow("done view") << 1800.0 << 14 << true << "믿을 수 있는 결제 파트너";
  QTest::newRow("long after") << 9000.0 << 14 << true << "믿을 수 있는 결제 파트너";
}

void SloganTypingPageTest::timeline() {
  QFETCH(double, atMs);
  QFETCH(int, charCount);
  QFETCH(bool, typingDone);
  QFETCH(QString, pieces);
  SlideStage stage(kSlide);
  stage.advanceTo(atMs);
  const auto* state = stage.state<State>();
  QCOMPARE(state->slogan().size(), 14);
  QCOMPARE(state->charCount(), charCount);
  QCOMPARE(state->typingDone(), typingDone);
  // The fetched column named pieces hides the helper of the same name, so the helper has to be
  // called with its namespace.
  QCOMPARE(slides_slogan_typing_page_test::pieces(state), pieces);
  const ui::RichTextLine& line = state->line();
  for (int i = 0; i < line.pieceCount(); ++i) {
    const ui::TextStyle& style = line.pieceStyle(i);
    // The highlight is recognised by the piece's whole text. In the done view the single piece is
    // the full slogan, so this is false and the plain size and colour are expected there.
    const bool highlighted = line.pieceText(i) == State::kHighlight;
    QVERIFY(style.bold);
    QCOMPARE(style.fontSize, highlighted ? State::kHighlightFontSize : State::kFontSize);
    QCOMPARE(style.color.rgba(), highlighted ? State::kHighlightColor : State::kTextColor);
    QCOMPARE(style.letterSpacing, typingDone ? State::kDoneLetterSpacing : 0.0);
    QCOMPARE(style.shadow.has_value(), typingDone);
  }
  if (typingDone) {
    // Reading the optional is sound here: the loop has already returned from the test if a piece
    // lacked its shadow, and the comparison of the pieces has shown that there is at least one.
    const ui::TextShadow shadow = *line.pieceStyle(0).shadow;
    QCOMPARE(shadow.color.rgba(),
             ui::palette::withOpacity(State::kShadowColor, State::kShadowOpacity).rgba());
    QCOMPARE(shadow.blurRadius, State::kShadowBlurRadius);
  }
}

// Steps through one tick at a time, from the first character up to the done view at k = 15. The
// fit is worked out again here from the line's natural width: a line twice as wide as the
// available space must get scale 0.5, and a line that fits must stay at 1.0, never enlarged.
void SloganTypingPageTest::lineShrinksToFitOnlyOnceTooWideAndDoneViewRefits() {
  SlideStage stage(kSlide);
  const auto* state = stage.state<State>();
  const double available = SlideStage::kSize.width() - 2 * State::kSideMargin;
  double previousScale = 1.0;
  bool shrank = false;
  for (int k = 1; k <= 15; ++k) {
    stage.advanceTo(k * State::kTypingPeriodMs);
    const double natural = state->line().size().width();
    const ui::FittedBox& fit = state->fit();
    QCOMPARE(fit.scale, std::min(1.0, available / natural));
    // The slack of 1e-6 absorbs floating-point rounding; a line shrunk to fit touches both margins
    // exactly.
    QVERIFY(fit.rect.left() >= State::kSideMargin - 1e-6 &&
            fit.rect.right() <= State::kSideMargin + available + 1e-6);
    QCOMPARE(fit.rect.center(), QPointF(SlideStage::kSize.width() / 2.0, SlideStage::kSize.height() / 2.0));
    // Once too wide, every further character shrinks the whole line further.
    if (shrank) QVERIFY2(fit.scale < previousScale, qPrintable(QStringLiteral("at %1 characters").arg(k)));
    // Updated after the check above, so lines that still fit, all at scale 1.0, are not asked to
    // shrink. Once set it stays set, which also holds the done view to a smaller scale than the
    // fourteen typed characters if those were already shrunk.
    shrank = shrank || fit.scale < 1.0;
    previousScale = fit.scale;
  }
  QVERIFY(state->typingDone());
  QVERIFY(shrank);
}

// Tick 15 is the first with the done view, and the ticks keep coming every 120 ms after it. Each
// one puts the controller back to 0 and the scale to 1.0 before the animation has run its length,
// so the status must never become Completed.
void SloganTypingPageTest::pulseRestartsOnEveryTickAndStaysSmall() {
  SlideStage stage(kSlide);
  const auto* state = stage.state<State>();
  const double frameMs = ui::VirtualScheduler::kFramePeriodMs;
  double peak = 1.0;
  for (int tick = 15; tick <= 40; ++tick) {
    const double tickMs = tick * State::kTypingPeriodMs;
    stage.advanceTo(tickMs);
    QCOMPARE(state->animController()->value(), 0.0);
    QCOMPARE(state->pulseScale(), 1.0);
    // Starts one frame after the tick and stops short of the next one, where the value would
    // already be back at 0.
    for (double t = tickMs + frameMs; t < tickMs + State::kTypingPeriodMs; t += frameMs) {
      stage.advanceTo(t);
      peak = std::max(peak, state->pulseScale());
      QVERIFY(state->animController()->status() != ui::AnimationController::Status::Completed);
    }
  }
  // The lower bound shows that the pulse really moves; the upper one holds it to the small swell
  // that fits between two ticks. The peak is taken from whole frames, so it can lie slightly below
  // the curve's own maximum.
  QVERIFY2(peak > 1.02 && peak <= 1.0295, qPrintable(QString::number(peak, 'f', 4)));
}

void SloganTypingPageTest::picturesWhileTyping() {
  testing_support::FailurePictures pictures;
  SlideStage stage(kSlide);
  const auto* state = stage.state<State>();
  stage.advanceTo(0);
  const QImage empty = pictures.keep(stage.grab(), "0ms");
  // Compares exactly, without a tolerance: before the first character not one pixel may differ
  // from the background.
  QCOMPARE(testing_support::countPixels(empty, [](QRgb p) { return p != State::kBackground; }), 0);

  stage.advanceTo(1080);
  const QImage image = pictures.keep(stage.grab(), "1080ms");
  // Nine characters end in the middle of the highlighted word, so there must be glyphs but no cyan
  // yet.
  const int cyanAt9 = testing_support::countPixels(image, isCyan);
  const int glyphsAt9 = testing_support::countPixels(image, isGlyph);
  stage.advanceTo(1200);
  const QImage at10 = pictures.keep(stage.grab(), "1200ms");
  // Must be read after the advance to 1200 ms: piece 1 exists from the tenth character on, and its
  // rectangle depends on the scale at that moment.
  const QRect word = screenRectOfPiece(state, 1);
  const int cyanInWord = testing_support::countPixels(at10, isCyan, word);
  // Whatever cyan lies outside the word's rectangle; anything above 0 means the highlight has
  // leaked into the neighbouring text.
  const int cyanElsewhere = testing_support::countPixels(at10, isCyan) - cyanInWord;
  const bool ok = glyphsAt9 > 1000 && cyanAt9 == 0 && cyanInWord > 1000 && cyanElsewhere == 0;
  QVERIFY2(ok, qPrintable(QStringLiteral("glyphs %1, cyan at 9: %2, in word: %3, elsewhere: %4")
                              .arg(glyphsAt9)
                              .arg(cyanAt9)
                              .arg(cyanInWord)
                              .arg(cyanElsewhere)));
}

void SloganTypingPageTest::doneViewRunsCyanToAmberWithinTheMargins() {
  testing_support::FailurePictures pictures;
  SlideStage stage(kSlide);
  stage.advanceTo(1800);
  const QImage image = pictures.keep(stage.grab(), "done");
  const QRect ink = testing_support::boundingBoxOf(image, isGlyph);
  // Averages the glyph pixels alone, so the background between the strokes does not dull the
  // colour. An area without glyphs gives black, which fails both colour checks below instead of
  // dividing by zero.
  auto average = [&](QRect area) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (const QRgb p = image.pixel(x, y); isGlyph(p)) r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    return n ? qRgb(int(r / n), int(g / n), int(b / n)) : qRgb(0, 0, 0);
  };
  // The outer tenths of the ink stand for the two ends of the gradient. Further in, the colours
  // are mixed and would blur the difference.
  const QRgb left = average(QRect(ink.left(), ink.top(), ink.width() / 10, ink.height()));
  const QRgb right =
      average(QRect(ink.right() - ink.width() / 10, ink.top(), ink.width() / 10, ink.height()));
  const bool cyanish = qRed(left) < 120 && qGreen(left) > 180 && qBlue(left) > 200;
  const bool amberish = qRed(right) > 220 && qGreen(right) > 150 && qBlue(right) < 140;
  // QRect::right() is the last column inside the box, so it has to be strictly less than the first
  // column of the right margin.
  const bool within =
      ink.left() >= State::kSideMargin && ink.right() < SlideStage::kSize.width() - State::kSideMargin;
  QVERIFY2(cyanish && amberish && within, qPrintable(QStringLiteral("left %1, right %2, ink %3..%4")
                                                         .arg(left, 8, 16)
                                                         .arg(right, 8, 16)
                                                         .arg(ink.left())
                                                         .arg(ink.right())));
  // The soft black shadow darkens the background just outside the glyphs.
  const int shadowed = testing_support::countPixels(
      image, [](QRgb p) { return qBlue(p) < qBlue(State::kBackground) - 8 && !isGlyph(p); });
  QVERIFY2(shadowed > 2000, qPrintable(QString::number(shadowed)));
}

// One moment from each phase: 1700 ms lies between the last character at 1680 and the done view at
// 1800, and 1860 ms is halfway between two pulse ticks.
void SloganTypingPageTest::disposalStopsEveryTickAndNextShowingStartsAgain_data() {
  QTest::addColumn<double>("disposeAtMs");
  QTest::newRow("empty line") << 0.0;
  QTest::newRow("typing") << 1000.0;
  QTest::newRow("whole slogan, typing view") << 1700.0;
  QTest::newRow("mid pulse") << 1860.0;
}

void SloganTypingPageTest::disposalStopsEveryTickAndNextShowingStartsAgain() {
  QFETCH(double, disposeAtMs);
  // The shared check receives charCount as the measure of progress for this slide.
  testing_support::checkDisposalStopsEveryTickAndNextShowingStartsAgain(kSlide, disposeAtMs,
                                                                        &State::charCount);
}

void SloganTypingPageTest::inTheKioskEachShowingStartsWhenTheSlideScrollsIn() {
  testing_support::OffscreenKiosk kiosk;
  auto* view = testing_support::carouselOf(kiosk)->slideStrip();
  QList<double> builtAt;
  // Connected before the clock first moves, so that no build of page 1 is missed. The recorded
  // times are the zero points for the typing checks below.
  connect(view, &ui::SurfaceStrip::surfaceBuilt, this, [&](int page) {
    if (page == 1) builtAt << kiosk.scheduler().nowMs();
  });
  kiosk.advanceTo(4990);
  QVERIFY(builtAt.isEmpty());
  kiosk.advanceTo(5100);
  QCOMPARE(builtAt.size(), 1);
  const double start = builtAt.first();
  QVERIFY(start >= 5000 && start < 5100);
  // Typing is timed from the build, not from the start of the kiosk, so the moments are offsets
  // from it: nine characters at 1080 ms and ten at 1200 ms.
  kiosk.advanceTo(start + 1080);
  const int cyanAt9 = testing_support::countPixels(kiosk.grab(), isCyan);
  kiosk.advanceTo(start + 1200);
  const int cyanAt10 = testing_support::countPixels(kiosk.grab(), isCyan);
  QVERIFY2(cyanAt9 == 0 && cyanAt10 > 1000, qPrintable(QStringLiteral("%1 → %2").arg(cyanAt9).arg(cyanAt10)));
  // The wrap from the last slide scrolls back across this one: a new showing, from an empty line.
  kiosk.advanceTo(20400);
  QCOMPARE(builtAt.size(), 2);
  const auto* again = static_cast<const State*>(view->stateAt(1));
  QVERIFY(again);
  // Whole periods since the second build: 250 ms after it, for instance, two characters are typed.
  // A state kept from the first showing would have all fourteen.
  QCOMPARE(again->charCount(), int((kiosk.scheduler().nowMs() - builtAt.last()) / State::kTypingPeriodMs));
}

// Pins the preparation between two limits. One frame after it starts the done view must not be
// ready yet, which shows the work is spread over frames; 1 ms before the switch it must be, so
// that the switch itself has nothing left to render.
void SloganTypingPageTest::doneViewIsRenderedInSlicesBeforeTypingEnds() {
  SlideStage stage(kSlide);
  auto* state = stage.state<State>();
  const double frameMs = ui::VirtualScheduler::kFramePeriodMs;
  stage.advanceTo(State::kDoneViewPrepareDelayMs + frameMs);
  QVERIFY(!state->doneViewReady());
  // One tick per character and one more: 120 × (14 + 1) = 1800 ms.
  const double doneMs = State::kTypingPeriodMs * (State::kSlogan.size() + 1);
  stage.advanceTo(doneMs - 1);
  QVERIFY(!state->typingDone());
  QVERIFY(state->doneViewReady());
  stage.advanceTo(doneMs);
  QVERIFY(state->typingDone());
}

// The done view is copied onto the slide, not blended: it must carry the
// slide's background in every pixel it covers, scaled by the pulse or not.
void SloganTypingPageTest::pulsingDoneViewLeavesNoHoleInTheSlide() {
  testing_support::FailurePictures pictures;
  SlideStage stage(kSlide);
  const auto* state = stage.state<State>();
  // Mid pulse, and on the next tick, which starts the pulse again from 1.
  for (const auto& [atMs, scaled] : {std::pair{1860.0, true}, std::pair{1920.0, false}}) {
    stage.advanceTo(atMs);
    QVERIFY(state->typingDone());
    // Makes sure that the two moments really cover both cases, a scaled copy and an unscaled one;
    // otherwise the hole count could pass without testing the scaled path.
    QCOMPARE(state->pulseScale() != 1.0, scaled);
    const QImage image = pictures.keep(stage.grab(), QStringLiteral("at %1").arg(atMs));
    // Nothing in the slide is clear or black: the shadow only darkens the background a quarter.
    const int holes = testing_support::countPixels(image, [](QRgb p) {
      // Alpha finds pixels left clear, and the brightest channel finds those that turned black.
      // Both are needed, as an opaque black pixel would pass the alpha test.
      return qAlpha(p) < 255 || std::max({qRed(p), qGreen(p), qBlue(p)}) < 40;
    });
    QCOMPARE(holes, 0);
  }
}

KIOSK_TEST_MAIN(SloganTypingPageTest)

}  // namespace slides_slogan_typing_page_test

#include "slogan_typing_page_test.moc"

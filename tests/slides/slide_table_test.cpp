#include "slides/slide_table.h"
#include "slideshow/slide_show_page.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"
#include "support/test_support.h"

#include <QtTest>

namespace slides_slide_table_test {

using slideshow::SlideShowPageState;
using testing_support::carouselOf;
using testing_support::OffscreenKiosk;

class SlideTableTest : public QObject {
  Q_OBJECT

 private slots:
  void carouselShowsEachRowInOrder_data();
  void carouselShowsEachRowInOrder();
  void everySlideHasWordsForTheFloor();
};

// A row whose background, factory or place disagrees with the slide the
// carousel shows there is a table that lies to --describe and the live meter.
void SlideTableTest::carouselShowsEachRowInOrder_data() {
  QTest::addColumn<int>("index");
  for (int k = 0; k < slides::kSlideCount; ++k) QTest::newRow(slides::kSlides[size_t(k)].name) << k;
}

void SlideTableTest::carouselShowsEachRowInOrder() {
  QFETCH(int, index);
  OffscreenKiosk kiosk;
  // At rest on slide `index`, halfway to the next movement.
  kiosk.advanceTo(index * SlideShowPageState::kAdvanceIntervalMs + SlideShowPageState::kMovementMs +
                  SlideShowPageState::kAdvanceIntervalMs / 4);
  QCOMPARE(carouselOf(kiosk)->currentPage(), index);
  testing_support::FailurePictures pictures;
  const QImage frame = pictures.keep(kiosk.grab(), slides::kSlides[size_t(index)].name);
  // The left edge, halfway down: no overlay, no slide's text reaches it.
  QVERIFY(testing_support::colorNear(frame.pixel(2, 960), slides::kSlides[size_t(index)].background));
}

void SlideTableTest::everySlideHasWordsForTheFloor() {
  const settings::ContactTexts contact{.phone = QStringLiteral("1234-5678"),
                                       .web = QStringLiteral("example.org")};
  for (const slides::Slide& slide : slides::kSlides) {
    QVERIFY2(slide.create && slide.glowsDrawn && slide.words, slide.name);
    const std::vector<slides::SlideLine> words = slide.words(contact);
    QVERIFY2(!words.empty(), slide.name);
    for (const slides::SlideLine& line : words)
      QVERIFY2(!line.text.isEmpty() && line.pixelSize > 0, slide.name);
  }
  // The deployer's texts are the contact slide's words.
  const auto contactSlide =
      std::find_if(slides::kSlides.begin(), slides::kSlides.end(),
                   [](const slides::Slide& slide) { return QByteArray(slide.name) == "contact"; });
  QVERIFY(contactSlide != slides::kSlides.end());
  const std::vector<slides::SlideLine> contactWords = contactSlide->words(contact);
  QVERIFY(std::any_of(contactWords.begin(), contactWords.end(), [](const slides::SlideLine& line) {
    return line.text == QStringLiteral("example.org");
  }));
}

KIOSK_TEST_MAIN(SlideTableTest)

}  // namespace slides_slide_table_test

#include "slide_table_test.moc"

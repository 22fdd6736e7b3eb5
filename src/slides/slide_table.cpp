#include "slides/slide_table.h"

#include <algorithm>
#include <string_view>

namespace slides {

// Compiled here, with the slides layer's own include folders, so that the
// table's header is held to the layer check like every other one of it; and
// a row left half filled in stops the build rather than the kiosk.
static_assert(std::ranges::all_of(kSlides, [](const Slide& slide) {
  return !std::string_view(slide.name).empty() && slide.create && slide.glowsDrawn && slide.words;
}));

}  // namespace slides

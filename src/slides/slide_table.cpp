#include "slides/slide_table.h"

#include <algorithm>
#include <string_view>

namespace slides {

// Compiled here, with the slides layer's own include folders, so that the
// table's header is held to the layer check like every other one of it; and
// a row without a name stops the build rather than the kiosk. Whether a
// row's functions are filled in is the table's test's to say: GCC does not
// take a lambda's function pointer for a constant in a position-independent
// build with both sanitizers, the sanitizer pass's build.
static_assert(std::ranges::all_of(kSlides,
                                  [](const Slide& slide) { return !std::string_view(slide.name).empty(); }));

}  // namespace slides

#include "paint/glow_request.h"

#include "paint/glow_cache.h"
#include "paint/theme.h"

#include <set>
#include <tuple>

namespace ui {

std::vector<GlowRequest> glowRequestsFor(const QString& text, const std::vector<TextStyle>& styles) {
  // Keyed by what decides the cache's entry, so that a pulse sampled finely
  // builds a font only for each glow it really asks for.
  std::set<std::tuple<int, bool, double, double>> seen;
  std::vector<GlowRequest> glows;
  for (const TextStyle& style : styles) {
    if (!style.shadow || style.shadow->color.alpha() == 0) continue;
    const double radius = GlowCache::quantisedBlurRadius(style.shadow->blurRadius);
    if (!seen.insert({appFontPixelSize(style.fontSize), style.bold, style.letterSpacing, radius}).second)
      continue;
    glows.push_back({text, style.font(), radius});
  }
  return glows;
}

}  // namespace ui

#pragma once

// One glow a slide will ask the shared GlowCache for, named ahead of time so
// that it can be blurred before the frame that first draws it, and derived
// from the very styles the screen paints with, so that the two cannot drift.

#include "paint/text_style.h"

#include <QFont>
#include <QString>

#include <vector>

namespace ui {

struct GlowRequest {
  QString text;
  QFont font;
  double blurRadius = 0.0;  // as the cache keys it: quantised

  bool operator==(const GlowRequest&) const = default;
};

// The glows `text` asks the cache for when it is painted in each of
// `styles`, once each: a style without a glow, or whose glow rounds to no
// alpha at all, asks for none.
std::vector<GlowRequest> glowRequestsFor(const QString& text, const std::vector<TextStyle>& styles);

}  // namespace ui

#pragma once
// How the contact slide shows the deployer's two texts: each on one line of
// one size, as wide as the slide at most.
#include "settings/contact_texts.h"
#include "slides/slide_size.h"

#include <QString>

namespace slides {

inline constexpr double kContactFontSize = 64;
inline constexpr bool kContactBold = true;
inline constexpr double kContactSlideWidth = kSlideSize.width();

// A settings::ContactLineFit: why `shown` is too wide for the slide, or an
// empty string. Measuring needs the fonts, so without a QGuiApplication every
// line fits.
QString contactLineTooWide(const QString& key, const QString& shown);

}  // namespace slides

#pragma once

// Gaussian blur of a coverage mask, for glows and soft dots. Qt has no public
// image-blur function (only QGraphicsBlurEffect, which needs a scene), so the
// blur is written here as three box passes per axis, which approximates a
// Gaussian of the given sigma to within a few per cent.

#include <QColor>
#include <QImage>

namespace ui {

// The sigma a shadow of the given blur radius uses.
double sigmaForBlurRadius(double blurRadius);
// How far a blur of this sigma spreads beyond the mask's edge.
int blurExtent(double sigma);

// Blurs an Alpha8 image in place.
void blurAlphaMask(QImage& alphaMask, double sigma);
// A premultiplied ARGB image of `colour` whose alpha is the blurred mask.
QImage colouredBlur(const QImage& alphaMask, double sigma, QColor colour);

}  // namespace ui

#pragma once

// Pixel tallies for picture tests: where the pixels of interest are and how
// many there are, in the whole image or within a rectangle of it.

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

namespace testing_support {

// The smallest rectangle holding every pixel that matches; empty if none does.
QRect boundingBoxOf(const QImage& image, const std::function<bool(QRgb)>& matches, QRect within = {});
int countPixels(const QImage& image, const std::function<bool(QRgb)>& matches, QRect within = {});
// The pixels within `tolerance` of `colour` in every channel.
int countNear(const QImage& image, QRgb color, int tolerance, QRect within = {});
// The largest difference of any channel (alpha included) between two
// 32-bit images of one size and format, as stored.
int largestChannelDifference(const QImage& a, const QImage& b);

// Saves an image under the test-artifacts folder for a look after a failure.
QString saveArtifact(const QImage& image, const QString& name);

// Channel-wise colour comparison with a tolerance.
bool colorNear(QRgb actual, QRgb expected, int tolerance = 6);

}  // namespace testing_support

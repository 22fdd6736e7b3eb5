#pragma once

// Blurred glows of single lines of text, each blurred once and kept in a
// least-recently-used cache bounded in bytes, so that a pulse that repeats the
// same sizes and blur radii reuses its blurs instead of recomputing them.

#include <QCache>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <memory>

namespace ui {

class GlowCache {
 public:
  struct Glow {
    QImage image;    // premultiplied, in the opaque colour asked for
    QPointF offset;  // the image's top-left relative to the text's baseline origin
  };

  explicit GlowCache(qsizetype byteBudget);
  GlowCache(const GlowCache&) = delete;
  GlowCache& operator=(const GlowCache&) = delete;

  // The cache every painter of styled text shares.
  static GlowCache& shared();

  // Blur radii are rounded to this step before blurring: a change smaller than
  // half a step is invisible in a glow and would otherwise defeat the cache.
  static constexpr double kBlurRadiusStep = 1.0;
  static double quantisedBlurRadius(double blurRadius);

  // The glow of `text` in `font` with the given shadow blur radius, in `colour`
  // made opaque; callers apply the shadow's opacity when they draw it. The
  // reference stays valid until the next call.
  const Glow& glow(const QString& text, const QFont& font, double blurRadius, QRgb color);

  qint64 blursComputed() const { return _blursComputed; }
  qsizetype bytesUsed() const;
  int size() const;
  void clear();

 private:
  const Glow& _keep(const QString& key, Glow glow);

  QCache<QString, Glow> _glows;
  // QCache deletes on insert an entry dearer than its whole budget; the newest
  // glow must outlive the call that returns it, so such a glow waits here
  // until the next one replaces it.
  QString _oversizedKey;
  std::unique_ptr<Glow> _oversized;
  qint64 _blursComputed = 0;
};

}  // namespace ui

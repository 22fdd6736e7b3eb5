#pragma once

// Blurred glows of single lines of text, each blurred once and kept in a
// least-recently-used cache bounded in bytes, so that a pulse that repeats the
// same sizes and blur radii reuses its blurs instead of recomputing them. A
// glow is coverage alone, one byte per device pixel; it takes its colour
// when drawn (MaskTinter).

#include <QCache>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <memory>

namespace ui {

class GlowCache {
  struct Layout {
    QSize size;  // logical pixels
    QPointF baseline;
    double sigma = 0.0;
  };

 public:
  struct Glow {
    QImage mask;     // Format_Alpha8 at the device pixel ratio asked for; null when the text has no ink
    QPointF offset;  // the mask's top-left relative to the text's baseline origin, in logical pixels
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

  // The glow of `text` in `font` with the given shadow blur radius, made at
  // the device pixel ratio it will be drawn at. The reference stays valid
  // until the next call.
  const Glow& glow(const QString& text, const QFont& font, double blurRadius, qreal devicePixelRatio);
  // Glows no longer carry a colour; a colour passed where the ratio goes must not compile.
  const Glow& glow(const QString&, const QFont&, double, QRgb) = delete;

  // The most bytes glow() keeps for this glow, known without drawing it: the
  // mask is cut down to where the blurred glyphs reach, often well below this.
  static qsizetype bytesFor(const QString& text, const QFont& font, double blurRadius,
                            qreal devicePixelRatio);
  // The most the cache holds; it drops the least recently used glows to stay under it.
  void setByteBudget(qsizetype bytes);
  qsizetype byteBudget() const { return _glows.maxCost(); }

  // A glow made in steps, for a glow too dear to blur inside one frame: the
  // first step draws the glyphs (and, for a small glow, blurs and keeps it
  // at once), each later one runs `kBlurPassesPerStep` blur passes, and the
  // last keeps the glow, with the pixels glow() would make. A step does
  // nothing and returns false once the cache holds the glow, whoever made it.
  class Preparation {
   public:
    Preparation(GlowCache& cache, QString text, QFont font, double blurRadius, qreal devicePixelRatio);
    // The most steps the glow takes.
    int stepCount() const { return 1 + (_passes + kBlurPassesPerStep - 1) / kBlurPassesPerStep; }
    bool step();

   private:
    void _keep();

    GlowCache& _cache;
    QString _text;
    QFont _font;
    double _radius;
    qreal _devicePixelRatio;
    QString _key;
    int _passes;
    int _stepsDone = 0;
    QImage _mask;
    QPointF _offset;
  };
  // A glow whose mask holds at most this many device pixels is drawn and
  // blurred in one step, under a millisecond; the brand word's larger pulse
  // glows took up to two in one step, the slogan's shadow some seven.
  static constexpr qsizetype kOneStepBlurPixels = 128 * 1024;
  // Two passes of such a glow cost about what drawing its glyphs does, and the
  // brand word's pulse glows must all be ready by the end of its typing.
  static constexpr int kBlurPassesPerStep = 2;

  qint64 blursComputed() const { return _blursComputed; }
  // The bytes of every mask held, the oversized one included.
  qsizetype bytesUsed() const;
  int size() const;
  void clear();

 private:
  const Glow& _keep(const QString& key, Glow glow);
  bool _holds(const QString& key) const;
  static Layout _layoutFor(const QString& text, const QFont& font, double radius);
  // The glyphs' coverage, not yet blurred, cut down to what the blur can reach.
  static Glow _inkCoverage(const QString& text, const QFont& font, const Layout& layout,
                           qreal devicePixelRatio);

  QCache<QString, Glow> _glows;
  // QCache deletes on insert an entry dearer than its whole budget; the newest
  // glow must outlive the call that returns it, so such a glow waits here
  // until the next one replaces it.
  QString _oversizedKey;
  std::unique_ptr<Glow> _oversized;
  qint64 _blursComputed = 0;
};

}  // namespace ui

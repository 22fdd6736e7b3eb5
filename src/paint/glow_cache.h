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

  // The device pixel ratio a glow drawn at `paintRatio` is made and kept at
  // (glowRatioFor): a wide one stays on the design's grid above ratio 1, and
  // MaskTinter scales it up as it draws it.
  static qreal keptRatio(qreal paintRatio, double blurRadius);

  // The glow of `text` in `font` with the given shadow blur radius, for a
  // paint at `devicePixelRatio`: its mask is at keptRatio() of that. The
  // reference stays valid until the next call.
  const Glow& glow(const QString& text, const QFont& font, double blurRadius, qreal paintRatio);
  // Glows no longer carry a colour; a colour passed where the ratio goes must not compile.
  const Glow& glow(const QString&, const QFont&, double, QRgb) = delete;

  // The most bytes glow() keeps for this glow drawn at `paintRatio`, known
  // without drawing it: the mask is cut down to where the blurred glyphs
  // reach, often well below this.
  static qsizetype bytesFor(const QString& text, const QFont& font, double blurRadius, qreal paintRatio);
  // The most the cache holds; it drops the least recently used glows to stay under it.
  void setByteBudget(qsizetype bytes);
  qsizetype byteBudget() const { return _glows.maxCost(); }

  // A glow made in steps, for a glow too dear to blur inside one frame. Each
  // step does about `kWorkPerJob` of the work, counted in the device pixels
  // of the ratio it is kept at, so a glow at ratio 1.5 that stays there takes
  // more steps than at 1 and no step costs more: first the glyphs, a band of rows at a time, then their
  // coverage cut to its reach in a step of its own, then the blur's passes, a
  // band of lines at a time; the last step keeps the glow, with the
  // pixels glow() would make. A step does nothing and returns false once the
  // cache holds the glow, whoever made it.
  class Preparation {
   public:
    Preparation(GlowCache& cache, QString text, QFont font, double blurRadius, qreal paintRatio);
    // The most steps the glow takes, known before the first: reckoned for
    // the line's whole box, which the glyphs' reach usually cuts down.
    int stepCount() const { return _stepCount; }
    bool step();

   private:
    bool _inOneStep() const;
    void _drawGlyphs();
    void _takeCoverage();
    void _blur(qsizetype work);
    void _keep();

    GlowCache& _cache;
    QString _text;
    QFont _font;
    double _radius;
    qreal _devicePixelRatio;
    QString _key;
    Layout _layout;
    double _deviceSigma;
    int _passes;
    QSize _canvasPixels;
    int _stepCount;
    bool _kept = false;
    QImage _canvas;  // the glyphs, premultiplied, while they are drawn
    int _rowsDrawn = 0;
    QImage _mask;  // then their coverage, blurred pass by pass
    QPointF _offset;
    int _pass = 0;
    int _linesBlurred = 0;  // of the pass under way
  };
  // A glow whose whole box holds at most this many device pixels is drawn and
  // blurred in one step, under a millisecond.
  static constexpr qsizetype kOneStepBlurPixels = 128 * 1024;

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
  // The coverage of a canvas of drawn glyphs, cut to where the blur reaches.
  static Glow _cutToReach(const QImage& canvas, const Layout& layout, qreal devicePixelRatio);

  QCache<QString, Glow> _glows;
  // QCache deletes on insert an entry dearer than its whole budget; the newest
  // glow must outlive the call that returns it, so such a glow waits here
  // until the next one replaces it.
  QString _oversizedKey;
  std::unique_ptr<Glow> _oversized;
  qint64 _blursComputed = 0;
};

}  // namespace ui

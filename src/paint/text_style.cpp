#include "paint/text_style.h"

#include "paint/theme.h"

#include <QFontMetricsF>
#include <QHash>

namespace ui {

QFont TextStyle::font() const {
  QFont f = appFont(fontSize, bold);
  if (letterSpacing != 0.0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return f;
}

namespace {

// All that decides a style's font (the family is the application's).
struct FontKey {
  int pixelSize = 0;
  bool bold = false;
  double letterSpacing = 0.0;
  bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.pixelSize, key.bold, key.letterSpacing);
}

struct AdvanceKey {
  FontKey font;
  QString text;
  bool operator==(const AdvanceKey&) const = default;
};

size_t qHash(const AdvanceKey& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }

FontKey fontKeyOf(const TextStyle& style) {
  return {appFontPixelSize(style.fontSize), style.bold, style.letterSpacing};
}

// Animated text asks for the same few measures on every frame, and each
// answer from Qt builds a font and shapes the text again, so answers are
// remembered. A screen measures a few hundred distinct runs at most (each
// prefix of a typed word, each size of a pulse); past this many the memory
// starts over rather than grow. Measuring happens on the GUI thread only.
constexpr qsizetype kRememberedMeasures = 1024;

template <typename Key, typename Value, typename Measure>
Value remembered(QHash<Key, Value>& memory, const Key& key, Measure measure) {
  if (const auto found = memory.constFind(key); found != memory.cend()) return found.value();
  if (memory.size() >= kRememberedMeasures) memory.clear();
  return memory.insert(key, measure()).value();
}

}  // namespace

LineMetrics lineMetrics(const TextStyle& style) {
  static QHash<FontKey, LineMetrics> memory;
  return remembered(memory, fontKeyOf(style), [&style] {
    const QFontMetricsF metrics(style.font());
    return LineMetrics{metrics.ascent(), metrics.descent(), metrics.height()};
  });
}

double textAdvance(const QString& text, const TextStyle& style) {
  static QHash<AdvanceKey, double> memory;
  return remembered(memory, AdvanceKey{fontKeyOf(style), text},
                    [&] { return QFontMetricsF(style.font()).horizontalAdvance(text); });
}

QRectF textInkBounds(const QString& text, const TextStyle& style) {
  static QHash<AdvanceKey, QRectF> memory;
  return remembered(memory, AdvanceKey{fontKeyOf(style), text},
                    [&] { return QFontMetricsF(style.font()).tightBoundingRect(text); });
}

QSizeF naturalTextSize(const QString& text, const TextStyle& style) {
  return {textAdvance(text, style), lineMetrics(style).height};
}

}  // namespace ui

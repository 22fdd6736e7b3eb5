/*
 * Measures a contact text in the style it is shown in and, if it is wider than the slide, says so
 * in a message.
 */
#include "slides/contact_texts.h"

#include "paint/text_style.h"

#include <QGuiApplication>

#include <cmath>

namespace slides {

QString contactLineTooWide(const QString& key, const QString& shown) {
  // Font metrics abort without a QGuiApplication.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const ui::TextStyle style{.fontSize = kContactFontSize,
                            .bold = kContactBold,
                            .letterSpacing = 0,
                            .color = Qt::white,
                            .shadow = {}};
  const double width = ui::naturalTextSize(shown, style).width();
  if (width <= kContactSlideWidth) return {};
  // Rounding the width up keeps the figure in the message above the limit, even for an excess of
  // 0.3 px.
  return QStringLiteral(
             "%1 is too long to fit the contact slide: \"%2\" is %3 px wide at %4 px bold, "
             "and the slide is %5 px wide")
      .arg(key, shown)
      .arg(std::ceil(width))
      .arg(kContactFontSize)
      .arg(kContactSlideWidth);
}

}  // namespace slides

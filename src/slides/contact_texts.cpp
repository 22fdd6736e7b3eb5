/*
 * Checks the deployer's two contact texts before they are shown and builds the phone line, so that
 * the check measures the same string the slide draws.
 */
#include "slides/contact_texts.h"

#include "ui/paint/text_style.h"

#include <QGuiApplication>

#include <cmath>

namespace slides {

namespace {
// Returns the first problem found, with the checks that need no fonts first. An empty result can
// also mean that the width was not measured.
QString lineProblem(const QString& key, const QString& value, const QString& shown) {
  if (value.trimmed().isEmpty()) return QStringLiteral("%1 is empty").arg(key);
  if (value.contains('\n') || value.contains('\r')) return QStringLiteral("%1 holds a line break").arg(key);
  // Font metrics abort without a QGuiApplication.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const ui::TextStyle style{.fontSize = kContactFontSize,
                            .bold = kContactBold,
                            .letterSpacing = 0,
                            .color = Qt::white,
                            .shadow = {}};
  const double width = ui::naturalTextSize(shown, style).width();
  // A line of exactly 1080 px passes. The message rounds up, so 1080.2 px is reported as 1081 and
  // not as the limit itself.
  if (width > kContactSlideWidth)
    return QStringLiteral(
               "%1 is too long to fit the contact slide: \"%2\" is %3 px wide at %4 px bold, "
               "and the slide is %5 px wide")
        .arg(key, shown)
        .arg(std::ceil(width))
        .arg(kContactFontSize)
        .arg(kContactSlideWidth);
  return {};
}
}  // namespace

QString phoneLine(const ContactTexts& texts) { return kPhonePrefix + texts.phone; }

QString contactTextsProblem(const ContactTexts& texts) {
  if (QString p = lineProblem(QStringLiteral("phone"), texts.phone, phoneLine(texts)); !p.isEmpty()) return p;
  if (QString p = lineProblem(QStringLiteral("web"), texts.web, texts.web); !p.isEmpty()) return p;
  return {};
}

}  // namespace slides

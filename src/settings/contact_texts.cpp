/*
 * Checks the phone text, then the web text, and returns the first problem found; whether a line
 * fits is left to the caller's fit.
 */
#include "settings/contact_texts.h"

namespace settings {

namespace {
QString lineProblem(const QString& key, const QString& value, const QString& shown,
                    const ContactLineFit& fit) {
  if (value.trimmed().isEmpty()) return QStringLiteral("%1 is empty").arg(key);
  if (value.contains('\n') || value.contains('\r')) return QStringLiteral("%1 holds a line break").arg(key);
  return fit ? fit(key, shown) : QString();
}
}  // namespace

QString phoneLine(const ContactTexts& texts) { return kPhonePrefix + texts.phone; }

QString contactTextsProblem(const ContactTexts& texts, const ContactLineFit& fit) {
  // Emptiness is judged on the bare number, which the prefix would hide, but the fit on the whole
  // prefixed line.
  if (QString p = lineProblem(QStringLiteral("phone"), texts.phone, phoneLine(texts), fit); !p.isEmpty())
    return p;
  if (QString p = lineProblem(QStringLiteral("web"), texts.web, texts.web, fit); !p.isEmpty()) return p;
  return {};
}

}  // namespace settings

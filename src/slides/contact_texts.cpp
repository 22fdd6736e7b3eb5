#include "slides/contact_texts.h"

namespace slides {

namespace {
ContactTexts& storage() {
  static ContactTexts texts;
  return texts;
}

QString lineProblem(const QString& key, const QString& value) {
  if (value.trimmed().isEmpty()) return QStringLiteral("%1 is empty").arg(key);
  if (value.contains('\n') || value.contains('\r')) return QStringLiteral("%1 holds a line break").arg(key);
  return {};
}
}  // namespace

QString contactTextsProblem(const ContactTexts& texts) {
  if (QString p = lineProblem(QStringLiteral("phone"), texts.phone); !p.isEmpty()) return p;
  if (QString p = lineProblem(QStringLiteral("web"), texts.web); !p.isEmpty()) return p;
  return {};
}

const ContactTexts& contactTexts() { return storage(); }

void setContactTexts(const ContactTexts& texts) { storage() = texts; }

}  // namespace slides

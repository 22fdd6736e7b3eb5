#pragma once

// The two contact texts a deployer sets for the contact slide. The kiosk
// reads them once at start-up; the contact slide reads contactTexts().

#include <QString>

namespace slides {

struct ContactTexts {
  QString phone = QStringLiteral("1600-0000");
  QString web = QStringLiteral("www.taviro.co.kr");
};

// An empty string when the texts can be shown, otherwise what is wrong with
// which one, in one sentence.
QString contactTextsProblem(const ContactTexts& texts);

const ContactTexts& contactTexts();
void setContactTexts(const ContactTexts& texts);

}  // namespace slides

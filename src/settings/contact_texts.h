#pragma once
// The two contact texts a deployer sets for the contact slide, and what makes
// one unusable. They reach the slide inside its description.
#include <QString>

#include <functional>

namespace settings {

struct ContactTexts {
  QString phone = QStringLiteral("1600-0000");
  QString web = QStringLiteral("www.taviro.co.kr");
};

// The contact slide shows the phone number after this.
inline const QString kPhonePrefix = QStringLiteral("문의 : ");

QString phoneLine(const ContactTexts& texts);

// Why the line `shown` of the text called `key` cannot be shown although it
// is one line (it is too wide for the slide's font), or an empty string. The
// settings know no fonts: the slide that draws the texts answers this.
using ContactLineFit = std::function<QString(const QString& key, const QString& shown)>;

// An empty string when the texts can be shown, otherwise what is wrong with
// which one, in one sentence. Without `fit` only what needs no font is checked.
QString contactTextsProblem(const ContactTexts& texts, const ContactLineFit& fit = {});

}  // namespace settings

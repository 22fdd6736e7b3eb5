#pragma once

// The two contact texts a deployer sets for the contact slide. They reach
// the slide inside its description.

#include "slides/slide_size.h"

#include <QString>

namespace slides {

struct ContactTexts {
  QString phone = QStringLiteral("1600-0000");
  QString web = QStringLiteral("www.taviro.co.kr");
};

// How the contact slide shows the texts: each on one line of this size, and
// the phone number after kPhonePrefix.
inline constexpr double kContactFontSize = 64;
inline constexpr bool kContactBold = true;
inline constexpr double kContactSlideWidth = kSlideSize.width();
inline const QString kPhonePrefix = QStringLiteral("문의 : ");

QString phoneLine(const ContactTexts& texts);

// An empty string when the texts can be shown, otherwise what is wrong with
// which one, in one sentence. Whether a text fits the slide's width needs
// the fonts, so that check runs only once a QGuiApplication exists.
QString contactTextsProblem(const ContactTexts& texts);

}  // namespace slides

#pragma once

// The kiosk's named colours, as 32-bit ARGB values, each with where it is
// used: the one place every colour the kiosk draws comes from, the dialog's
// Qt palette (ui::appPalette) included.

#include <QColor>
#include <QRgb>
#include <QRgba64>

namespace ui::palette {

// Text and glyphs on the slides, the badge and the brand label.
inline constexpr QRgb kWhite = 0xFFFFFFFF;
// The contact slide's web address.
inline constexpr QRgb kWhite70 = 0xB3FFFFFF;
// The application root behind the slides, the slogan's shadow, the badge's
// face (at its opacity).
inline constexpr QRgb kBlack = 0xFF000000;
// The dialog's filled digit dots and the keypad's digits.
inline constexpr QRgb kBlack87 = 0xDD000000;
// The barrier behind the dialog and the brand label's shadow.
inline constexpr QRgb kBlack54 = 0x8A000000;
// The dialog's empty digit dots.
inline constexpr QRgb kBlack26 = 0x42000000;
// The dialog's countdown and its wrong-code line.
inline constexpr QRgb kRed = 0xFFF44336;
// The brand word's pulse, the slogan's highlight and gradient start, firework dots.
inline constexpr QRgb kCyanAccent = 0xFF18FFFF;
// The business slide's rows, the slogan's gradient end, firework dots.
inline constexpr QRgb kAmberAccent = 0xFFFFD740;
// Firework dots.
inline constexpr QRgb kPinkAccent = 0xFFFF4081;
// The contact slide's pulsing word (its end colour and glow), firework dots.
inline constexpr QRgb kOrangeAccent = 0xFFFFAB40;
// The middle of the slogan's gradient.
inline constexpr QRgb kPurpleAccent = 0xFFE040FB;
// The contact slide's pulsing word at its start.
inline constexpr QRgb kYellowAccent = 0xFFFFFF00;
// The slides' backgrounds: brand, slogan, business, contact.
inline constexpr QRgb kDeepPurple900 = 0xFF311B92;
inline constexpr QRgb kIndigo900 = 0xFF1A237E;
inline constexpr QRgb kBlueGrey900 = 0xFF263238;
inline constexpr QRgb kTeal800 = 0xFF00695C;
// The dialog's digit field.
inline constexpr QRgb kGrey200 = 0xFFEEEEEE;
// The dialog's keypad keys.
inline constexpr QRgb kGrey300 = 0xFFE0E0E0;
// The dialog's card, its title and body text, the prompt under the title,
// and 확인 / 취소: tones of the brand's deep purple (0xFF673AB7), kept at the
// 16 bits a channel they were made with: rounded to 8 bits, they would change
// the dialog's pixels.
inline constexpr QRgba64 kDialogSurface = QRgba64::fromRgba64(0xF7D1, 0xF686, 0xFA1C, 0xFFFF);
inline constexpr QRgba64 kDialogText = QRgba64::fromRgba64(0x1BC0, 0x1AB3, 0x1D9F, 0xFFFF);
inline constexpr QRgba64 kDialogSecondaryText = QRgba64::fromRgba64(0x4B76, 0x4805, 0x5195, 0xFFFF);
inline constexpr QRgba64 kDialogAction = QRgba64::fromRgba64(0x5B3F, 0x3E91, 0x8E3B, 0xFFFF);

// The colour with its alpha replaced by round(opacity × 255).
QColor withOpacity(QRgb color, double opacity);
inline QColor color(QRgb argb) { return QColor::fromRgba(argb); }
inline QColor color(QRgba64 argb) { return QColor::fromRgba64(argb); }

}  // namespace ui::palette

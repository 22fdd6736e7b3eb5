#pragma once

// The kiosk's named colours, as 32-bit ARGB values.

#include <QColor>
#include <QRgb>

namespace ui::palette {

inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kWhite70 = 0xB3FFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kBlack87 = 0xDD000000;
inline constexpr QRgb kBlack54 = 0x8A000000;
inline constexpr QRgb kBlack26 = 0x42000000;
inline constexpr QRgb kTransparent = 0x00000000;
inline constexpr QRgb kRed = 0xFFF44336;
inline constexpr QRgb kCyanAccent = 0xFF18FFFF;
inline constexpr QRgb kAmberAccent = 0xFFFFD740;
inline constexpr QRgb kPinkAccent = 0xFFFF4081;
inline constexpr QRgb kOrangeAccent = 0xFFFFAB40;
inline constexpr QRgb kPurpleAccent = 0xFFE040FB;
inline constexpr QRgb kYellowAccent = 0xFFFFFF00;
inline constexpr QRgb kDeepPurple = 0xFF673AB7;
inline constexpr QRgb kDeepPurple900 = 0xFF311B92;
inline constexpr QRgb kIndigo900 = 0xFF1A237E;
inline constexpr QRgb kBlueGrey900 = 0xFF263238;
inline constexpr QRgb kTeal800 = 0xFF00695C;
inline constexpr QRgb kGrey200 = 0xFFEEEEEE;
inline constexpr QRgb kGrey300 = 0xFFE0E0E0;

// The colour with its alpha replaced by round(opacity × 255).
QColor withOpacity(QRgb color, double opacity);
inline QColor color(QRgb argb) { return QColor::fromRgba(argb); }

}  // namespace ui::palette

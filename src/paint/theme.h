#pragma once

// The application's Qt palette, made of ui::palette's colours, and the one
// Hangul-capable font family every text uses.

#include <QFont>
#include <QPalette>
#include <QString>

namespace ui {

inline const QString kFontFamily = QStringLiteral("Noto Sans CJK KR");

// The application's Qt palette, from ui::palette: the window black, the
// dialog's card, text and buttons in the dialog's colours. Qt's own widgets
// (the dialog's labels and buttons) read it.
QPalette appPalette();

// The whole pixel size the application font takes for a requested size.
int appFontPixelSize(double pixelSize);
// The application font at a pixel size; weight 700 is QFont::Bold.
QFont appFont(double pixelSize, bool bold = false);

}  // namespace ui

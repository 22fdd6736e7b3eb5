#pragma once

// A flat text button of a dialog's action row: the label in the theme's
// primary colour (the inherited palette's ButtonText) on no fill, with a
// stadium-shaped tint while pressed.

#include <QPushButton>

namespace exit_lock {

class DialogTextButton final : public QPushButton {
  Q_OBJECT
 public:
  static constexpr int kFontSize = 14;
  static constexpr int kMinHeight = 40;
  static constexpr int kPaddingX = 12;

  explicit DialogTextButton(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace exit_lock

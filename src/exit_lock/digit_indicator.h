#pragma once

// How many digits are entered, never which: one filled circle per digit,
// padded with outlined circles up to four, on a grey rounded box.

#include "paint/palette.h"

#include <QWidget>

namespace exit_lock {

class DigitIndicator final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kIconSize = 18;
  static constexpr int kMinIcons = 4;
  static constexpr int kRadius = 8;
  static constexpr int kPaddingX = 12;
  static constexpr int kPaddingY = 8;
  static constexpr QRgb kBackground = ui::palette::kGrey200;
  static constexpr QRgb kFilled = ui::palette::kBlack87;
  static constexpr QRgb kOutlined = ui::palette::kBlack26;

  explicit DigitIndicator(QWidget* parent = nullptr);
  void setCount(int digits);
  int count() const { return _count; }
  // Where icon i is drawn, in this widget's coordinates.
  QRectF iconRect(int index) const;
  int iconCount() const { return std::max(_count, kMinIcons); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int _count = 0;
};

}  // namespace exit_lock

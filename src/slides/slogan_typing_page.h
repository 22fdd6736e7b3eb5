#pragma once

// The slogan slide of the carousel. Its state starts from the beginning
// each time the slide scrolls into view.

#include "ui/palette.h"
#include "ui/screen.h"

namespace slides {

class SloganTypingPage final : public ui::Screen {
 public:
  std::unique_ptr<ui::ScreenState> createState() const override;
};

class SloganTypingPageState final : public ui::ScreenState {
  Q_OBJECT
 public:
  SloganTypingPageState() { setAttribute(Qt::WA_OpaquePaintEvent); }
  static constexpr QRgb kBackground = ui::palette::kIndigo900;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace slides

#pragma once

// The contact slide of the carousel. Its state starts from the beginning
// each time the slide scrolls into view.

#include "ui/palette.h"
#include "ui/screen.h"

namespace slides {

class ContactPage final : public ui::Screen {
 public:
  std::unique_ptr<ui::ScreenState> createState() const override;
};

class ContactPageState final : public ui::ScreenState {
  Q_OBJECT
 public:
  ContactPageState() { setAttribute(Qt::WA_OpaquePaintEvent); }
  static constexpr QRgb kBackground = ui::palette::kTeal800;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace slides

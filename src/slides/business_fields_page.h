#pragma once

// The business slide of the carousel. Its state starts from the beginning
// each time the slide scrolls into view.

#include "ui/palette.h"
#include "ui/screen.h"

namespace slides {

class BusinessFieldsPage final : public ui::Screen {
 public:
  std::unique_ptr<ui::ScreenState> createState() const override;
};

class BusinessFieldsPageState final : public ui::ScreenState {
  Q_OBJECT
 public:
  BusinessFieldsPageState() { setAttribute(Qt::WA_OpaquePaintEvent); }
  static constexpr QRgb kBackground = ui::palette::kBlueGrey900;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace slides

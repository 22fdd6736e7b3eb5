#include "slides/business_fields_page.h"

#include <QPainter>
#include <QPaintEvent>

namespace slides {

std::unique_ptr<ui::ScreenState> BusinessFieldsPage::createState() const { return std::make_unique<BusinessFieldsPageState>(); }

void BusinessFieldsPageState::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
}

}  // namespace slides

#include "slides/contact_page.h"

#include <QPainter>
#include <QPaintEvent>

namespace slides {

std::unique_ptr<ui::ScreenState> ContactPage::createState() const { return std::make_unique<ContactPageState>(); }

void ContactPageState::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
}

}  // namespace slides

#include "slides/slogan_typing_page.h"

#include <QPainter>
#include <QPaintEvent>

namespace slides {

std::unique_ptr<ui::ScreenState> SloganTypingPage::createState() const { return std::make_unique<SloganTypingPageState>(); }

void SloganTypingPageState::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
}

}  // namespace slides

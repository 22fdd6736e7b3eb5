#include "slides/taviro_typing_page.h"

#include <QPainter>
#include <QPaintEvent>

namespace slides {

std::unique_ptr<ui::ScreenState> TaviroTypingPage::createState() const { return std::make_unique<TaviroTypingPageState>(); }

void TaviroTypingPageState::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(kBackground));
}

}  // namespace slides

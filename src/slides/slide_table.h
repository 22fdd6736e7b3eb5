#pragma once

// The one ordered table of the carousel's slides: what the rest of the kiosk
// asks of a slide. The carousel's strip and its count, the glow cache's
// budget and warm-up, the preview's --describe and the floor benchmark's words
// are all read from this table, so that a new slide is its own files and one
// row here.

#include "paint/glow_request.h"
#include "settings/contact_texts.h"
#include "slides/business_fields_page.h"
#include "slides/contact_page.h"
#include "slides/contact_texts.h"
#include "slides/slogan_typing_page.h"
#include "slides/taviro_typing_page.h"
#include "surface/surface.h"

#include <QRgb>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace slides {

// One line of a slide's words in its own pixel size: what a program that
// shows the words and nothing else writes (bench/floor_window --texts).
struct SlideLine {
  QString text;
  double pixelSize;
};

struct Slide {
  // The slide's name in --describe, which the shell tests and the live meter read.
  const char* name;
  QRgb background;
  // The slide's description; the contact texts are the deployer's, for the
  // slide that shows them.
  std::unique_ptr<ui::Surface> (*create)(const settings::ContactTexts& contact);
  // Every glow one showing draws on a display with frames `framePeriodMs` apart.
  std::vector<ui::GlowRequest> (*glowsDrawn)(double framePeriodMs);
  // The glows show on the slide's first frame, so the carousel blurs them
  // from its own mount on; a slide whose glows come later prepares them itself.
  bool glowsOnFirstFrame;
  std::vector<SlideLine> (*words)(const settings::ContactTexts& contact);
};

// In carousel order.
inline constexpr std::array kSlides{
    Slide{
        .name = "brand",
        .background = TaviroTypingPageState::kBackground,
        .create = [](const settings::ContactTexts&) -> std::unique_ptr<ui::Surface> {
          return std::make_unique<TaviroTypingPage>();
        },
        .glowsDrawn = &TaviroTypingPage::glowsDrawn,
        .glowsOnFirstFrame = false,
        .words = [](const settings::ContactTexts&) -> std::vector<SlideLine> {
          return {{TaviroTypingPageState::kBrand, TaviroTypingPageState::kFontSize}};
        },
    },
    Slide{
        .name = "slogan",
        .background = SloganTypingPageState::kBackground,
        .create = [](const settings::ContactTexts&) -> std::unique_ptr<ui::Surface> {
          return std::make_unique<SloganTypingPage>();
        },
        .glowsDrawn = [](double) { return SloganTypingPage::glowsDrawn(); },
        .glowsOnFirstFrame = false,
        .words = [](const settings::ContactTexts&) -> std::vector<SlideLine> {
          return {{SloganTypingPageState::kSlogan, SloganTypingPageState::kFontSize}};
        },
    },
    Slide{
        .name = "business",
        .background = BusinessFieldsPageState::kBackground,
        .create = [](const settings::ContactTexts&) -> std::unique_ptr<ui::Surface> {
          return std::make_unique<BusinessFieldsPage>();
        },
        .glowsDrawn = [](double) { return std::vector<ui::GlowRequest>{}; },
        .glowsOnFirstFrame = false,
        .words =
            [](const settings::ContactTexts&) {
              std::vector<SlideLine> lines;
              for (const QString& field : BusinessFieldsPageState::kFields)
                lines.push_back({field, BusinessFieldsPageState::kRowFontSize});
              lines.push_back({BusinessFieldsPageState::kTagline, BusinessFieldsPageState::kTaglineFontSize});
              return lines;
            },
    },
    Slide{
        .name = "contact",
        .background = ContactPageState::kBackground,
        .create = [](const settings::ContactTexts& contact) -> std::unique_ptr<ui::Surface> {
          return std::make_unique<ContactPage>(contact);
        },
        .glowsDrawn = [](double) { return ContactPage::glowsDrawn(); },
        .glowsOnFirstFrame = true,
        .words = [](const settings::ContactTexts& contact) -> std::vector<SlideLine> {
          return {
              {settings::phoneLine(contact), kContactFontSize},
              {contact.web, kContactFontSize},
              {ContactPageState::kChatBefore + ContactPageState::kPulsingWord + ContactPageState::kChatAfter,
               ContactPageState::kChatFontSize}};
        },
    },
};

inline constexpr int kSlideCount = int(kSlides.size());

}  // namespace slides

#pragma once

// Checks shared by the typing slides, whose states type one step per tick of
// State::kTypingPeriodMs and then pulse: `typed` reads how far the typing got.

#include "support/slide_stage.h"

#include <QtTest>

namespace testing_support {

// A state disposed at `disposeAtMs` types and pulses no further, and the next
// showing starts from the beginning with the pulse at rest.
template <typename State>
void checkDisposalStopsEveryTickAndNextShowingStartsAgain(const ui::Surface& slide, double disposeAtMs,
                                                          int (State::*typed)() const) {
  SlideStage stage(slide);
  // A second state, created and disposed by hand so that it can be inspected after its disposal.
  const auto owned = slide.createState();
  auto* state = static_cast<State*>(owned.get());
  state->setServices({.scheduler = &stage.scheduler()});
  state->initState();
  stage.advanceTo(disposeAtMs);
  const int progress = (state->*typed)();
  const bool done = state->typingDone();
  const double value = state->animController()->value();
  state->dispose();
  stage.advanceTo(disposeAtMs + 3000);
  QCOMPARE((state->*typed)(), progress);
  QCOMPARE(state->typingDone(), done);
  QCOMPARE(state->animController()->value(), value);
  QVERIFY(!state->animController()->isAnimating());

  stage.remount();
  const auto* fresh = stage.state<State>();
  QCOMPARE((fresh->*typed)(), 0);
  QVERIFY(!fresh->typingDone());
  QCOMPARE(fresh->animController()->value(), 0.0);
  stage.advanceTo(disposeAtMs + 3000 + State::kTypingPeriodMs);
  QCOMPARE((fresh->*typed)(), 1);
}

}  // namespace testing_support

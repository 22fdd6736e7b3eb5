// Frame cost of the whole kiosk: one carousel cycle (every slide once) at 60 frames a
// second in virtual time, offscreen at 1080 × 1920 (at QT_SCALE_FACTOR's
// ratio: 2 stands for a 4K panel), painting what each frame changed the way
// the product does. Reports the median, 99th percentile and worst frame time
// next to a plain fill of the whole window's pixels measured in the same run,
// for the first cycle of a freshly started kiosk (cold caches) and for a
// cycle of a kiosk that has already run one.

#include "app/kiosk_command_line.h"
#include "app/virtual_kiosk.h"
#include "paint/glow_cache.h"
#include "paint/text_run_masks.h"
#include "paint/theme.h"
#include "settings/problem_lines.h"
#include "slides/contact_texts.h"
#include "slideshow/slide_show_page.h"
#include "time/paint_flush.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameMs = ui::VirtualScheduler::kFramePeriodMs;
// One slot per slide, each the carousel's interval long, the movement into it included.
constexpr int kSlots = slideshow::SlideShowPage::kPageCount;
constexpr int kSlotMs = slideshow::SlideShowPageState::kAdvanceIntervalMs;
constexpr int kCycleMs = kSlots * kSlotMs;
constexpr int kSlowestFramesShown = 6;

// The deployer's settings, loaded as the kiosk loads them (the contact texts change what is drawn).
settings::KioskConfig g_settings;

struct Percentiles {
  double median = 0, p99 = 0, max = 0;
};

Percentiles percentiles(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, size_t(q * double(samples.size() - 1) + 0.5))];
  };
  return {at(0.5), at(0.99), samples.back()};
}

// Paints what the frame changed, then delivers the other posted events, as
// the product's event loop would after a frame.
void flushPaints() {
  ui::flushPendingPaints();
  QCoreApplication::processEvents();
}

// The window's whole backing store, at the screen's device pixel ratio
// (QT_SCALE_FACTOR=2 stands for a 4K panel): four times the pixels there.
QImage fullWindow() {
  const qreal ratio = qApp->devicePixelRatio();
  QImage target(app::VirtualKiosk::kWindowSize * ratio, QImage::Format_ARGB32_Premultiplied);
  target.setDevicePixelRatio(ratio);
  return target;
}

std::vector<double> fillSamples() {
  QImage target = fullWindow();
  std::vector<double> samples;
  QElapsedTimer clock;
  for (int i = 0; i < 600; ++i) {
    clock.start();
    QPainter painter(&target);
    painter.fillRect(target.rect(), QColor::fromRgba(0xFF000000u | unsigned(i)));
    painter.end();
    samples.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  return samples;
}

// Times every frame of the kiosk's next cycle.
std::vector<double> cycleSamples(app::VirtualKiosk& kiosk, double* paintsPerFrame) {
  const double startMs = kiosk.scheduler().nowMs();
  int paints = 0;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&paints);
  qApp->installEventFilter(&counter);
  std::vector<double> samples;
  QElapsedTimer clock;
  const int frames = int(kCycleMs / kFrameMs);
  for (int frame = 1; frame <= frames; ++frame) {
    clock.start();
    kiosk.advanceTo(startMs + frame * kFrameMs);
    flushPaints();
    samples.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  qApp->removeEventFilter(&counter);
  *paintsPerFrame = double(paints) / frames;
  return samples;
}

// A kiosk as it starts: every cache the frames fill begins empty.
std::unique_ptr<app::VirtualKiosk> freshKiosk() {
  ui::GlowCache::shared().clear();
  auto kiosk = std::make_unique<app::VirtualKiosk>(g_settings);
  kiosk->advanceTo(0);
  flushPaints();
  return kiosk;
}

void printCycle(const char* name, const std::vector<double>& frameTimes, double paintsPerFrame,
                const Percentiles& fill) {
  const Percentiles frame = percentiles(frameTimes);
  std::printf("%-20s median %.3f ms  p99 %.3f ms  max %.3f ms  (%.1f widget paints/frame)\n", name,
              frame.median, frame.p99, frame.max, paintsPerFrame);
  std::printf("  ratio to fill median  median %.1fx  p99 %.1fx  max %.1fx\n", frame.median / fill.median,
              frame.p99 / fill.median, frame.max / fill.median);
  // The slowest frames, by their instant in the cycle: what to look at first.
  std::vector<int> order(frameTimes.size());
  for (int i = 0; i < int(order.size()); ++i) order[std::size_t(i)] = i;
  const int shown = std::min<int>(kSlowestFramesShown, int(order.size()));
  std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                    [&](int a, int b) { return frameTimes[std::size_t(a)] > frameTimes[std::size_t(b)]; });
  std::printf("  slowest frames:");
  for (int k = 0; k < shown; ++k)
    std::printf(" %.2f ms at %.0f ms%s", frameTimes[std::size_t(order[std::size_t(k)])],
                (order[std::size_t(k)] + 1) * kFrameMs, k + 1 < shown ? "," : "\n");
  // Where the time goes: each slide's slot.
  const int framesPerSlot = int(frameTimes.size()) / kSlots;
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto first = frameTimes.begin() + slot * framesPerSlot;
    const Percentiles part = percentiles({first, first + framesPerSlot});
    std::printf("  slot %d (%2g-%2g s)  median %.3f ms  p99 %.3f ms  max %.3f ms\n", slot,
                slot * kSlotMs / 1000.0, (slot + 1) * kSlotMs / 1000.0, part.median, part.p99, part.max);
  }
}

void BM_FullWindowFill(benchmark::State& state) {
  QImage target = fullWindow();
  for (auto _ : state) {
    QPainter painter(&target);
    painter.fillRect(target.rect(), Qt::black);
  }
}
BENCHMARK(BM_FullWindowFill)->Unit(benchmark::kMillisecond);

void BM_CarouselCycle(benchmark::State& state) {
  double paintsPerFrame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto kiosk = freshKiosk();
    state.ResumeTiming();
    benchmark::DoNotOptimize(cycleSamples(*kiosk, &paintsPerFrame));
  }
  state.counters["frames"] = double(int(kCycleMs / kFrameMs));
}
BENCHMARK(BM_CarouselCycle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setFont(ui::appFont(14));
  const std::optional<settings::KioskConfig> settings =
      settings::loadReportingProblems(settings::kioskConfigPath(), "frame_bench", slides::contactLineTooWide);
  if (!settings) return app::kConfigErrorStatus;
  g_settings = *settings;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // The headline figures: every frame of a first and a later cycle against the fill.
  const Percentiles fill = percentiles(fillSamples());
  double firstPaints = 0, steadyPaints = 0;
  auto kiosk = freshKiosk();
  const std::vector<double> firstCycle = cycleSamples(*kiosk, &firstPaints);
  const qsizetype glowBytes = ui::GlowCache::shared().bytesUsed();
  const int glowCount = ui::GlowCache::shared().size();
  const std::vector<double> steadyCycle = cycleSamples(*kiosk, &steadyPaints);
  std::printf("\nfull-window fill     median %.3f ms  p99 %.3f ms\n", fill.median, fill.p99);
  printCycle("first cycle", firstCycle, firstPaints, fill);
  printCycle("steady cycle", steadyCycle, steadyPaints, fill);
  std::printf("glow cache after the first cycle: %d glows, %.1f MiB; after the second: %d glows, %.1f MiB\n",
              glowCount, double(glowBytes) / (1024 * 1024), ui::GlowCache::shared().size(),
              double(ui::GlowCache::shared().bytesUsed()) / (1024 * 1024));
  std::printf("kept masks of large text: %d, %.1f MiB\n", ui::TextRunMasks::shared().count(),
              double(ui::TextRunMasks::shared().bytes()) / (1024 * 1024));
  std::printf("glow cache budget, sized by the carousel from what its pages draw: %.1f MiB\n",
              double(ui::GlowCache::shared().byteBudget()) / (1024 * 1024));
  benchmark::Shutdown();
  return 0;
}

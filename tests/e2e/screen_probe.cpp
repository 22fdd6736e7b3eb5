// Reads a small region of the X root window for the end-to-end tests, which
// poll the screen many times a second: ImageMagick's `import` spends about a
// quarter of a CPU second per call on its own start-up, enough to starve the
// kiosk under test on a loaded two-core machine, while this costs a few
// milliseconds.
//
//   e2e-screen-probe pixels X Y W H               W × H colours, RRGGBB, one row a line
//   e2e-screen-probe count X Y W H RRGGBB LEVELS  pixels within LEVELS (of 255) per channel of RRGGBB

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

int usage() {
  std::fprintf(stderr,
               "usage: e2e-screen-probe pixels X Y W H\n"
               "       e2e-screen-probe count X Y W H RRGGBB LEVELS\n");
  return kUsageStatus;
}

bool parseInt(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 0 || parsed > 100000) return false;
  value = int(parsed);
  return true;
}

// A region off the screen raises an X error; report it instead of letting
// Xlib's default handler abort with a message about the protocol.
int onXError(Display*, XErrorEvent* event) {
  std::fprintf(stderr, "e2e-screen-probe: X error %d (region off the screen?)\n", int(event->error_code));
  std::exit(kFailureStatus);
}

// The tests run Xvfb at depth 24, a TrueColor visual with 8 bits a channel.
int channel(unsigned long pixel, unsigned long mask) { return int((pixel & mask) >> __builtin_ctzl(mask)); }

Rgb rgbAt(XImage* image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  return {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
          channel(pixel, image->blue_mask)};
}

// XDestroyImage is a macro, so it cannot serve as a deleter itself.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

bool near(int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; }

int printPixels(XImage* image, const ScreenRect& region) {
  for (int y = 0; y < region.height; ++y) {
    for (int x = 0; x < region.width; ++x) {
      const Rgb c = rgbAt(image, x, y);
      std::printf(x == 0 ? "%02x%02x%02x" : " %02x%02x%02x", c.red, c.green, c.blue);
    }
    std::printf("\n");
  }
  return 0;
}

int printCount(XImage* image, const ScreenRect& region, const char* color, const char* toleranceText) {
  unsigned int packed = 0;
  int tolerance = 0;
  if (std::strlen(color) != 6 || std::sscanf(color, "%6x", &packed) != 1 ||
      !parseInt(toleranceText, tolerance))
    return usage();
  const Rgb wanted{int(packed >> 16) & 0xff, int(packed >> 8) & 0xff, int(packed) & 0xff};
  long count = 0;
  for (int y = 0; y < region.height; ++y) {
    for (int x = 0; x < region.width; ++x) {
      const Rgb c = rgbAt(image, x, y);
      if (near(c.red, wanted.red, tolerance) && near(c.green, wanted.green, tolerance) &&
          near(c.blue, wanted.blue, tolerance))
        ++count;
    }
  }
  std::printf("%ld\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return usage();
  const bool pixels = std::strcmp(argv[1], "pixels") == 0;
  const bool count = std::strcmp(argv[1], "count") == 0;
  ScreenRect region;
  if ((!pixels && !count) || (pixels && argc != 6) || (count && argc != 8) || !parseInt(argv[2], region.x) ||
      !parseInt(argv[3], region.y) || !parseInt(argv[4], region.width) || !parseInt(argv[5], region.height) ||
      region.width == 0 || region.height == 0)
    return usage();

  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) {
    std::fprintf(stderr, "e2e-screen-probe: cannot open display %s\n", XDisplayName(nullptr));
    return kFailureStatus;
  }
  XSetErrorHandler(onXError);
  std::unique_ptr<XImage, ImageDeleter> image(XGetImage(display.get(), DefaultRootWindow(display.get()),
                                                        region.x, region.y, unsigned(region.width),
                                                        unsigned(region.height), AllPlanes, ZPixmap));
  if (!image) {
    std::fprintf(stderr, "e2e-screen-probe: could not read the region\n");
    return kFailureStatus;
  }
  return pixels ? printPixels(image.get(), region) : printCount(image.get(), region, argv[6], argv[7]);
}

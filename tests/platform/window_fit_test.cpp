// Where the picture sits in a window (whole scales when they fit, shrunk to
// fit otherwise, centred between black bars) and where a pointer in the
// window lands on it, for ordinary, wide, tall, small, full-screen and
// high-density windows.
#include "platform/backend/window_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrin {
namespace {

TEST(WindowFitTest, PictureBoxForEveryWindowShape) {
  struct Case {
    const char* name;
    int out_w, out_h;
    PictureBox box;
  };
  const std::vector<Case> cases = {
      {"exact size", 450, 800, {0, 0, 450, 800}},
      {"a little larger: 1x with bars", 600, 900, {75, 50, 450, 800}},
      {"twice the size", 900, 1600, {0, 0, 900, 1600}},
      {"landscape full screen 1920x1080: 1x, bars left and right", 1920, 1080, {735, 140, 450, 800}},
      {"landscape 4K: 2x", 3840, 2160, {1470, 280, 900, 1600}},
      {"portrait phone 1080x1920: 2x", 1080, 1920, {90, 160, 900, 1600}},
      {"shorter than the picture: shrunk, bars left and right", 450, 400, {112, 0, 225, 400}},
      {"narrower than the picture: shrunk, bars top and bottom", 225, 800, {0, 200, 225, 400}},
      {"tiny", 10, 10, {2, 0, 5, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitPicture(450, 800, c.out_w, c.out_h), c.box) << c.name;
}

TEST(WindowFitTest, DegenerateSizesGiveAUsableBox) {
  const PictureBox box = FitPicture(450, 800, 0, 0);  // a minimised window
  EXPECT_GT(box.w, 0);
  EXPECT_GT(box.h, 0);
}

TEST(WindowFitTest, PointerMapsToThePictureInEveryCase) {
  struct Case {
    const char* name;
    int window_w, window_h, out_w, out_h;
    Vec2 window_point;
    Vec2 screen;  // game pixels, origin bottom left
  };
  const std::vector<Case> cases = {
      {"top left at 1x", 450, 800, 450, 800, {0, 0}, {0, 800}},
      {"bottom right at 1x", 450, 800, 450, 800, {450, 800}, {450, 0}},
      {"centre at 1x", 450, 800, 450, 800, {225, 400}, {225, 400}},
      {"bars around 1x: picture's corner", 600, 900, 600, 900, {75, 50}, {0, 800}},
      {"bars around 1x: in the left bar", 600, 900, 600, 900, {25, 450}, {-50, 400}},
      {"2x: a point", 900, 1600, 900, 1600, {300, 1000}, {150, 300}},
      {"full screen 1920x1080: picture's centre", 1920, 1080, 1920, 1080, {960, 540}, {225, 400}},
      {"full screen 1920x1080: picture's bottom left", 1920, 1080, 1920, 1080, {735, 940}, {0, 0}},
      {"shrunk: bottom right of the picture", 450, 400, 450, 400, {337, 400}, {450, 0}},
      {"high density: 450x800 points, 900x1600 pixels", 450, 800, 900, 1600, {100, 200}, {100, 600}},
      {"high density, letterboxed: 960x540 points on 1920x1080",
       960,
       540,
       1920,
       1080,
       {480, 270},
       {225, 400}},
  };
  for (const Case& c : cases) {
    const Vec2 got = WindowToScreen(c.window_point, c.window_w, c.window_h, c.out_w, c.out_h, 450, 800);
    EXPECT_NEAR(got.x, c.screen.x, 1.0f) << c.name;
    EXPECT_NEAR(got.y, c.screen.y, 1.0f) << c.name;
  }
}

// A browser's canvas is the whole picture scaled to the page: a point in
// its CSS pixels maps back exactly, fractions included, whatever the scale.
TEST(WindowFitTest, PageCanvasPointMapsBackExactly) {
  struct Case {
    const char* name;
    double x, y, css_w, css_h;
    Vec2 screen;
  };
  const std::vector<Case> cases = {
      {"a phone 390 wide: top left", 0, 0, 390, 693.333, {0, 800}},
      {"a phone 390 wide: centre", 195, 346.6665, 390, 693.333, {225, 400}},
      {"a phone 390 wide: a fractional touch", 100.25, 500.5, 390, 693.333, {115.673, 222.500}},
      {"a desktop at 1.5x: bottom right", 675, 1200, 675, 1200, {450, 0}},
      {"dragged off the left edge", -39, 693.333, 390, 693.333, {-45, 0}},
      {"a canvas not laid out yet", 10, 10, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const Vec2 got = ElementToScreen(c.x, c.y, c.css_w, c.css_h, 450, 800);
    EXPECT_NEAR(got.x, c.screen.x, 0.002f) << c.name;
    EXPECT_NEAR(got.y, c.screen.y, 0.002f) << c.name;
  }
}

}  // namespace
}  // namespace kestrin

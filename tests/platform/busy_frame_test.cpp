// One busy frame drawn pixel for pixel as the stored picture: a scrolled
// tiled sky, two map pictures scaled five times that cover the screen,
// blended, tinted, flipped and half-off-screen sprites, a see-through
// panel and text. Any change to how the renderer scales, clips, tints or
// blends shows up here. The stored frame is
// tests/fixtures/frames/busy_frame.png; when drawing changes on purpose,
// write a new one with KESTRIN_WRITE_FRAMES=1 and look at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/app/platform_components.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/draw/png_writer.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/draw/tiled_background.h"
#include "platform/makers/art_loader.h"
#include "platform/ui/camera.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace kestrin {
namespace {

// Builds a fixed scene from this art, draws it once with the headless backend and compares the
// canvas byte by byte with a stored PNG. DrawBusyFrame makes everything anew on each call and
// places objects by arithmetic on their index, so the same frame comes out every time. The test
// runs twice, with and without the maps, because the maps cover the screen and would hide the sky
// behind them. Each run has its own stored picture, and changing any number in the art or the
// scene means storing both again.
const char* kArt = R"(
picture map 225 2550
ppu 125
base #5c8a3c
noise #3d6b34 30 0.5
river #1f5a7a 20 100 30
picture sky 90 160
ppu 10
base #10304a
dots #ffffff 50
sprite enemy
palette
  a #c0302a
  b #f2b234
frame
  .ab.
  abba
  abba
  .ab.
sprite arrow
ppu 7
palette
  a #40c0f0
  b #204060
frame
  ..a..
  .aaa.
  aabaa
  ..b..
  ..b..
)";

// Draws the scene with or without the maps and returns the frame as RGBA.
std::vector<std::uint8_t> DrawBusyFrame(bool maps, int& width, int& height) {
  Log::SetEcho(false);
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  Content content(registry);
  std::vector<std::string> errors;
  for (auto& s : ArtLoader::Read({{"art/busy.txt", kArt}}, errors)) content.AddSprite(std::move(s));
  EXPECT_TRUE(errors.empty());
  World world;
  world.set_content(&content);
  GameObject* cam = world.CreateObject("Main Camera");
  cam->set_tag("MainCamera");
  cam->set_position({0.0f, 0.0f, -10.0f});
  cam->AddComponent<Camera>();
  auto* sky = world.CreateObject("Sky")->AddComponent<TiledBackground>();
  // Depth orders the layers: the camera is at z -10, the sprites at 0 to 2, the maps at 10 and the
  // sky at 50.
  sky->game_object().set_position({0, 0, 50});
  sky->sprite = content.FindSprite("sky");
  sky->texture_offset = {0.0f, 0.37f};
  if (maps) {
    for (int i = 0; i < 2; ++i) {
      GameObject* map = world.CreateObject("Map");
      // 2550 pixels at 125 a unit are 20.4 units, and 102 once scaled by five. The second map is
      // shifted by only 20.4 up and 0.3 across, so the two overlap over most of their area.
      map->set_position({0.3f * static_cast<float>(i), static_cast<float>(i) * 20.4f - 3.3f, 10});
      map->set_local_scale({5, 5, 1});
      map->AddComponent<SpriteRenderer>()->sprite = content.FindSprite("map");
    }
  }
  for (int i = 0; i < 200; ++i) {
    GameObject* e = world.CreateObject("Enemy");
    // Eleven to a row, 200 sprites fill rows 0 to 18: x runs from -5.1 to 4.2 and y from -8.3 to
    // 8.08.
    e->set_position({static_cast<float>(i % 11) * 0.93f - 5.1f, static_cast<float>(i / 11) * 0.91f - 8.3f,
                     static_cast<float>(i % 3)});
    const float scale = 0.6f + 0.35f * static_cast<float>(i % 7);
    // A negative x scale mirrors the sprite. The remainder 1 falls on odd numbers, so it is the
    // enemies that are mirrored.
    e->set_local_scale({i % 4 == 1 ? -scale : scale, scale, 1});
    auto* r = e->AddComponent<SpriteRenderer>();
    r->sprite = content.FindSprite(i % 2 ? "enemy" : "arrow");
    r->flip_y = i % 5 == 0;
    // Every third sprite is opaque and the others blend at 0.8. The cycles of 2 to 7 used in this
    // loop run out of step, so tints, flips, scales and sorting orders meet in many combinations.
    r->color = {1.0f - 0.1f * static_cast<float>(i % 4), 1.0f, 0.7f + 0.1f * static_cast<float>(i % 3),
                i % 3 == 0 ? 1.0f : 0.8f};
    r->sorting_order = i % 6;
  }
  GameObject* panel = world.CreateObject("Panel");
  panel->AddComponent<UiRect>()->size = {300, 120};
  panel->AddComponent<UiImage>()->color = {0.1f, 0.1f, 0.2f, 0.6f};
  for (int i = 0; i < 5; ++i) {
    GameObject* l = world.CreateObject("Label");
    // The labels step from (-30, -60) to (30, 100), and the even ones are see-through.
    l->AddComponent<UiRect>()->anchored_position = {-30.0f + 15.0f * static_cast<float>(i),
                                                    static_cast<float>(i) * 40.0f - 60.0f};
    auto* label = l->AddComponent<TextLabel>();
    label->text = "SCORE 0012345";
    label->color = {1.0f, 0.9f, 0.3f, i % 2 ? 1.0f : 0.7f};
  }
  // The stored picture shows the world after one frame, so this step has to come before the
  // drawing.
  world.Frame();
  HeadlessBackend backend;
  backend.Draw(world);
  width = backend.canvas().width();
  height = backend.canvas().height();
  return backend.canvas().Rgba();
}

class BusyFrameTest : public ::testing::TestWithParam<bool> {};

TEST_P(BusyFrameTest, IsThePictureStoredForIt) {
  int w = 0;
  int h = 0;
  const std::vector<std::uint8_t> rgba = DrawBusyFrame(GetParam(), w, h);
  const std::string path = std::string(KESTRIN_SOURCE_DIR) + "/tests/fixtures/frames/busy_frame" +
                           (GetParam() ? "" : "_without_maps") + ".png";
  std::string error;
  // Being set is enough, whatever the value. The run then reads back the file it has just written,
  // so it compares the frame with itself.
  if (std::getenv("KESTRIN_WRITE_FRAMES")) {
    ASSERT_TRUE(PngWriter::Write(path, w, h, rgba, error)) << error;
  }
  int stored_w = 0;
  int stored_h = 0;
  std::vector<std::uint8_t> stored;
  ASSERT_TRUE(PngWriter::Read(path, stored_w, stored_h, stored, error)) << error;
  ASSERT_EQ(stored_w, w);
  ASSERT_EQ(stored_h, h);
  // The loop indexes both buffers by the length of the new one, so unequal sizes must end the test
  // here.
  ASSERT_EQ(stored.size(), rgba.size());
  std::size_t differ = 0;
  std::size_t first = rgba.size();
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    if (std::equal(rgba.begin() + static_cast<std::ptrdiff_t>(i),
                   rgba.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                   stored.begin() + static_cast<std::ptrdiff_t>(i))) {
      continue;
    }
    // `first` is a pixel number, four bytes each, and is kept only for the first difference.
    if (differ++ == 0) first = i / 4;
  }
  // In a picture 10 wide, pixel 23 would be reported as x 3, y 2.
  EXPECT_EQ(differ, 0u) << "first at x " << first % static_cast<std::size_t>(w) << ", y "
                        << first / static_cast<std::size_t>(w);
}

INSTANTIATE_TEST_SUITE_P(Maps, BusyFrameTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithMaps" : "WithoutMaps"; });

}  // namespace
}  // namespace kestrin

// Drawing: what is drawn over what (z, then sorting order), and where a
// sprite, a text label and a scrolled background land in the picture that
// --screenshot writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/makers/art_loader.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/ui/camera.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/draw/png_writer.h"
#include "platform/draw/renderer.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/draw/tiled_background.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

constexpr std::uint32_t kSky = 0x10142aff;
constexpr std::uint32_t kRed = 0xc0302aff;
constexpr std::uint32_t kBlue = 0x3c78d8ff;
constexpr std::uint32_t kWhite = 0xffffffff;

// 2 x 2 art pixels at 1 pixel per unit: a 100 x 100 screen-pixel square.
const char* kArt = R"(
sprite red
ppu 1
palette
  r #c0302a
frame
  rr
  rr

sprite blue
ppu 1
palette
  b #3c78d8
frame
  bb
  bb

# Top half red, bottom half blue: shows which way a texture offset moves.
sprite halves
ppu 1
palette
  r #c0302a
  b #3c78d8
frame
  r
  b
)";

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : content(registry) {
    Log::SetEcho(false);
    RegisterPlatformComponents(registry);
    std::vector<std::string> errors;
    for (auto& s : ArtLoader::Read({{"art/test.txt", kArt}}, errors)) content.AddSprite(std::move(s));
    EXPECT_TRUE(errors.empty());
    world.set_content(&content);
    GameObject* cam = world.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->set_position({0.0f, 0.0f, -10.0f});
    cam->AddComponent<Camera>()->background = {0x10 / 255.0f, 0x14 / 255.0f, 0x2a / 255.0f, 1.0f};
  }

  SpriteRenderer* AddSprite(const std::string& name, const std::string& sprite, Vec3 at, int order = 0) {
    GameObject* o = world.CreateObject(name);
    o->set_position(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = content.FindSprite(sprite);
    r->sorting_order = order;
    return r;
  }

  std::uint32_t Pixel(int x, int y) const { return backend.canvas().PixelAt(x, y); }

  ComponentRegistry registry;
  Content content;
  World world;
  HeadlessBackend backend;
};

TEST_F(RendererTest, BackToFrontByZThenSortingOrderThenCreation) {
  AddSprite("near", "red", {0, 0, -1});
  AddSprite("far_high_order", "red", {0, 0, 5}, 10);
  AddSprite("middle_order_2", "red", {0, 0, 0}, 2);
  AddSprite("middle_order_1_first", "red", {0, 0, 0}, 1);
  AddSprite("middle_order_1_second", "red", {0, 0, 0}, 1);
  AddSprite("hidden", "red", {0, 0, 3})->set_enabled(false);
  AddSprite("inactive", "red", {0, 0, 3})->game_object().SetActive(false);

  std::vector<std::string> order;
  for (const Component* c : Renderer::WorldDrawOrder(world)) order.push_back(c->game_object().name());
  EXPECT_EQ(order, (std::vector<std::string>{"far_high_order", "middle_order_1_first",
                                             "middle_order_1_second", "middle_order_2", "near"}));
}

TEST_F(RendererTest, TheNearerSpriteCoversTheFartherInThePicture) {
  // Created first but nearer: it must still end up on top.
  AddSprite("near_red", "red", {0, 0, -1});
  AddSprite("far_blue", "blue", {0.5f, 0, 1});
  // Same z: the higher sorting order is drawn later, on top.
  AddSprite("low", "red", {0, 4, 0}, 5);
  AddSprite("high", "blue", {0, 4, 0}, 6);
  backend.Draw(world);

  // Camera at the origin, 50 px a unit: the red square spans x 175..274,
  // y 350..449; the blue one is shifted 25 px right.
  EXPECT_EQ(Pixel(225, 400), kRed);
  EXPECT_EQ(Pixel(290, 400), kBlue);  // blue sticks out to the right
  EXPECT_EQ(Pixel(174, 400), kSky);
  EXPECT_EQ(Pixel(175, 350), kRed);
  EXPECT_EQ(Pixel(225, 200), kBlue);  // y 4 is 200 px above the centre
}

TEST_F(RendererTest, ScreenshotShowsSpriteAndTextLabelWhereTheyStand) {
  SpriteRenderer* r = AddSprite("Box", "red", {-2, 2, 0});
  r->game_object().set_local_scale({0.5f, 0.5f, 1.0f});  // 50 x 50 px
  r->flip_x = true;                                      // symmetric picture: flipping must not move it

  // The label comes from content, as a scene would place it.
  std::vector<std::string> errors;
  ASSERT_TRUE(content.AddTemplateJson(R"({
      "name": "Label",
      "components": {
        "UiRect": {"anchored_position": [0, -200], "size": [200, 40]},
        "TextLabel": {"text": "H", "size": 4, "color": "#ffffff"}
      }})",
                                      "templates/label.json", errors))
      << errors.front();
  ASSERT_NE(content.Instantiate(world, "Label", {0, 0, 0}), nullptr);

  world.Frame();
  backend.Draw(world);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kestrin_shot_" + std::to_string(::getpid()) + ".png"))
          .string();
  ASSERT_TRUE(backend.Screenshot(world, path));
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> rgba;
  std::string error;
  ASSERT_TRUE(PngWriter::Read(path, w, h, rgba, error)) << error;
  std::filesystem::remove(path);
  ASSERT_EQ(w, 450);
  ASSERT_EQ(h, 800);
  auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
    return (std::uint32_t{rgba[i]} << 24) | (std::uint32_t{rgba[i + 1]} << 16) |
           (std::uint32_t{rgba[i + 2]} << 8) | rgba[i + 3];
  };

  // The sprite: centred on (-2, 2) -> screen (125, 300), 50 px square.
  EXPECT_EQ(at(125, 300), kRed);
  EXPECT_EQ(at(100, 275), kRed);
  EXPECT_EQ(at(149, 324), kRed);
  EXPECT_EQ(at(99, 300), kSky);
  EXPECT_EQ(at(150, 300), kSky);

  // The label: an "H" 20 x 28 px centred on (225, 600 from the top: 200 px below the centre). Its
  // left stroke is ink on every row, its middle is ink on row 3 only.
  EXPECT_EQ(at(215, 587), kWhite);
  EXPECT_EQ(at(215, 612), kWhite);
  EXPECT_EQ(at(220, 587), kSky);
  EXPECT_EQ(at(220, 599), kWhite);
  EXPECT_EQ(at(232, 590), kWhite);
  EXPECT_EQ(at(214, 599), kSky);
  EXPECT_EQ(at(225, 615), kSky);  // below the glyph

  // The PNG holds what the canvas holds.
  EXPECT_EQ(at(125, 300), Pixel(125, 300));
  EXPECT_EQ(at(215, 587), Pixel(215, 587));
}

TEST_F(RendererTest, TextureOffsetSlidesTheRepeatingPictureDown) {
  GameObject* bg = world.CreateObject("Background");
  bg->set_position({0, 0, 20});
  auto* t = bg->AddComponent<TiledBackground>();
  t->sprite = content.FindSprite("halves");
  // Covers the view: top half red, bottom half blue.
  backend.Draw(world);
  EXPECT_EQ(Pixel(10, 100), kRed);
  EXPECT_EQ(Pixel(10, 700), kBlue);

  // A quarter repeat down: the blue bottom now wraps in at the top, and the
  // red half sits from 200 to 600.
  t->texture_offset = {0.0f, 1000.25f};  // only the fraction counts
  backend.Draw(world);
  EXPECT_EQ(Pixel(10, 100), kBlue);
  EXPECT_EQ(Pixel(10, 300), kRed);
  EXPECT_EQ(Pixel(10, 590), kRed);
  EXPECT_EQ(Pixel(10, 700), kBlue);

  t->set_enabled(false);
  backend.Draw(world);
  EXPECT_EQ(Pixel(10, 100), kSky);
}

}  // namespace
}  // namespace kestrin

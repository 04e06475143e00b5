// The map moves half a pixel a frame. Drawn, it must step the same way every
// frame (one pixel every other frame, never two), and each of its art pixels must keep its size, far down the
// level too, where float positions carry noise.
#include <gtest/gtest.h>

#include "platform/app/platform_components.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/makers/art_loader.h"
#include "platform/ui/camera.h"

namespace kestrin {
namespace {

// Stripes of alternating colour, one art pixel (five screen pixels) each.
const char* kStripesArt = R"(
picture stripes 90 1020
ppu 50
base #000000
stripes #ffffff 2 1
)";

TEST(MapScrollTest, HalfAPixelAFrameStepsEvenlyAndKeepsEveryArtPixelWhole) {
  Log::SetEcho(false);
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  Content content(registry);
  std::vector<std::string> errors;
  for (auto& s : ArtLoader::Read({{"art/stripes.txt", kStripesArt}}, errors)) content.AddSprite(std::move(s));
  ASSERT_TRUE(errors.empty()) << errors.front();
  World world;
  world.set_content(&content);
  GameObject* cam = world.CreateObject("Main Camera");
  cam->set_tag("MainCamera");
  cam->set_position({0.0f, 0.0f, -10.0f});
  cam->AddComponent<Camera>();
  // Far down the level, as after some minutes of play.
  GameObject* scroller = world.CreateObject("Scroller");
  scroller->set_position({0.0f, -2000.0f, 0.0f});
  GameObject* map = world.CreateObject("Map");
  map->set_local_scale({5, 5, 1});
  map->set_position({0.0f, 40.0f, 10.0f});
  map->SetParent(scroller);
  map->AddComponent<SpriteRenderer>()->sprite = content.FindSprite("stripes");
  HeadlessBackend backend;
  std::vector<int> edges;  // the first stripe edge below the top, per frame
  for (int frame = 0; frame < 1200; ++frame) {
    scroller->set_position(scroller->position() + Vec3(0.0f, -0.01f, 0.0f));
    backend.Draw(world);
    const std::vector<std::uint8_t> rgba = backend.canvas().Rgba();
    const int w = backend.canvas().width();
    auto at = [&](int y) { return rgba[(static_cast<std::size_t>(y) * w + 200) * 4]; };
    int first = -1;
    std::vector<int> runs;
    int run = 1;
    for (int y = 1; y < backend.canvas().height(); ++y) {
      if (at(y) == at(y - 1)) {
        ++run;
        continue;
      }
      if (first < 0) first = y;
      runs.push_back(run);
      run = 1;
    }
    ASSERT_GE(first, 0);
    for (std::size_t i = 1; i < runs.size(); ++i)
      ASSERT_EQ(runs[i], 5) << "frame " << frame << ", stripe " << i;
    edges.push_back(first % 5);
  }
  // Far down, the float step is a hair off 0.01, so the true position slips
  // a half pixel against the pattern every few hundred frames: that one
  // repeat is the map's real position, not judder.
  std::size_t last_repeat = 0;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    const int step = (edges[i] - edges[i - 1] + 5) % 5;
    ASSERT_LE(step, 1) << "frame " << i;
    if (i < 2) continue;
    const int before = (edges[i - 1] - edges[i - 2] + 5) % 5;
    if (step != before) continue;
    ASSERT_TRUE(last_repeat == 0 || i - last_repeat > 300) << "frames " << last_repeat << " and " << i;
    last_repeat = i;
  }
}

}  // namespace
}  // namespace kestrin

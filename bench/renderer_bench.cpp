// Drawing one frame into the software canvas: two map pictures at scale 5
// covering the screen, a tiled background, 200 small blended sprites and
// five text labels (a busy moment of play), with and without the maps.
#include <benchmark/benchmark.h>

#include "platform/makers/art_loader.h"
#include "platform/ui/camera.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/draw/software_canvas.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/draw/tiled_background.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// The picture and sprite names here are the keys that BM_DrawFrame passes to FindSprite, so rename
// them in both places.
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
)";

// The scene is built once, outside the timed loop, and World::Frame is never called, so the figure
// holds drawing alone and no component updates.
void BM_DrawFrame(benchmark::State& state) {
  Log::SetEcho(false);
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  // Declared before the world, which is given its address, so that it is destroyed after the
  // world.
  Content content(registry);
  std::vector<std::string> errors;
  for (auto& s : ArtLoader::Read({{"art/bench.txt", kArt}}, errors)) content.AddSprite(std::move(s));
  World world;
  world.set_content(&content);
  GameObject* cam = world.CreateObject("Main Camera");
  cam->set_tag("MainCamera");
  cam->AddComponent<Camera>();
  auto* sky = world.CreateObject("Sky")->AddComponent<TiledBackground>();
  sky->game_object().set_position({0, 0, 50});
  sky->sprite = content.FindSprite("sky");
  if (state.range(0) != 0) {
    for (int i = 0; i < 2; ++i) {
      GameObject* map = world.CreateObject("Map");
      // 20.4 is the map's 2550 rows over its ppu of 125, its height at scale 1; at scale 5 each is
      // 102 high, so the two overlap.
      map->set_position({0, static_cast<float>(i) * 20.4f, 10});
      map->set_local_scale({5, 5, 1});
      map->AddComponent<SpriteRenderer>()->sprite = content.FindSprite("map");
    }
  }
  for (int i = 0; i < 200; ++i) {
    GameObject* e = world.CreateObject("Enemy");
    // Rows of nine, filled by integer division: i = 199 gives column 1 and row 22, so x = -3 and y
    // = 7.4.
    e->set_position({static_cast<float>(i % 9) - 4.0f, static_cast<float>(i / 9) * 0.7f - 8.0f, 0});
    auto* r = e->AddComponent<SpriteRenderer>();
    r->sprite = content.FindSprite("enemy");
    // An alpha below 1 makes these sprites need blending.
    r->color.a = 0.8f;
  }
  for (int i = 0; i < 5; ++i) {
    GameObject* l = world.CreateObject("Label");
    l->AddComponent<UiRect>()->anchored_position = {0, static_cast<float>(i) * 40.0f};
    l->AddComponent<TextLabel>()->text = "SCORE 0012345";
  }
  SoftwareCanvas canvas;
  for (auto _ : state) {
    // Shifts the background a little each pass, so that successive frames are not identical.
    sky->texture_offset.y += 0.01f;
    canvas.Draw(world);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
// Argument 1 draws with the two maps, 0 without; the difference is their cost.
BENCHMARK(BM_DrawFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrin

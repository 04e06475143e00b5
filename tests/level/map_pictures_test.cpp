// The sixteen map pictures of the shipped level: each spans its area, each
// is a place of its own, each is painted the same way every time, and every
// object the level places on the ground stands on land in the picture that
// is under it when it appears.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bombable_object.h"
#include "combat/object_identifier.h"
#include "enemies/hullock_ai.h"
#include "level/map_scroller.h"
#include "level/map_scroller_controller.h"
#include "platform/core/world.h"
#include "platform/draw/renderer.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/makers/art_loader.h"
#include "platform/physics/physics.h"
#include "spawning/dynamic_spawner.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

std::vector<ArtLoader::Source> ShippedArt() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(test_support::SourceContent() + "/art")) {
    if (e.path().extension() == ".txt") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<ArtLoader::Source> sources;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    sources.push_back({f.string(), text.str()});
  }
  return sources;
}

// The colours no ground object may stand on, as the palette defines them.
std::map<std::uint32_t, std::string> NotLand() {
  const std::vector<std::string> names{"deep", "sea", "shallow", "foam", "lava", "lava_glow"};
  std::string probe = "sprite probe\npalette\n";
  std::string row;
  for (std::size_t i = 0; i < names.size(); ++i) {
    probe += "  " + std::string(1, static_cast<char>('a' + i)) + " " + names[i] + "\n";
    row += static_cast<char>('a' + i);
  }
  probe += "frame\n  " + row + "\n";
  std::vector<ArtLoader::Source> sources = ShippedArt();
  sources.push_back({"probe.txt", probe});
  std::vector<std::string> errors;
  std::map<std::uint32_t, std::string> out;
  for (const Sprite& s : ArtLoader::Read(sources, errors)) {
    if (s.name != "probe") continue;
    for (std::size_t i = 0; i < names.size(); ++i) out[s.pixels()[i]] = names[i];
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(out.size(), names.size());
  return out;
}

class MapPicturesTest : public ::testing::Test {
 protected:
  MapPicturesTest() {
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_maps");
  }
  ~MapPicturesTest() override { fs::remove_all(scratch); }

  test_support::ShippedContent shipped;
  fs::path scratch;
};

TEST_F(MapPicturesTest, EachAreaHasAPictureOfItsOwnSpanningItsStretch) {
  std::unique_ptr<World> world = test_support::StartGameScene(shipped.content, scratch / "save.json");
  MapScroller* scroller = world->FindObjectOfType<MapScroller>();
  ASSERT_NE(scroller, nullptr);
  ASSERT_EQ(scroller->map_sprites.size(), 17u);

  std::vector<std::string> errors;
  std::map<std::string, Sprite> again;
  for (Sprite& s : ArtLoader::Read(ShippedArt(), errors)) again[s.name] = std::move(s);
  ASSERT_EQ(errors, std::vector<std::string>{});

  for (int area = 1; area <= 16; ++area) {
    const Sprite* map = scroller->map_sprites[area];
    ASSERT_NE(map, nullptr) << "area " << area;
    SCOPED_TRACE(map->name);
    // At the scroller's scale it covers the view's width and the 102 units
    // between two set-ups.
    const Vec2 size = map->WorldSize();
    EXPECT_NEAR(size.x * scroller->sprite_scaling_factor, 9.0f, 1e-3f);
    EXPECT_NEAR(size.y * scroller->sprite_scaling_factor, 102.0f, 1e-3f);
    // Fully opaque, so nothing of the camera's background shows through.
    for (std::uint32_t p : map->pixels()) ASSERT_EQ(p & 0xFFu, 0xFFu);
    // Painted again from the same text, it is the same picture.
    EXPECT_EQ(map->pixels(), again.at(map->name).pixels());
  }
  // No two areas look alike: at most a third of their pixels agree (the
  // highways at their ends, a shared ground colour here and there).
  for (int a = 1; a <= 16; ++a) {
    for (int b = a + 1; b <= 16; ++b) {
      const auto& pa = scroller->map_sprites[a]->pixels();
      const auto& pb = scroller->map_sprites[b]->pixels();
      ASSERT_EQ(pa.size(), pb.size());
      std::size_t same = 0;
      for (std::size_t i = 0; i < pa.size(); ++i) same += pa[i] == pb[i];
      EXPECT_LT(static_cast<double>(same) / pa.size(), 1.0 / 3.0) << "map" << a << " and map" << b;
    }
  }
}

// A placed object that stays on the ground: a ground target carried along
// with the map, or a ground vehicle that drives over it.
bool StandsOnTheGround(const GameObject& o) {
  if (!o.GetComponent<BombableObject>()) return false;
  const auto* carried = o.GetComponent<MapScrollerController>();
  return (carried && carried->scrollSpeed < 0.0f) || o.GetComponent<HullockAI>();
}

// Where a world point falls in a map renderer's picture, as a pixel.
struct PicturePixel {
  const Sprite* sprite = nullptr;
  int x = 0, y = 0;  // from the top left
};

std::optional<PicturePixel> PixelUnder(const SpriteRenderer& r, Vec2 p) {
  const Sprite* s = r.sprite;
  if (!s || !r.enabled()) return std::nullopt;
  const Vec3 at = r.game_object().position();
  const Vec3 scale = r.game_object().lossy_scale();
  const float u = (p.x - at.x) / scale.x * s->pixels_per_unit + s->pivot.x * s->width;
  const float v = (p.y - at.y) / scale.y * s->pixels_per_unit + s->pivot.y * s->height;
  const int x = static_cast<int>(std::floor(u));
  const int y = s->height - 1 - static_cast<int>(std::floor(v));
  if (x < 0 || y < 0 || x >= s->width || y >= s->height) return std::nullopt;
  return PicturePixel{s, x, y};
}

TEST_F(MapPicturesTest, EveryGroundPlacementOfTheLevelStandsOnLand) {
  const std::map<std::uint32_t, std::string> not_land = NotLand();
  std::unique_ptr<World> world = test_support::StartGameScene(shipped.content, scratch / "save.json");
  MapScroller* scroller = world->FindObjectOfType<MapScroller>();
  ASSERT_NE(scroller, nullptr);
  // Only the pinpoint placements matter here: the timed spawners go, and
  // the map runs five times its normal speed (an object still appears in
  // the frame the map reaches its entry, less than half a pixel late).
  for (DynamicSpawner* s : world->FindObjectsOfType<DynamicSpawner>()) {
    if (s->spawner_type != DynamicSpawner::SpawnerType::pinpoint) world->Destroy(&s->game_object());
  }
  scroller->scroll_speed = 0.05f;

  std::set<std::uint64_t> seen;
  int checked = 0;
  const float first_pass = 80.0f + 102.0f * 15.0f;
  while (-scroller->position().y < first_pass - 1.0f) {
    world->Frame(1.0f / 60.0f);
    const float distance = -scroller->position().y;
    // The map renderers, topmost first.
    std::vector<const SpriteRenderer*> maps;
    for (const Component* c : Renderer::WorldDrawOrder(*world)) {
      const auto* r = dynamic_cast<const SpriteRenderer*>(c);
      if (r && r->game_object().parent() == &scroller->game_object()) maps.insert(maps.begin(), r);
    }
    for (ObjectIdentifier* id : world->FindObjectsOfType<ObjectIdentifier>()) {
      GameObject& o = id->game_object();
      if (o.parent() || !seen.insert(o.id()).second || !StandsOnTheGround(o)) continue;
      ++checked;
      // Its footprint: the trigger area, or the point it stands on. An
      // object placed at a random x may stand anywhere across the view.
      const Vec3 p = o.position();
      Vec2 half{0.0f, 0.0f};
      Vec2 centre{p.x, p.y};
      if (const auto* box = o.GetComponent<BoxArea>()) {
        half = box->ScaledHalfSize();
        centre = centre + box->offset;
      }
      bool random_x = false;
      std::string entry;
      if (scroller->area_data_pinpoint_spawner) {
        for (const auto& [key, kinds] : *scroller->area_data_pinpoint_spawner) {
          if (std::abs(key.y - distance) > 0.5f || kinds->empty() || kinds->front() != id->enemy_type)
            continue;
          random_x = kinds->size() > 1 && (*kinds)[1] == SpawnStruct::randomize_x;
          std::ostringstream e;
          e << key.x << "," << key.y << ": " << EnemyTypeName(id->enemy_type);
          entry = e.str();
        }
      }
      const float left = random_x ? -DynamicSpawner::kRandomizeXRange - half.x : centre.x - half.x;
      const float right = random_x ? DynamicSpawner::kRandomizeXRange + half.x : centre.x + half.x;
      // The first spot of the footprint that is not land, in the topmost
      // picture there.
      auto first_fault = [&]() -> std::string {
        for (float y = centre.y - half.y; y <= centre.y + half.y + 1e-4f; y += 0.1f) {
          for (float x = left; x <= right + 1e-4f; x += 0.1f) {
            for (const SpriteRenderer* r : maps) {
              const auto pixel = PixelUnder(*r, {x, y});
              if (!pixel) continue;
              const auto wet =
                  not_land.find(pixel->sprite->pixels()[pixel->y * pixel->sprite->width + pixel->x]);
              if (wet == not_land.end()) break;
              std::ostringstream fault;
              fault << "at (" << x << ", " << y << ") on " << wet->second << " in " << pixel->sprite->name
                    << " at pixel (" << pixel->x << ", " << pixel->y << ")";
              return fault.str();
            }
          }
        }
        return "";
      };
      const std::string fault = first_fault();
      EXPECT_EQ(fault, "") << "content/levels/pinpoint.txt, area " << scroller->current_area << " '" << entry
                           << "': " << o.name() << " does not stand on land";
    }
  }
  EXPECT_EQ(scroller->current_area, 16);
  EXPECT_GT(checked, 10) << "the level places ground targets in many areas";
}

}  // namespace
}  // namespace kestrin

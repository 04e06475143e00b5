// Frame cost as the scene grows, and the cost of objects coming and going.
//
// The mix is the game scene's, from a dump of a scripted run: about 70
// objects, most of them enemies and targets with a sprite, a box area and
// the behaviours that every enemy carries (one that looks up the menu, the
// players and the camera when it starts and checks them every frame; one
// that finds the aggression tracker; one that scrolls with the map; one that
// takes hits), plus the scene's singletons and a player craft.
// The areas meet as in the game: the layers and the pairs of layers that
// never touch come from content/physics.json (run from the checkout), and
// the enemies are air ("Enemy") and ground ("Ground") targets by turns.
//   BM_GameMix/k      one frame at k times that load (k = 1, 2, 5, 10, 20, 40)
//   BM_TopUp/N/c      one frame of a scene with N plain objects alive in
//                     which c enemies of the mix are created and c destroyed
//                     (c = 0 gives the frame alone, for the difference)
#include <benchmark/benchmark.h>

#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/physics/internal/physics_step.h"

namespace kestrin {
namespace {

class Menu : public Component {};
class Aggression : public Component {
 public:
  int level = 0;
};
class Scroller : public Component {
 public:
  float speed = 0.01f;
};

// Like the enemies' AI helper: partners found at start, checked each frame.
class Brain : public Component {
 public:
  Menu* menu = nullptr;
  std::vector<Ref<GameObject>> players;
  GameObject* camera = nullptr;
  int seen = 0;

 protected:
  void Start() override {
    menu = world().FindObjectOfType<Menu>();
    for (GameObject* p : world().FindGameObjectsWithTag("Player")) players.emplace_back(p);
    camera = world().FindWithTag("MainCamera");
  }
  void Update() override {
    for (const auto& p : players) {
      if (GameObject* o = p.get()) seen += o->position().y > position().y ? 1 : 0;
    }
  }
};

class Scorer : public Component {
 protected:
  void Start() override { agc = world().FindObjectOfType<Aggression>(); }

 public:
  Aggression* agc = nullptr;
};

class ScrollWithMap : public Component {
 protected:
  void Start() override { scroller = world().FindObjectOfType<Scroller>(); }
  void Update() override {
    if (!scroller) return;
    Vec3 p = position();
    p.y -= scroller->speed;
    if (p.y < -9.0f) p.y += 18.0f;
    set_position(p);
  }
  Scroller* scroller = nullptr;
};

class Gunnable : public Component {
 public:
  int hits = 0;

 protected:
  void OnContactBegin(TriggerArea&) override { ++hits; }
};

// The game's layer matrix, read from content/physics.json once.
struct GameLayers {
  std::map<std::string, int> index;
  std::vector<std::pair<int, int>> ignored;
  bool ok = false;
};

const GameLayers& TheGameLayers() {
  static const GameLayers layers = [] {
    GameLayers g;
    std::ifstream in("content/physics.json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("layers") || !j.contains("ignore")) return g;
    for (std::size_t i = 0; i < j["layers"].size(); ++i)
      g.index[j["layers"][i].get<std::string>()] = static_cast<int>(i);
    for (const auto& pair : j["ignore"]) {
      g.ignored.emplace_back(g.index.at(pair[0].get<std::string>()), g.index.at(pair[1].get<std::string>()));
    }
    g.ok = g.index.count("Player") && g.index.count("Enemy") && g.index.count("Ground");
    return g;
  }();
  return layers;
}

// False (and the benchmark skipped) when not run from the checkout.
bool UseGameLayers(World& world, benchmark::State& state) {
  const GameLayers& g = TheGameLayers();
  if (!g.ok) {
    state.SkipWithError("run from the checkout: no content/physics.json here");
    return false;
  }
  for (auto [a, b] : g.ignored) Physics::Of(world).SetLayerCollision(a, b, false);
  return true;
}

void AddSingletons(World& world) {
  GameObject* cam = world.CreateObject("Main Camera");
  cam->set_tag("MainCamera");
  world.CreateObject("Menu")->AddComponent<Menu>();
  world.CreateObject("Aggression")->AddComponent<Aggression>();
  world.CreateObject("Scroller")->AddComponent<Scroller>();
  GameObject* player = world.CreateObject("Player1");
  player->set_tag("Player");
  player->set_layer(TheGameLayers().index.at("Player"));
  player->AddComponent<BoxArea>();
  player->AddComponent<SpriteRenderer>();
}

GameObject* AddEnemy(World& world, int i) {
  world.BeginConstruction();
  GameObject* o = world.CreateObject("Enemy");
  o->set_position({static_cast<float>(i % 9) - 4.0f, static_cast<float>((i * 7) % 16) - 8.0f, 0});
  o->set_layer(TheGameLayers().index.at(i % 2 ? "Ground" : "Enemy"));
  o->AddComponent<SpriteRenderer>();
  o->AddComponent<BoxArea>()->size = {0.6f, 0.6f};
  o->AddComponent<Brain>();
  o->AddComponent<Scorer>();
  o->AddComponent<ScrollWithMap>();
  o->AddComponent<Gunnable>();
  world.FinishConstruction({o});
  return o;
}

void BM_GameMix(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  if (!UseGameLayers(world, state)) return;
  AddSingletons(world);
  const int enemies = 65 * static_cast<int>(state.range(0));
  for (int i = 0; i < enemies; ++i) AddEnemy(world, i);
  for (int i = 0; i < 10; ++i) world.Frame();
  for (auto _ : state) world.Frame();
  state.counters["objects"] = static_cast<double>(world.objects().size());
  state.counters["pairs"] = static_cast<double>(Physics::Of(world).contact_count());
}
BENCHMARK(BM_GameMix)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// Creates `count` enemies and destroys the `count` oldest of them each frame.
class Churn : public Component {
 public:
  int count = 0;
  std::deque<GameObject*> made;
  int next = 0;

 protected:
  void Update() override {
    for (int i = 0; i < count; ++i) made.push_back(AddEnemy(world(), next++));
    while (static_cast<int>(made.size()) > 2 * count) {
      world().Destroy(made.front());
      made.pop_front();
    }
  }
};

void BM_TopUp(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  if (!UseGameLayers(world, state)) return;
  AddSingletons(world);
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* o = world.CreateObject("Scenery");
    o->AddComponent<SpriteRenderer>();
  }
  world.CreateObject("Churn")->AddComponent<Churn>()->count = static_cast<int>(state.range(1));
  for (int i = 0; i < 10; ++i) world.Frame();
  for (auto _ : state) world.Frame();
  state.counters["objects"] = static_cast<double>(world.objects().size());
}
BENCHMARK(BM_TopUp)
    ->Args({100, 0})
    ->Args({100, 100})
    ->Args({10000, 0})
    ->Args({10000, 100})
    ->Args({100000, 0})
    ->Args({100000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrin

// One logic frame of a scene of 300 objects, each with a few components
// that do the kind of work the game's behaviours do (move, count timers,
// look up a partner), plus their trigger areas.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

class Drift : public Component {
 public:
  float speed = 0.01f;

 protected:
  void Update() override {
    Vec3 p = position();
    p.y -= speed;
    if (p.y < -9.0f) p.y = 9.0f;
    set_position(p);
  }
};

class Timer : public Component {
 public:
  float elapsed = 0.0f;
  int fired = 0;

 protected:
  void Update() override {
    elapsed += world().delta_time();
    if (elapsed > 0.3f) {
      elapsed = 0.0f;
      ++fired;
    }
  }
};

class Seeker : public Component {
 protected:
  void Update() override {
    // The game's components ask for a partner by tag now and then.
    if (world().frame_count() % 30 == id_hash_ % 30) target_ = world().FindWithTag("Player");
  }

 public:
  unsigned id_hash_ = 0;
  GameObject* target_ = nullptr;
};

void BM_SceneFrame(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  world.CreateObject("player")->set_tag("Player");
  for (int i = 0; i < 300; ++i) {
    GameObject* o = world.CreateObject("enemy");
    o->set_position({static_cast<float>(i % 9) - 4.0f, static_cast<float>(i % 16) - 8.0f, 0});
    o->AddComponent<Drift>();
    o->AddComponent<Timer>();
    o->AddComponent<Seeker>()->id_hash_ = static_cast<unsigned>(i);
    o->AddComponent<SpriteRenderer>();
    o->AddComponent<CircleArea>()->radius = 0.3f;
  }
  for (auto _ : state) world.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrin

// Trigger physics step with a realistic mix: mostly small moving shots, a
// few dozen craft-sized areas and a handful of large bursts and shredders.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/physics/internal/physics_step.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

class Mover : public Component {
 public:
  Vec2 step;

 protected:
  void FixedUpdate() override {
    Vec3 p = position();
    p.x += step.x;
    p.y += step.y;
    if (p.y > 9.0f) p.y -= 18.0f;
    if (p.y < -9.0f) p.y += 18.0f;
    set_position(p);
  }
};

void Populate(World& world, int count) {
  SeededRandom r(3);
  for (int i = 0; i < count; ++i) {
    GameObject* o = world.CreateObject("area");
    o->set_position({r.Range(-4.5f, 4.5f), r.Range(-8.0f, 8.0f), 0});
    const int kind = i % 100;
    if (kind < 70) {  // shots
      o->AddComponent<BoxArea>()->size = {0.12f, 0.3f};
      o->AddComponent<Mover>()->step = {0, (i % 2 ? 0.2f : -0.1f)};
    } else if (kind < 98) {  // craft, enemies and ground targets
      o->AddComponent<CircleArea>()->radius = 0.4f;
      o->AddComponent<Mover>()->step = {r.Range(-0.05f, 0.05f), -0.02f};
    } else {  // bursts
      o->AddComponent<CircleArea>()->radius = 1.2f;
    }
    o->set_layer(i % 4);
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  Populate(world, static_cast<int>(state.range(0)));
  for (auto _ : state) world.Frame(0.02f);  // one fixed step: move, pairs, begin/stay/end
  state.counters["contacts"] = static_cast<double>(Physics::Of(world).contact_count());
}
BENCHMARK(BM_PhysicsStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrin

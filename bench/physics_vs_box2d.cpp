// The trigger physics step side by side with Box2D 2.4 on the same areas.
//
// One fixed, seeded layout of the game's mix of shapes over the 9 x 16 view:
// 70 % shots (0.12 x 0.3 boxes), 28 % craft and targets (circles of 0.4) and
// 2 % bursts (circles of 1.2), all moving every step (shots fast, craft
// drifting, bursts still). Three ways of finding the overlapping pairs:
//   kestrin      one fixed step of a World: FixedUpdate moves the objects,
//                then the physics pairs them and reports begin/stay/end
//   box2d_tree   Box2D's dynamic tree: move every proxy, query the tree for
//                every area, exact test of the candidates (b2TestOverlap)
//   box2d_world  a Box2D world of sensor fixtures on dynamic bodies without
//                gravity, moved by their velocities; one world step
// Before timing, the benchmark checks that all three find the same pairs
// (at the start, and kestrin against the tree after some steps) and fails
// the case otherwise.
//
// Box2D pads polygons with a skin of b2_polygonRadius, which would make
// boxes 0.0199 apart touch and round their corners; the boxes given to it
// have no skin, so that they touch where ours do.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/internal/physics_step.h"

namespace kestrin {
namespace {

constexpr float kStep = 0.02f;

struct Shape {
  bool box;
  Vec2 position;
  Vec2 half;      // boxes
  float radius;   // circles
  Vec2 velocity;  // per step
};

std::vector<Shape> Layout(int count) {
  SeededRandom r(3);
  std::vector<Shape> shapes;
  for (int i = 0; i < count; ++i) {
    Shape s{};
    s.position = {r.Range(-4.5f, 4.5f), r.Range(-8.0f, 8.0f)};
    const int kind = i % 100;
    if (kind < 70) {  // shots, up or down
      s.box = true;
      s.half = {0.06f, 0.15f};
      s.velocity = {0.0f, i % 2 ? 0.2f : -0.1f};
    } else if (kind < 98) {  // craft, enemies and targets
      s.radius = 0.4f;
      s.velocity = {r.Range(-0.05f, 0.05f), -0.02f};
    } else {  // bursts
      s.radius = 1.2f;
    }
    shapes.push_back(s);
  }
  return shapes;
}

// The same wrap as the game's shredders would give: out at one end of the
// field, in at the other. Sideways too, so that the crowd stays the same
// however many steps a case runs (drifting craft would otherwise thin it
// out, and the faster side would be timed on fewer pairs).
Vec2 Wrap(Vec2 p) {
  if (p.y > 9.0f) p.y -= 18.0f;
  if (p.y < -9.0f) p.y += 18.0f;
  if (p.x > 4.5f) p.x -= 9.0f;
  if (p.x < -4.5f) p.x += 9.0f;
  return p;
}
Vec2 Advance(Vec2 p, Vec2 v) { return Wrap({p.x + v.x, p.y + v.y}); }

using Pairs = std::set<std::pair<int, int>>;

// --- Kestrin -------------------------------------------------------------------

class Mover : public Component {
 public:
  Vec2 velocity;
  bool moving = true;

 protected:
  void FixedUpdate() override {
    if (!moving) return;
    const Vec3 p = position();
    const Vec2 q = Advance({p.x, p.y}, velocity);
    set_position({q.x, q.y, p.z});
  }
};

// Keeps the set of pairs touching from the begin and end reports.
struct PairBook {
  std::map<const GameObject*, int> index;
  Pairs touching;
};

class Recorder : public Component {
 public:
  PairBook* book = nullptr;

 protected:
  void OnContactBegin(TriggerArea& other) override { Note(other, true); }
  void OnContactEnd(TriggerArea& other) override { Note(other, false); }

 private:
  void Note(TriggerArea& other, bool begin) {
    if (!book) return;
    const int a = book->index.at(&game_object());
    const int b = book->index.at(&other.game_object());
    if (a > b) return;  // each pair once, from its lower side
    if (begin) {
      book->touching.insert({a, b});
    } else {
      book->touching.erase({a, b});
    }
  }
};

struct KestrinScene {
  World world;
  std::vector<Mover*> movers;
  std::vector<Recorder*> recorders;

  explicit KestrinScene(const std::vector<Shape>& shapes) {
    for (const Shape& s : shapes) {
      GameObject* o = world.CreateObject("area");
      o->set_position({s.position.x, s.position.y, 0.0f});
      if (s.box) {
        o->AddComponent<BoxArea>()->size = {s.half.x * 2.0f, s.half.y * 2.0f};
      } else {
        o->AddComponent<CircleArea>()->radius = s.radius;
      }
      auto* m = o->AddComponent<Mover>();
      m->velocity = s.velocity;
      movers.push_back(m);
      recorders.push_back(o->AddComponent<Recorder>());
    }
  }
  void Step() { world.Frame(kStep); }  // one fixed step
};

// --- Box2D's dynamic tree --------------------------------------------------------

struct TreeScene {
  std::vector<Shape> shapes;
  std::vector<b2PolygonShape> polygons;
  std::vector<b2CircleShape> circles;
  std::vector<const b2Shape*> shape_of;
  std::vector<int> proxy;
  b2DynamicTree tree;
  std::vector<std::pair<int, int>> pairs;

  explicit TreeScene(const std::vector<Shape>& layout) : shapes(layout) {
    polygons.resize(shapes.size());
    circles.resize(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const Shape& s = shapes[i];
      if (s.box) {
        polygons[i].SetAsBox(s.half.x, s.half.y);
        polygons[i].m_radius = 0.0f;  // no skin: exactly our box
        shape_of.push_back(&polygons[i]);
      } else {
        circles[i].m_radius = s.radius;
        shape_of.push_back(&circles[i]);
      }
      proxy.push_back(tree.CreateProxy(Bounds(i), reinterpret_cast<void*>(i)));
    }
  }
  b2AABB Bounds(std::size_t i) const {
    const Shape& s = shapes[i];
    const Vec2 h = s.box ? s.half : Vec2{s.radius, s.radius};
    b2AABB box;
    box.lowerBound.Set(s.position.x - h.x, s.position.y - h.y);
    box.upperBound.Set(s.position.x + h.x, s.position.y + h.y);
    return box;
  }
  b2Transform Transform(std::size_t i) const {
    return b2Transform(b2Vec2(shapes[i].position.x, shapes[i].position.y), b2Rot(0.0f));
  }
  void Move() {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const Vec2 before = shapes[i].position;
      shapes[i].position = Advance(before, shapes[i].velocity);
      const Vec2 d = shapes[i].position - before;
      tree.MoveProxy(proxy[i], Bounds(i), b2Vec2(d.x, d.y));
    }
  }
  // Every overlapping pair: one query of the tree per area.
  void FindPairs() {
    pairs.clear();
    struct Query {
      TreeScene* scene;
      std::size_t self;
      b2AABB box;
      b2Transform xf;
      bool QueryCallback(int32 id) {
        const auto other = reinterpret_cast<std::size_t>(scene->tree.GetUserData(id));
        if (other <= self) return true;
        if (!b2TestOverlap(box, scene->Bounds(other))) return true;  // the fat box only
        if (b2TestOverlap(scene->shape_of[self], 0, scene->shape_of[other], 0, xf, scene->Transform(other))) {
          scene->pairs.emplace_back(static_cast<int>(self), static_cast<int>(other));
        }
        return true;
      }
    };
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      Query q{this, i, Bounds(i), Transform(i)};
      tree.Query(&q, q.box);
    }
  }
  void Step() {
    Move();
    FindPairs();
  }
};

// --- A Box2D world of sensors ------------------------------------------------------

struct WorldScene : b2ContactListener {
  std::vector<Shape> shapes;
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<b2Body*> bodies;
  long long begins = 0;
  long long ends = 0;

  explicit WorldScene(const std::vector<Shape>& layout) : shapes(layout) {
    world.SetContactListener(this);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const Shape& s = shapes[i];
      b2BodyDef def;
      def.type = b2_dynamicBody;  // sensor pairs are reported only with a dynamic side
      def.position.Set(s.position.x, s.position.y);
      def.linearVelocity.Set(s.velocity.x / kStep, s.velocity.y / kStep);
      def.userData.pointer = i;
      b2Body* body = world.CreateBody(&def);
      b2FixtureDef fixture;
      fixture.isSensor = true;
      b2PolygonShape polygon;
      b2CircleShape circle;
      if (s.box) {
        polygon.SetAsBox(s.half.x, s.half.y);
        polygon.m_radius = 0.0f;
        fixture.shape = &polygon;
      } else {
        circle.m_radius = s.radius;
        fixture.shape = &circle;
      }
      body->CreateFixture(&fixture);
      bodies.push_back(body);
    }
  }
  void BeginContact(b2Contact*) override { ++begins; }
  void EndContact(b2Contact*) override { ++ends; }
  void Step() {
    world.Step(kStep, 1, 1);
    for (b2Body* body : bodies) {
      const b2Vec2 p = body->GetPosition();
      const Vec2 q = Wrap({p.x, p.y});
      if (q.x != p.x || q.y != p.y) body->SetTransform(b2Vec2(q.x, q.y), 0.0f);
    }
  }
  Pairs Touching() {
    Pairs out;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
      if (!c->IsTouching()) continue;
      int a = static_cast<int>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
      int b = static_cast<int>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
      out.insert({std::min(a, b), std::max(a, b)});
    }
    return out;
  }
};

// --- The check -------------------------------------------------------------------

Pairs AsSet(const std::vector<std::pair<int, int>>& v) { return Pairs(v.begin(), v.end()); }

// How far a pair is from just touching (0 when exactly touching), in world
// units, from the shapes at their positions.
float Margin(const Shape& a, const Shape& b) {
  if (!a.box && !b.box) {
    const Vec2 d = a.position - b.position;
    return std::fabs(std::sqrt(d.x * d.x + d.y * d.y) - (a.radius + b.radius));
  }
  if (a.box && b.box) {
    const float ox = std::fabs(std::fabs(a.position.x - b.position.x) - (a.half.x + b.half.x));
    const float oy = std::fabs(std::fabs(a.position.y - b.position.y) - (a.half.y + b.half.y));
    return std::min(ox, oy);
  }
  const Shape& box = a.box ? a : b;
  const Shape& round = a.box ? b : a;
  const float nx = std::clamp(round.position.x, box.position.x - box.half.x, box.position.x + box.half.x);
  const float ny = std::clamp(round.position.y, box.position.y - box.half.y, box.position.y + box.half.y);
  const float dx = round.position.x - nx;
  const float dy = round.position.y - ny;
  return std::fabs(std::sqrt(dx * dx + dy * dy) - round.radius);
}

// The pairs found by one side only. Box2D calls shapes closer than
// 10 * FLT_EPSILON touching and its distance routine rounds differently,
// so pairs within 1e-5 of touching may go either way; any other difference
// is a fault.
struct Difference {
  int borderline = 0;
  int real = 0;
};
Difference Compare(const Pairs& a, const Pairs& b, const std::vector<Shape>& shapes) {
  Difference d;
  auto count = [&](const Pairs& x, const Pairs& y) {
    for (const auto& p : x) {
      if (y.count(p)) continue;
      const float m =
          Margin(shapes[static_cast<std::size_t>(p.first)], shapes[static_cast<std::size_t>(p.second)]);
      (m < 1e-5f ? d.borderline : d.real) += 1;
    }
  };
  count(a, b);
  count(b, a);
  return d;
}

struct Verdict {
  std::string error;  // empty when they agree
  int borderline = 0;
};

Verdict SamePairs(int count) {
  Verdict v;
  const std::vector<Shape> layout = Layout(count);
  KestrinScene k(layout);
  PairBook book;
  for (std::size_t i = 0; i < k.recorders.size(); ++i) {
    k.recorders[i]->book = &book;
    book.index[&k.recorders[i]->game_object()] = static_cast<int>(i);
  }
  for (Mover* m : k.movers) m->moving = false;
  k.Step();  // pairs at the layout's positions
  TreeScene tree(layout);
  tree.FindPairs();
  std::vector<Shape> still = layout;
  for (Shape& s : still) s.velocity = {0.0f, 0.0f};
  WorldScene box2d_world(still);
  box2d_world.Step();
  const Pairs tree_pairs = AsSet(tree.pairs);
  if (book.touching.empty()) return {"no pairs at all"};
  Difference d = Compare(book.touching, tree_pairs, layout);
  if (d.real) return {"kestrin and the dynamic tree differ at the start"};
  v.borderline += d.borderline;
  d = Compare(box2d_world.Touching(), tree_pairs, layout);
  if (d.real) return {"the Box2D world and its tree differ at the start"};
  v.borderline += d.borderline;
  // Now moving, kestrin against the tree, step by step.
  for (Mover* m : k.movers) m->moving = true;
  for (int step = 0; step < 20; ++step) {
    k.Step();
    tree.Step();
    d = Compare(book.touching, AsSet(tree.pairs), tree.shapes);
    if (d.real) return {"kestrin and the dynamic tree differ after moving"};
    v.borderline += d.borderline;
  }
  return v;
}

void Check(benchmark::State& state) {
  static std::map<int, Verdict> verdicts;
  const int count = static_cast<int>(state.range(0));
  if (!verdicts.count(count)) verdicts[count] = SamePairs(count);
  const Verdict& v = verdicts[count];
  if (!v.error.empty()) state.SkipWithError(v.error.c_str());
  state.counters["borderline"] = v.borderline;
}

void BM_Overlap_kestrin(benchmark::State& state) {
  Log::SetEcho(false);
  Check(state);
  KestrinScene scene(Layout(static_cast<int>(state.range(0))));
  scene.Step();
  for (auto _ : state) scene.Step();
  state.counters["pairs"] = static_cast<double>(scene.world.System<Physics>().contact_count());
}

void BM_Overlap_box2d_tree(benchmark::State& state) {
  Check(state);
  TreeScene scene(Layout(static_cast<int>(state.range(0))));
  scene.Step();
  for (auto _ : state) scene.Step();
  state.counters["pairs"] = static_cast<double>(scene.pairs.size());
}

void BM_Overlap_box2d_world(benchmark::State& state) {
  Check(state);
  WorldScene scene(Layout(static_cast<int>(state.range(0))));
  scene.Step();
  for (auto _ : state) scene.Step();
  // Box2D keeps a contact for every two fixtures whose fat boxes overlap;
  // only the touching ones are pairs as the other two columns count them.
  state.counters["pairs"] = static_cast<double>(scene.Touching().size());
}

// Named so that the three figures for one count sit side by side:
// BM_Overlap/kestrin/2000, BM_Overlap/box2d_tree/2000, BM_Overlap/box2d_world/2000.
void Register() {
  for (int count : {200, 2000, 4000}) {
    benchmark::RegisterBenchmark("BM_Overlap/kestrin", BM_Overlap_kestrin)
        ->Arg(count)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Overlap/box2d_tree", BM_Overlap_box2d_tree)
        ->Arg(count)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Overlap/box2d_world", BM_Overlap_box2d_world)
        ->Arg(count)
        ->Unit(benchmark::kMicrosecond);
  }
}
const bool kRegistered = (Register(), true);

}  // namespace
}  // namespace kestrin

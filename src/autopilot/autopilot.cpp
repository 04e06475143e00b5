#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "combat/bombable_object.h"
#include "combat/gun_absorber.h"
#include "combat/gunnable_object.h"
#include "combat/life_pick_up.h"
#include "combat/mass_driver.h"
#include "enemies/ai_utility.h"
#include "enemies/fizzet_ai.h"
#include "flow/game_controller.h"
#include "flow/life_controller.h"
#include "flow/score_controller.h"
#include "level/map_scroller.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"

namespace kestrin {
namespace {

// The nine moves: stay, then the eight directions (x, y).
constexpr int kMoves[9][2] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};

constexpr float kDiagonal = 0.70710677f;
// Along each axis a move goes one of five ways: none, ahead, back, ahead
// or back diagonally (a diagonal step is shorter). Per move, x then y.
constexpr int AxisWay(int k, int other) { return k == 0 ? 0 : (k > 0 ? 1 : 2) + (other != 0 ? 2 : 0); }
constexpr int kAxisWay[9][2] = {
    {AxisWay(kMoves[0][0], kMoves[0][1]), AxisWay(kMoves[0][1], kMoves[0][0])},
    {AxisWay(kMoves[1][0], kMoves[1][1]), AxisWay(kMoves[1][1], kMoves[1][0])},
    {AxisWay(kMoves[2][0], kMoves[2][1]), AxisWay(kMoves[2][1], kMoves[2][0])},
    {AxisWay(kMoves[3][0], kMoves[3][1]), AxisWay(kMoves[3][1], kMoves[3][0])},
    {AxisWay(kMoves[4][0], kMoves[4][1]), AxisWay(kMoves[4][1], kMoves[4][0])},
    {AxisWay(kMoves[5][0], kMoves[5][1]), AxisWay(kMoves[5][1], kMoves[5][0])},
    {AxisWay(kMoves[6][0], kMoves[6][1]), AxisWay(kMoves[6][1], kMoves[6][0])},
    {AxisWay(kMoves[7][0], kMoves[7][1]), AxisWay(kMoves[7][1], kMoves[7][0])},
    {AxisWay(kMoves[8][0], kMoves[8][1]), AxisWay(kMoves[8][1], kMoves[8][0])},
};
constexpr float kSafeGap = 0.3f;         // world units kept between hit areas
constexpr float kDangerWeight = 60.0f;   // a near miss outweighs any goal
constexpr float kHomeTop = -3.0f;        // the craft likes to stay low ...
constexpr float kHomeBottom = -5.5f;     // ... but not at the very bottom
constexpr float kReticuleReach = 10.0f;  // the reticule sits this far above the craft
constexpr float kNowhere = 1e30f;        // far from anything, yet finite

Vec2 XY(Vec3 v) { return {v.x, v.y}; }

// The hit area of an object: its first trigger area's centre and half extent.
bool HitBox(const TriggerArea* area, Vec2& centre, Vec2& half) {
  if (!area) return false;
  const Aabb box = area->Bounds();
  centre = {(box.min_x + box.max_x) * 0.5f, (box.min_y + box.max_y) * 0.5f};
  half = {(box.max_x - box.min_x) * 0.5f, (box.max_y - box.min_y) * 0.5f};
  return true;
}

bool Alive(const GameObject& o) { return o.active_in_hierarchy() && !o.destroy_requested(); }

// What FindObjectsOfType<T> finds, in its order, without making a list:
// every T on an active object. The visit only reads the world.
template <class T, class F>
void ForEachLive(const World& world, F&& visit) {
  world.ComponentsOfType<T>().ForEach([&](Component* c) {
    if (c->game_object().active_in_hierarchy()) visit(*static_cast<T*>(c));
  });
}

// The frames ahead, as bits 1 .. kHorizon of a mask.
constexpr int kMaskBits = 64;
static_assert(Autopilot::kHorizon < kMaskBits);
// Frames 0 .. kHorizon, rounded up to whole groups of four.
constexpr int kFrameSlots = (Autopilot::kHorizon + 4) & ~3;

// The first place to look for an object id in the table of what the
// autopilot knows (Fibonacci hashing: ids come in runs).
std::size_t KnownPlace(std::uint64_t id, std::size_t mask) {
  return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The first legs of the moves, one axis at a time: from `start`, a step
// `v` a frame taken only where it stays within [lo, hi] (as the craft's
// movement keeps it in the keyboard's area). Ten of them (five ways along
// each axis) side by side in lanes, four lanes at a time where SSE2 is
// there; the same arithmetic lane by lane elsewhere. `centre[t]` is the hit
// area's centre at frame t (the craft's position plus `offset`), `end` the
// craft's position at the end.
struct FirstLegs {
  static constexpr int kLanes = 12;
  alignas(16) float start[kLanes];
  alignas(16) float v[kLanes];
  alignas(16) float lo[kLanes];
  alignas(16) float hi[kLanes];
  alignas(16) float offset[kLanes];
  alignas(16) float centre[Autopilot::kFirstLeg + 1][kLanes];
  alignas(16) float end[kLanes];

  void Make() {
#if defined(__SSE2__)
    for (int i = 0; i < kLanes; i += 4) {
      __m128 p = _mm_load_ps(start + i);
      const __m128 step = _mm_load_ps(v + i), low = _mm_load_ps(lo + i), high = _mm_load_ps(hi + i);
      const __m128 off = _mm_load_ps(offset + i);
      _mm_store_ps(centre[0] + i, _mm_add_ps(p, off));
      for (int t = 1; t <= Autopilot::kFirstLeg; ++t) {
        const __m128 next = _mm_add_ps(p, step);
        const __m128 inside = _mm_and_ps(_mm_cmple_ps(next, high), _mm_cmpge_ps(next, low));
        p = _mm_or_ps(_mm_and_ps(inside, next), _mm_andnot_ps(inside, p));
        _mm_store_ps(centre[t] + i, _mm_add_ps(p, off));
      }
      _mm_store_ps(end + i, p);
    }
#else
    for (int i = 0; i < kLanes; ++i) {
      float p = start[i];
      centre[0][i] = p + offset[i];
      for (int t = 1; t <= Autopilot::kFirstLeg; ++t) {
        if (p + v[i] <= hi[i] && p + v[i] >= lo[i]) p += v[i];
        centre[t][i] = p + offset[i];
      }
      end[i] = p;
    }
#endif
  }
};

// Frame t as a float, for t = 0 .. kFrameSlots - 1.
struct FrameNumbers {
  alignas(16) float t[kFrameSlots];
  constexpr FrameNumbers() : t() {
    for (int i = 0; i < kFrameSlots; ++i) t[i] = static_cast<float>(i);
  }
};
constexpr FrameNumbers kFrameNumbers;

// How much a near miss at frame t ahead weighs: the near future most.
struct Weights {
  float w[Autopilot::kHorizon + 1];
  Weights() {
    for (int t = 0; t <= Autopilot::kHorizon; ++t) w[t] = 1.0f / (1.0f + 0.12f * static_cast<float>(t));
  }
};
const Weights kWeights;

// The frames t from `first` to kHorizon (bits of the mask) at which a
// threat at `position`, moving by `velocity` a frame, is not farther from
// `from` than `reach_by[t]` beyond touching (`touch`: how far apart the two
// centres are when the hit areas just touch) along either axis. The same
// arithmetic, frame by frame, four frames at a time where SSE2 is there.
std::uint64_t NearFrames(Vec2 position, Vec2 velocity, Vec2 touch, Vec2 from, int first,
                         const float* reach_by) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128 px = _mm_set1_ps(position.x), py = _mm_set1_ps(position.y);
  const __m128 vx = _mm_set1_ps(velocity.x), vy = _mm_set1_ps(velocity.y);
  const __m128 fx = _mm_set1_ps(from.x), fy = _mm_set1_ps(from.y);
  const __m128 rx = _mm_set1_ps(touch.x), ry = _mm_set1_ps(touch.y);
  const __m128 sign = _mm_set1_ps(-0.0f);
  for (int t = first & ~3; t <= Autopilot::kHorizon; t += 4) {
    const __m128 ft = _mm_load_ps(kFrameNumbers.t + t);
    const __m128 r = _mm_load_ps(reach_by + t);
    const __m128 x = _mm_add_ps(px, _mm_mul_ps(vx, ft));
    const __m128 y = _mm_add_ps(py, _mm_mul_ps(vy, ft));
    const __m128 out_x = _mm_sub_ps(_mm_andnot_ps(sign, _mm_sub_ps(fx, x)), rx);
    const __m128 out_y = _mm_sub_ps(_mm_andnot_ps(sign, _mm_sub_ps(fy, y)), ry);
    const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(out_x, r), _mm_cmpgt_ps(out_y, r));
    mask |= static_cast<std::uint64_t>(~_mm_movemask_ps(apart) & 15) << t;
  }
#else
  for (int t = first; t <= Autopilot::kHorizon; ++t) {
    const float x = position.x + velocity.x * kFrameNumbers.t[t];
    const float y = position.y + velocity.y * kFrameNumbers.t[t];
    const bool apart =
        (std::fabs(from.x - x) - touch.x > reach_by[t]) || (std::fabs(from.y - y) - touch.y > reach_by[t]);
    mask |= static_cast<std::uint64_t>(!apart) << t;
  }
#endif
  // Only the frames asked for.
  return mask & ~((std::uint64_t{1} << first) - 1) & ((std::uint64_t{2} << Autopilot::kHorizon) - 1);
}

// Where and when the danger is asked for: a craft whose hit area's centre
// is at c, at frame t ahead (and the same spread over four lanes).
struct Probe {
  Vec2 c;
  float ft, weight;
#if defined(__SSE2__)
  __m128 cx, cy, ft4;
#endif
  Probe(Vec2 centre, int t) : c(centre), ft(kFrameNumbers.t[t]), weight(kWeights.w[t]) {
#if defined(__SSE2__)
    cx = _mm_set1_ps(c.x);
    cy = _mm_set1_ps(c.y);
    ft4 = _mm_set1_ps(ft);
#endif
  }
};

// Adds to `danger` the near misses of the probe's craft with the four
// threats of `group`, in their order: by how much each comes within the
// safe gap, weighted by how soon. Four at a time where SSE2 is there; the
// terms and the order of the sum are the same.
void AddDanger(const Autopilot::Group& group, const Probe& probe, float& danger) {
#if defined(__SSE2__)
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 safe = _mm_set1_ps(kSafeGap);
  const __m128 x = _mm_add_ps(_mm_load_ps(group.x), _mm_mul_ps(_mm_load_ps(group.vx), probe.ft4));
  const __m128 y = _mm_add_ps(_mm_load_ps(group.y), _mm_mul_ps(_mm_load_ps(group.vy), probe.ft4));
  const __m128 gap_x = _mm_sub_ps(_mm_andnot_ps(sign, _mm_sub_ps(probe.cx, x)), _mm_load_ps(group.rx));
  const __m128 gap_y = _mm_sub_ps(_mm_andnot_ps(sign, _mm_sub_ps(probe.cy, y)), _mm_load_ps(group.ry));
  const __m128 gap = _mm_max_ps(gap_x, gap_y);
  int near = _mm_movemask_ps(_mm_cmplt_ps(gap, safe));
  if (near == 0) return;
  alignas(16) float term[4];
  _mm_store_ps(term, _mm_mul_ps(_mm_sub_ps(safe, gap), _mm_set1_ps(probe.weight)));
  for (; near != 0; near &= near - 1) danger += term[__builtin_ctz(static_cast<unsigned>(near))];
#else
  for (int i = 0; i < 4; ++i) {
    const float x = group.x[i] + group.vx[i] * probe.ft;
    const float y = group.y[i] + group.vy[i] * probe.ft;
    const float gap =
        std::max(std::fabs(probe.c.x - x) - group.rx[i], std::fabs(probe.c.y - y) - group.ry[i]);
    if (gap < kSafeGap) danger += (kSafeGap - gap) * probe.weight;
  }
#endif
}

}  // namespace

// What the autopilot keeps of an object it has looked at, found once per
// look. Entries of objects not looked at in the last look are dropped once
// they outnumber the rest.
Autopilot::Known& Autopilot::KnownOf(const GameObject& object) {
  if ((known_count_ + 1) * 2 > known_ids_.size()) {
    RebuildKnown(std::max<std::size_t>(64, known_ids_.size() * 2), [](const Known&) { return true; });
  }
  const std::uint64_t id = object.id();
  const std::size_t mask = known_ids_.size() - 1;
  std::size_t i = KnownPlace(id, mask);
  while (known_ids_[i] != id && known_ids_[i] != 0) i = (i + 1) & mask;
  if (known_ids_[i] == 0) {
    known_ids_[i] = id;
    known_[i] = Known{};
    ++known_count_;
  }
  Known& k = known_[i];
  k.last_look = look_;
  return k;
}

template <class F>
void Autopilot::RebuildKnown(std::size_t size, F&& keep) {
  std::vector<std::uint64_t> ids(size, 0);
  std::vector<Known> entries(size);
  std::size_t count = 0;
  for (std::size_t j = 0; j < known_ids_.size(); ++j) {
    if (known_ids_[j] == 0 || !keep(known_[j])) continue;
    std::size_t i = KnownPlace(known_ids_[j], size - 1);
    while (ids[i] != 0) i = (i + 1) & (size - 1);
    ids[i] = known_ids_[j];
    entries[i] = known_[j];
    ++count;
  }
  known_ids_ = std::move(ids);
  known_ = std::move(entries);
  known_count_ = count;
}

// Kept while the object's components stay the same (its tree version), so
// that each is looked for once, not every frame.
const Autopilot::Parts& Autopilot::PartsOf(const GameObject& object, Known& k) {
  if (!k.parts_known || k.parts.version != object.tree_version()) {
    k.parts = {object.tree_version(), object.GetComponent<TriggerArea>(), object.GetComponent<FizzetAI>(),
               object.GetComponent<MassDriver>()};
    k.parts_known = true;
  }
  return k.parts;
}

Autopilot& Autopilot::Of(World& world) { return world.System<Autopilot>(); }

void Autopilot::EngagePlay() { mode_ = Mode::play; }

void Autopilot::EngageAttract(World& world, const Template* banner) {
  if (mode_ == Mode::attract) return;
  mode_ = Mode::attract;
  banner_ = banner;
  banner_object_ = {};
  attract_started_ = world.time();
  game_over_seen_ = -1.0;
  summary_ = {};
  // The demo's game is not the player's: nothing it scores or changes is
  // kept, and it plays alone.
  world.store().BeginSandbox();
  world.store().SetInt(GameController::kPlayerCountKey, 1);
  Log::Write("Attract mode");
  world.LoadScene(kGameScene);
}

void Autopilot::EndAttract(World& world) {
  mode_ = Mode::off;
  world.input().Swallow();  // the key that ended the demo does nothing more
  world.store().EndSandbox();
  if (GameObject* banner = banner_object_.get()) world.Destroy(banner);
  banner_object_ = {};
  Log::Write("Attract mode over");
  world.LoadScene(kTitleScene);
}

std::string Autopilot::SummaryLine() const {
  std::string line = "Autopilot: score " + std::to_string(summary_.score) + ", deaths " +
                     std::to_string(summary_.deaths) + ", area " + std::to_string(summary_.area) +
                     (summary_.loops > 0 ? " (loop " + std::to_string(summary_.loops) + ")" : "") +
                     ", frames " + std::to_string(summary_.frames);
  if (summary_.game_over) line += ", game over at frame " + std::to_string(summary_.game_over_frame);
  return line;
}

// The input stage: what the autopilot's game has come to, and the demo's
// ends. This runs in a replay as well, so it only reads the world and the
// player's input and never depends on what FeedInput decided.
void Autopilot::InputStage(World& world) {
  if (mode_ == Mode::off) return;
  if (mode_ == Mode::attract && world.input().player_acted()) {
    EndAttract(world);
    return;
  }
  Observe(world);
  if (mode_ != Mode::attract) return;
  GameController* game = game_.get();
  if (game && !banner_object_ && banner_) banner_object_ = Ref<GameObject>(Instantiate(world, banner_, {}));
  if (game && game->is_game_over && game_over_seen_ < 0.0) game_over_seen_ = world.time();
  const bool shown_long_enough =
      game_over_seen_ >= 0.0 && world.time() - game_over_seen_ > kAttractGameOverSeconds;
  if (shown_long_enough || world.time() - attract_started_ > kAttractSeconds) EndAttract(world);
}

void Autopilot::Observe(World& world) {
  GameController* game = GameController::instance.get();
  if (game != game_.get()) {  // a new game scene (or none)
    game_ = game ? Ref<GameController>(game) : Ref<GameController>();
    crafts_[0] = crafts_[1] = {};
    had_craft_[0] = had_craft_[1] = false;
  }
  if (!game) return;
  ++summary_.frames;
  // A craft that was in play and is gone, in the same game, was shot down.
  for (int owner = 0; owner < 2; ++owner) {
    PlayerController* now = nullptr;
    ForEachLive<PlayerController>(world, [&](PlayerController& craft) {
      if (static_cast<int>(craft.owner) == owner && !craft.game_object().destroy_requested()) now = &craft;
    });
    if (had_craft_[owner] && !crafts_[owner]) {
      ++summary_.deaths;
      had_craft_[owner] = false;
    }
    if (now && now != crafts_[owner].get()) {
      crafts_[owner] = Ref<PlayerController>(now);
      had_craft_[owner] = true;
    }
  }
  int score = 0;
  ForEachLive<ScoreController>(world, [&](ScoreController& s) { score += s.score; });
  summary_.score = score;
  if (const MapScroller* map = world.FindObjectOfType<MapScroller>()) {
    summary_.area = map->current_area;
    summary_.loops = map->loop_count;
  }
  if (game->is_game_over && !summary_.game_over) {
    summary_.game_over = true;
    summary_.game_over_frame = static_cast<long long>(world.frame_count());
  }
}

// The course of the last frame: from where the look before this one saw
// the object, when that look was the last frame's.
Vec2 Autopilot::VelocityOf(const GameObject& object, std::uint64_t frame, Known& k) {
  const Vec2 now = XY(object.position());
  if (k.latest.look != look_) {
    k.before = k.latest;
    k.latest = {now, frame, look_};
  } else {
    k.latest.position = now;
  }
  Vec2 velocity;
  if (k.before.look + 1 == look_ && k.before.frame + 1 == frame) {
    velocity = {now.x - k.before.position.x, now.y - k.before.position.y};
  }
  return velocity;
}

void Autopilot::FeedInput(World& world, Input& input) {
  std::vector<Key>& keys = keys_;
  keys.clear();
  if (mode_ != Mode::off) {
    const std::uint64_t frame = world.frame_count();
    ++look_;
    // Everything that destroys a craft on touch: air targets (enemies and
    // their shots) and absorbers. The air targets that are not shots are
    // what the crafts hunt.
    hazards_.clear();
    air_.clear();
    auto add_hazard = [&](const GameObject& o, bool gunnable) {
      if (!Alive(o)) return;
      Known& known = KnownOf(o);
      const Parts& parts = PartsOf(o, known);
      if (gunnable && !parts.shot) air_.push_back(&o);  // shots are dodged, not hunted
      Hazard h;
      if (!HitBox(parts.area, h.position, h.half)) return;
      h.layer = o.layer();
      h.velocity = VelocityOf(o, frame, known);
      // A shot's course is known from the shot itself, even before it has
      // moved: given, or aimed at a craft on its first frame.
      if (const FizzetAI* shot = parts.shot) {
        const Vec2 dir = XY(shot->movement_vector);
        h.velocity = {dir.x * shot->projectile_speed, dir.y * shot->projectile_speed};
        if (shot->ai_state == FizzetAI::AIState::aim && !shot->bypass_targeting) {
          h.aim_speed = shot->projectile_speed;
          h.aim_straight = shot->shoot_straight;
        }
      }
      // The other player's shots and bombs, where the layers let them hit.
      if (const MassDriver* driver = parts.driver) h.velocity = XY(driver->projectile_vector);
      hazards_.push_back(h);
    };
    ForEachLive<GunnableObject>(world, [&](GunnableObject& g) { add_hazard(g.game_object(), true); });
    ForEachLive<GunAbsorber>(world, [&](GunAbsorber& a) { add_hazard(a.game_object(), false); });
    ForEachLive<MassDriver>(world, [&](MassDriver& d) { add_hazard(d.game_object(), false); });
    ForEachLive<PlayerController>(world, [&](PlayerController& craft) {
      if (Alive(craft.game_object())) Steer(world, craft, keys);
    });
    if (known_count_ > 2 * kept_ + 256) {
      RebuildKnown(known_ids_.size(), [this](const Known& k) { return k.last_look == look_; });
      kept_ = known_count_;
    }
  }
  // Hold exactly the chosen keys.
  for (Key k : held_) {
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) input.Release(k);
  }
  for (Key k : keys) {
    if (std::find(held_.begin(), held_.end(), k) == held_.end()) input.Press(k);
  }
  held_ = keys;
}

void Autopilot::Steer(World& world, PlayerController& craft, std::vector<Key>& keys) {
  GameObject& body = craft.game_object();
  Vec2 p0;
  Vec2 half{0.3f, 0.3f};
  if (!HitBox(PartsOf(body, KnownOf(body)).area, p0, half)) p0 = XY(body.position());
  const Vec2 anchor = XY(body.position());
  const Vec2 area_offset{p0.x - anchor.x, p0.y - anchor.y};

  // The area the keyboard may move the craft in.
  float left = -4.5f, right = 4.5f, bottom = -8.0f, top = 8.0f, margin = 0.5f;
  if (!craft.ai_utils.empty()) {
    if (const AIUtility* tool = craft.ai_utils.front().get(); tool && tool->bounds_have_been_calculated) {
      left = tool->bounds_bottom_left.x;
      bottom = tool->bounds_bottom_left.y;
      right = tool->bounds_top_right.x;
      top = tool->bounds_top_right.y;
      margin = tool->movement_boundary;
    }
  }
  const float step = craft.move_speed_scaler > 0.0f ? craft.move_speed_scaler : 0.1f;

  // What can hit this craft: the hazards on layers that meet its own, with
  // the shots that are about to aim themselves aimed at it.
  if (!layers_) layers_ = &LayerMatrix::Of(world);  // the world's for as long as it lives
  const LayerMatrix& physics = *layers_;
  threats_.clear();
  for (const Hazard& h : hazards_) {
    if (!physics.LayersCollide(h.layer, body.layer())) continue;
    Hazard t = h;
    if (h.aim_speed > 0.0f) {
      Vec2 dir{h.aim_straight ? 0.0f : anchor.x - h.position.x, anchor.y - h.position.y};
      const float length = std::hypot(dir.x, dir.y);
      dir = length > 0.0f ? Vec2{dir.x / length, dir.y / length} : Vec2{};
      t.velocity = {dir.x * h.aim_speed, dir.y * h.aim_speed};
    }
    threats_.push_back(t);
  }
  const int owner = static_cast<int>(craft.owner) & 1;

  // What to go for: a life, else an air target above, else a ground target
  // for the reticule.
  bool want_life = false;
  const LifeController* lives = nullptr;  // as LifeController::Of finds it
  world.ComponentsOfType<LifeController>().FindFirst([&](Component* c) {
    if (!c->game_object().active_in_hierarchy() || static_cast<LifeController*>(c)->owner != craft.owner)
      return false;
    lives = static_cast<LifeController*>(c);
    return true;
  });
  if (lives) {
    want_life = lives->life_count < lives->life_limit;
  }
  const GameObject* life = nullptr;
  float life_distance = std::numeric_limits<float>::max();
  if (want_life) {
    ForEachLive<LifePickUp>(world, [&](LifePickUp& pick) {
      const GameObject& o = pick.game_object();
      if (!Alive(o)) return;
      const Vec2 q = XY(o.position());
      if (q.y > top || q.y < bottom) return;
      const float d = std::hypot(q.x - anchor.x, q.y - anchor.y);
      if (d < life_distance) {
        life_distance = d;
        life = &o;
      }
    });
  }
  const GameObject* air = nullptr;
  float air_rank = std::numeric_limits<float>::max();
  for (const GameObject* o : air_) {
    const Vec2 q = XY(o->position());
    if (q.y < anchor.y + 1.0f || q.y > top - 0.5f || q.x < left || q.x > right) continue;
    const float rank = std::fabs(q.x - anchor.x) + 0.25f * (q.y - anchor.y);
    if (rank < air_rank) {
      air_rank = rank;
      air = o;
    }
  }
  const GameObject* ground = nullptr;
  float ground_rank = std::numeric_limits<float>::max();
  ForEachLive<BombableObject>(world, [&](BombableObject& b) {
    const GameObject& o = b.game_object();
    if (!Alive(o)) return;
    const Vec2 q = XY(o.position());
    // Within reach of the reticule from the lower half of the screen.
    if (q.y < bottom + kReticuleReach - 2.0f || q.y > top - 0.5f || q.x < left || q.x > right) return;
    const float rank = std::fabs(q.x - anchor.x) + 0.5f * std::fabs(q.y - kReticuleReach - anchor.y);
    if (rank < ground_rank) {
      ground_rank = rank;
      ground = &o;
    }
  });

  // A move's step a frame (a diagonal step is as long as a straight one).
  auto velocity = [&](int m) {
    const float scale = (kMoves[m][0] != 0 && kMoves[m][1] != 0) ? kDiagonal : 1.0f;
    return Vec2{kMoves[m][0] * step * scale, kMoves[m][1] * step * scale};
  };
  // One frame of a course: the move's step where the keyboard's area lets
  // the craft go, as HandleMovement keeps it there.
  auto advance = [&](Vec2& p, Vec2 v) {
    if (p.y + v.y <= top - margin && p.y + v.y >= bottom + margin) p.y += v.y;
    if (p.x + v.x >= left + margin && p.x + v.x <= right - margin) p.x += v.x;
  };
  // A craft moves at most `step` along each axis a frame, so at frame t of
  // any course it is within t steps of where it is now. A threat that is
  // farther than that (and the safe gap) at frame t adds nothing to any
  // course's danger then: each frame follows only the threats that can
  // come near, in the same order, so the sums are the same.
  constexpr float kSlack = 0.01f;  // far above the rounding of the courses
  // Whether a threat can come near a craft that starts from `from` (its
  // hit area's centre) at frame `first` and moves on until kHorizon: the
  // box the threat sweeps against the box the craft can reach.
  auto can_come_near = [&](const Hazard& h, Vec2 from, int first) {
    const float reach = step * static_cast<float>(kHorizon - first) + kSafeGap + kSlack;
    const float x0 = h.position.x + h.velocity.x * static_cast<float>(first);
    const float x1 = h.position.x + h.velocity.x * static_cast<float>(kHorizon);
    const float y0 = h.position.y + h.velocity.y * static_cast<float>(first);
    const float y1 = h.position.y + h.velocity.y * static_cast<float>(kHorizon);
    const float out_x = std::max(std::min(x0, x1) - from.x, from.x - std::max(x0, x1));
    const float out_y = std::max(std::min(y0, y1) - from.y, from.y - std::max(y0, y1));
    return !(out_x - (half.x + h.half.x) > reach || out_y - (half.y + h.half.y) > reach);
  };
  // How far the craft can get by frame t (and the safe gap).
  alignas(16) float reach_now[kFrameSlots] = {};
  for (int t = 1; t <= kHorizon; ++t) reach_now[t] = step * static_cast<float>(t) + kSafeGap + kSlack;
  // The frames from `first` on (bits of a mask) at which threat h can come
  // within the safe gap of a craft that is at `from` at frame first - 1 and
  // can get `reach_by[t]` away by frame t.
  auto near_frames = [&](const Hazard& h, Vec2 from, int first, const float* reach_by) {
    return NearFrames(h.position, h.velocity, {half.x + h.half.x, half.y + h.half.y}, from, first, reach_by);
  };
  // The threats that can come near at all (candidates_, in threat order),
  // with what the danger sums read of them side by side.
  candidates_.clear();
  for (std::size_t k = 0; k < threats_.size(); ++k) {
    if (can_come_near(threats_[k], p0, 0)) candidates_.push_back(static_cast<std::uint32_t>(k));
  }
  const std::size_t count = candidates_.size();
  // Per candidate, the frames ahead (bits) at which it can come near: a
  // craft that starts from here cannot come near it at any other frame,
  // whatever its course, so every other term of a danger sum is zero.
  near_masks_.resize(count);
  for (std::size_t j = 0; j < count; ++j)
    near_masks_[j] = near_frames(threats_[candidates_[j]], p0, 1, reach_now);
  // The candidates four by four, in their order, as the danger sums read
  // them. A group is looked at only in the frames at which one of its
  // candidates can come near; the others of the group then add zero terms.
  groups_.resize((count + 3) / 4);
  std::uint64_t near_frames_any = 0;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    Group& group = groups_[g];
    group.frames = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t j = g * 4 + i;
      if (j < count) {
        const Hazard& h = threats_[candidates_[j]];
        group.x[i] = h.position.x;
        group.y[i] = h.position.y;
        group.vx[i] = h.velocity.x;
        group.vy[i] = h.velocity.y;
        group.rx[i] = half.x + h.half.x;
        group.ry[i] = half.y + h.half.y;
        group.frames |= near_masks_[j];
      } else {  // a place left over: far away, it adds nothing
        group.x[i] = group.y[i] = kNowhere;
        group.vx[i] = group.vy[i] = group.rx[i] = group.ry[i] = 0.0f;
      }
    }
    near_frames_any |= group.frames;
  }
  constexpr std::uint64_t kLaterFrames = ~((std::uint64_t{2} << kFirstLeg) - 1);  // bits kFirstLeg + 1 on
  const std::uint64_t first_frames = near_frames_any & ~kLaterFrames;
  const std::uint64_t later_frames = near_frames_any & kLaterFrames;
  // The last frame of the horizon at which anything can come near.
  const int last_near = later_frames != 0 ? 63 - __builtin_clzll(later_frames) : 0;
  // The danger met at frame t by a craft whose hit area's centre is at c.
  auto danger_at = [&](Vec2 c, int t, float& danger) {
    const Probe probe(c, t);
    for (const Group& group : groups_) {
      if ((group.frames >> t & 1) != 0) AddDanger(group, probe, danger);
    }
  };

  // Other players' crafts that this one's shots would hit, or whose shots
  // would hit this one, where the layers let them meet: the two must not
  // line up one under the other.
  auto shot_layer_of = [&](Owner who) {
    int layer = -1;
    world.ComponentsOfType<MassDriver>().FindFirst([&](Component* c) {
      const auto* d = static_cast<const MassDriver*>(c);
      if (!c->game_object().active_in_hierarchy() || d->owner != who) return false;
      layer = c->game_object().layer();
      return true;
    });
    return layer;
  };
  partners_.clear();
  int my_shots = -2;  // not looked up yet
  ForEachLive<PlayerController>(world, [&](PlayerController& other) {
    const GameObject& o = other.game_object();
    if (&other == &craft || !Alive(o)) return;
    if (my_shots == -2) my_shots = shot_layer_of(craft.owner);
    const int their_shots = shot_layer_of(other.owner);
    const bool mine_hit = my_shots >= 0 && physics.LayersCollide(my_shots, o.layer());
    const bool theirs_hit = their_shots >= 0 && physics.LayersCollide(their_shots, body.layer());
    if (mine_hit || theirs_hit) partners_.push_back(XY(o.position()));
  });

  // The first legs, one axis at a time: the keyboard's area holds each
  // axis on its own, and along one axis a move goes one of five ways.
  FirstLegs legs;
  for (int i = 0; i < FirstLegs::kLanes; ++i) {  // lanes 0-4 along x, 5-9 along y
    const bool x = i < 5;
    legs.start[i] = x ? anchor.x : anchor.y;
    legs.v[i] = 0.0f;
    legs.lo[i] = x ? left + margin : bottom + margin;
    legs.hi[i] = x ? right - margin : top - margin;
    legs.offset[i] = x ? area_offset.x : area_offset.y;
  }
  for (int n = 0; n < 9; ++n) {
    const Vec2 v = velocity(n);
    legs.v[kAxisWay[n][0]] = v.x;
    legs.v[5 + kAxisWay[n][1]] = v.y;
  }
  legs.Make();

  // The move with the lowest cost wins, the first of the nine on a tie.
  // The move of the last frame is looked at first: it is often the best
  // again, and its cost then rules the others out early.
  float best_cost = std::numeric_limits<float>::max();
  int best = -1;
  int m = last_move_[owner];
  // Whether a move whose cost is at least `cost` cannot win.
  auto loses = [&](float cost) { return cost > best_cost || (cost == best_cost && m > best); };
  for (int turn = 0; turn < 9; ++turn, m = turn <= last_move_[owner] ? turn - 1 : turn) {
    // Where the move held for kFirstLeg frames takes the craft.
    const int leg_x = kAxisWay[m][0], leg_y = 5 + kAxisWay[m][1];
    const Vec2 soon{legs.end[leg_x], legs.end[leg_y]};

    // Goals, measured where the first leg has taken the craft.
    float goal = 0.0f;
    if (life) {
      const Vec2 q = XY(life->position());
      goal += 1.5f * std::hypot(soon.x - q.x, soon.y - q.y);
    } else if (air) {
      goal += std::fabs(soon.x - air->position().x);
    } else if (ground) {
      const Vec2 q = XY(ground->position());
      goal += 0.8f * std::fabs(soon.x - q.x) + 0.3f * std::fabs(soon.y + kReticuleReach - q.y);
    } else {
      goal += 0.1f * std::fabs(soon.x);
    }
    if (!life) {
      goal += 0.5f * std::max(0.0f, soon.y - kHomeTop) + 0.8f * std::max(0.0f, kHomeBottom - soon.y);
    }
    // Room to move: away from the sides.
    goal += 1.2f * std::max(0.0f, std::fabs(soon.x - (left + right) * 0.5f) - (right - left) * 0.5f + 1.3f);
    for (const Vec2& q : partners_) goal += 3.0f * std::max(0.0f, 1.2f - std::fabs(q.x - soon.x));
    if (m != last_move_[owner]) goal += 0.02f;

    // Danger: the move held for kFirstLeg frames, then the best way on
    // from there (any of the nine, held to the end of the horizon). The
    // cost only grows with the danger, so a move that could not win even
    // with a safe way on is not followed further, and a way on is given up
    // once it is as dangerous as the best way on found, or could not make
    // this move win (the move's cost is then what it would be had it been
    // followed to the end).
    float first_danger = 0.0f;
    bool out = false;
    for (std::uint64_t frames = first_frames; frames != 0 && !out; frames &= frames - 1) {
      const int t = __builtin_ctzll(frames);
      danger_at({legs.centre[t][leg_x], legs.centre[t][leg_y]}, t, first_danger);
      out = loses(kDangerWeight * first_danger + goal);
    }
    if (out || loses(kDangerWeight * (first_danger + 0.0f) + goal)) continue;
    // With nothing that can come near, every way on is safe. The way on
    // that was the best for this move last frame is tried first.
    float escape = later_frames != 0 ? std::numeric_limits<float>::max() : 0.0f;
    const int hint = best_way_[owner][m];
    for (int k = 0; k < 9 && escape > 0.0f; ++k) {
      const int n = k == 0 ? hint : (k <= hint ? k - 1 : k);
      const Vec2 w = velocity(n);
      float danger = 0.0f;
      Vec2 p = soon;
      bool given_up = false;
      for (int t = kFirstLeg + 1; t <= last_near && !given_up; ++t) {
        advance(p, w);
        if ((later_frames >> t & 1) == 0) continue;
        danger_at({p.x + area_offset.x, p.y + area_offset.y}, t, danger);
        given_up = danger >= escape || loses(kDangerWeight * (first_danger + danger) + goal);
      }
      if (!given_up && danger < escape) {
        escape = danger;
        best_way_[owner][m] = n;
      }
    }
    const float danger = first_danger + escape;
    const float cost = kDangerWeight * danger + goal;
    if (!loses(cost)) {
      best_cost = cost;
      best = m;
    }
  }
  if (best < 0) best = 0;
  last_move_[owner] = best;
  if (kMoves[best][1] > 0) keys.push_back(craft.move_up);
  if (kMoves[best][1] < 0) keys.push_back(craft.move_down);
  if (kMoves[best][0] < 0) keys.push_back(craft.move_left);
  if (kMoves[best][0] > 0) keys.push_back(craft.move_right);
}

}  // namespace kestrin

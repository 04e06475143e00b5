/*
 * Keeps the short-lived visual effects, from hit flashes and sparks to banners and screen shake.
 * Hit, Killed and Burst add entries to the lists, with Explode and AddShake as shared building
 * blocks. InputStage runs the tick: it resets the state for a new scene or game, then, unless
 * paused, Watch compares the world with what was seen last and starts effects for the changes, and
 * Age moves the entries on and drops the finished ones. Durations are counted in unpaused frames.
 */
#include "effects/effects.h"

#include <algorithm>
#include <cmath>

#include "combat/armour.h"
#include "combat/bombable_object.h"
#include "enemies/ilmar_vastrel_ai.h"
#include "flow/game_controller.h"
#include "flow/high_score_controller.h"
#include "flow/life_controller.h"
#include "flow/score_controller.h"
#include "level/map_scroller.h"
#include "platform/core/game_object.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/draw/sprite_renderer.h"
#include "player/player_controller.h"
#include "shared/menus.h"

namespace kestrin {
namespace {

// The game's palette (content/art/palette.txt).
constexpr Color kWhite{0xf4 / 255.0f, 0xf4 / 255.0f, 0xec / 255.0f, 1.0f};
constexpr Color kYellow{0xf8 / 255.0f, 0xe0 / 255.0f, 0x70 / 255.0f, 1.0f};
constexpr Color kAmber{0xf2 / 255.0f, 0xb2 / 255.0f, 0x34 / 255.0f, 1.0f};
constexpr Color kOrange{0xe8 / 255.0f, 0x77 / 255.0f, 0x2e / 255.0f, 1.0f};
constexpr Color kRed{0xc0 / 255.0f, 0x30 / 255.0f, 0x2a / 255.0f, 1.0f};
constexpr Color kSteel{0x4c / 255.0f, 0x5a / 255.0f, 0x70 / 255.0f, 1.0f};

constexpr int kHitFlashFrames = 4;
constexpr int kGhostFrames = 3;
constexpr int kPopupFrames = 48;
constexpr int kLivesFlashFrames = 72;
constexpr int kHighScoreFrames = 150;
constexpr int kExplosionFrames = 6;        // the explosion picture's frames, "explosion/0" ...
constexpr int kBlastFramesEach = 5;        // unpaused frames per picture frame (12 fps)
constexpr float kPopupTop = 5.0f;          // world y: risen, the popups stay under the score row
constexpr float kBurstShakeReach = 11.0f;  // world units from the craft

template <class T, class Done>
void Drop(std::vector<T>& items, Done done) {
  items.erase(std::remove_if(items.begin(), items.end(), done), items.end());
}

}  // namespace

// The check on world_ makes the first call attach this object as effect layer and feedback
// receiver; later calls only return it, so it is attached once.
Effects& Effects::Of(World& world) {
  Effects& effects = world.System<Effects>();
  if (!effects.world_) {
    effects.world_ = &world;
    EffectLayer::Attach(world, &effects);
    Feedback::Attach(world, &effects);
  }
  return effects;
}

std::string Effects::PlaceName(int area) {
  // The places of the map pictures (docs/content-formats.md).
  static const char* const kPlaces[] = {"",
                                        "THE HOME AIRFIELD",
                                        "THE RIVER VALLEY",
                                        "THE DRY PLAINS",
                                        "HARVEST COUNTRY",
                                        "THE COAST",
                                        "THE FORWARD BASE",
                                        "THE DEEP FOREST",
                                        "THE WETLANDS",
                                        "THE BADLANDS",
                                        "THE CITY",
                                        "THE FROZEN HIGHLANDS",
                                        "THE CANYON",
                                        "THE LAKES",
                                        "WORKS AND YARDS",
                                        "THE VOLCANIC FIELDS",
                                        "THE STRONGHOLD"};
  // Index 0 is a filler so that areas count from 1. The table ends at 16, so kLastArea must not
  // rise above that without a new name, or the read would run past the end.
  if (area < 1 || area > MapScroller::kLastArea) return "";
  return kPlaces[area];
}

// Gives a quadratic ease from -kFlyInDepth to 0: at frame 0 t is 1, halfway it is 0.5 and a
// quarter of the depth remains, and from kFlyInFrames on the offset is 0.
float Effects::FlyInOffset(int frames) {
  if (frames >= kFlyInFrames || frames < 0) return 0.0f;
  const float t = 1.0f - static_cast<float>(frames) / static_cast<float>(kFlyInFrames);
  return -kFlyInDepth * t * t;
}

// seed_ must not be zero, as shifts and xors would keep it zero and each call would return low.
// The low 24 bits are divided by their largest value, so both ends of the range can come out.
float Effects::Random(float low, float high) {
  // xorshift32: a cosmetic source of its own.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return low + (high - low) * static_cast<float>(seed_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

std::vector<const SpriteRenderer*> Effects::FlashingParts(const GameObject& target) {
  // What is drawn beneath the target itself (its shadow on the ground) stays dark.
  const SpriteRenderer* own = target.GetComponent<SpriteRenderer>();
  std::vector<const SpriteRenderer*> parts;
  for (const SpriteRenderer* r : target.GetComponentsInChildren<SpriteRenderer>()) {
    if (!r->enabled() || (own && r->sorting_order < own->sorting_order)) continue;
    parts.push_back(r);
  }
  return parts;
}

// --- Events -----------------------------------------------------------------------

void Effects::Hit(const GameObject& target) {
  // One entry per target: a second hit during a flash restarts its 4 frames instead of adding
  // another flash.
  for (Flash& f : flashes_) {
    if (f.target == &target) {
      f.left = kHitFlashFrames;
      return;
    }
  }
  flashes_.push_back({const_cast<GameObject*>(&target), kHitFlashFrames});
}

void Effects::Killed(const GameObject& target, int points) {
  const Vec3 at = target.position();
  const Vec2 here{at.x, at.y};
  // The target's shape in white for a frame or three: every hit flashes.
  for (const SpriteRenderer* r : FlashingParts(target)) {
    if (!r->sprite) continue;
    const Vec3 p = r->game_object().position();
    const Vec3 s = r->game_object().lossy_scale();
    const Vec2 size = r->sprite->WorldSize();
    const float scale = std::abs(s.y);
    // Turns the pivot position into the picture's centre: for a pivot at (0.5, 0) and a sprite 2
    // units high at scale 1, the centre is 1 above the object.
    ghosts_.push_back({r->sprite,
                       {p.x + (0.5f - r->sprite->pivot.x) * size.x * std::abs(s.x),
                        p.y + (0.5f - r->sprite->pivot.y) * size.y * scale},
                       scale,
                       kGhostFrames});
  }
  const bool mothership = target.GetComponent<IlmarVastrelAI>() != nullptr;
  const bool armoured = target.GetComponent<Armour>() != nullptr;
  // The mothership is tested first, so armour on it does not change its blasts. Ground targets get
  // the large blast from 40 points and others from 50: at 45, an unarmoured air target gives
  // sparks only.
  const bool ground = target.GetComponent<BombableObject>() != nullptr;
  if (mothership) {
    // A chain of blasts across the hull, then one last big one.
    for (int i = 0; i < 7; ++i) {
      // The blasts start 9 frames apart, at 0 to 54, with rings on the third and sixth; the final
      // one waits until 66.
      Explode({here.x + Random(-2.8f, 2.8f), here.y + Random(-1.0f, 1.0f)}, Random(1.0f, 1.6f), 8, i % 3 == 2,
              i * 9);
    }
    Explode(here, 2.6f, 24, true, 66);
    AddShake(5, 40);
  } else if (armoured || (ground && points >= 40) || points >= 50) {
    Explode(here, 1.7f, 14, true, 0);
    AddShake(2, 8);
  } else {
    Explode(here, 0.0f, 8, false, 0);
  }
  if (points > 0) {
    // Kept below the score row and inside the view, where most kills near the top would hide it.
    const Vec2 at{std::clamp(here.x, -3.9f, 3.9f), std::min(here.y + 0.3f, kPopupTop)};
    popups_.push_back({at, std::to_string(points), points >= 300 ? 3.0f : 2.0f, 0});
  }
}

void Effects::Burst(Vec3 at) {
  const PlayerController* craft = craft_.get();
  if (!craft) return;
  const Vec3 c = craft->position();
  const float dx = at.x - c.x;
  const float dy = at.y - c.y;
  if (dx * dx + dy * dy <= kBurstShakeReach * kBurstShakeReach) AddShake(1, 6);
}

void Effects::Explode(Vec2 at, float scale, int sparks, bool ring, int delay) {
  // A scale of 0 means sparks without a blast picture. The delay is kept as a countdown for blasts
  // but as a negative starting age for sparks and rings, which leaves their full life for after
  // the wait.
  if (scale > 0.0f) blasts_.push_back({at, scale, delay, 0});
  for (int i = 0; i < sparks; ++i) {
    const float angle = Random(0.0f, 6.2831853f);
    const float speed = Random(0.02f, 0.07f) * (scale > 1.5f ? 1.4f : 1.0f);
    static const Color kColours[] = {kWhite, kYellow, kAmber, kOrange, kRed, kSteel};
    // Above scale 1, each third spark is debris, steel-coloured and living 10 frames longer. The
    // colour index for the others runs from 0 to 4, so steel stays with the debris.
    const bool debris = scale > 1.0f && i % 3 == 0;
    sparks_.push_back({at,
                       {std::cos(angle) * speed, std::sin(angle) * speed},
                       -delay,
                       static_cast<int>(Random(14.0f, 30.0f)) + (debris ? 10 : 0),
                       debris ? kSteel : kColours[static_cast<int>(Random(0.0f, 4.99f))],
                       debris ? 4.0f : 2.0f});
  }
  if (ring) rings_.push_back({at, 0.8f + scale * 0.6f, -delay, 16});
}

void Effects::AddShake(int pixels, int frames) {
  // A weaker shake does not soften a stronger one still running: just after 5 pixels for 40
  // frames, a burst's 1 pixel for 6 changes nothing. The longer remaining time wins, whichever
  // shake it came from.
  if (pixels >= shake_pixels_ || shake_left_ <= 0) shake_pixels_ = pixels;
  shake_left_ = std::max(shake_left_, frames);
}

// --- The frame's tick ---------------------------------------------------------------

void Effects::InputStage(World& world) {
  if (!world_) Of(world);
  if (world.scene_name() != scene_ || GameController::instance.get() != game_.get()) Reset(world);
  // Read again only when the store has changed since.
  if (world.store().stamp() != settings_stamp_) {
    reduce_motion_ = Settings::Load(world.store()).reduce_motion;
    settings_stamp_ = world.store().stamp();
  }
  // Reset and the settings check come before the pause test, so both work while paused; the return
  // then freezes the rest, the current shake offset included.
  const PauseMenu* menu = world.FindObjectOfType<PauseMenu>();
  paused_ = menu && menu->game_is_paused;
  if (paused_) return;
  ++frame_;
  Watch(world);
  Age();
}

void Effects::Reset(World& world) {
  scene_ = world.scene_name();
  game_ = GameController::instance.get();
  frame_ = 0;
  flashes_.clear();
  ghosts_.clear();
  sparks_.clear();
  rings_.clear();
  blasts_.clear();
  popups_.clear();
  shake_left_ = 0;
  seen_area_ = 0;
  banner_left_ = 0;
  mothership_ = nullptr;
  warning_left_ = 0;
  // Here and in seen_lives_, -1 means not read yet, so Watch takes its first reading as the
  // starting value.
  start_high_score_ = -1;
  high_score_passed_ = false;
  high_score_left_ = 0;
  seen_lives_[0] = seen_lives_[1] = -1;
  lives_flash_left_[0] = lives_flash_left_[1] = 0;
  craft_ = nullptr;
  craft_age_ = 0;
}

void Effects::Watch(World& world) {
  // The area banner, as each area begins.
  if (const MapScroller* scroller = world.FindObjectOfType<MapScroller>()) {
    if (scroller->current_area != seen_area_) {
      seen_area_ = scroller->current_area;
      banner_area_ = seen_area_;
      banner_left_ = kBannerFrames;
    }
  }
  // A mothership: the warning as it comes in.
  if (!mothership_) {
    if (IlmarVastrelAI* m = world.FindObjectOfType<IlmarVastrelAI>();
        m && !m->game_object().destroy_requested()) {
      mothership_ = m;
      warning_left_ = kWarningFrames;
    }
  }
  // The high score this game started with, once passed.
  if (const HighScoreController* hs = world.FindObjectOfType<HighScoreController>(); hs && hs->started()) {
    if (start_high_score_ < 0) start_high_score_ = hs->high_score;
    if (!high_score_passed_ && start_high_score_ > 0 && !world.store().sandboxed()) {
      for (const ScoreController* sc : world.FindObjectsOfType<ScoreController>()) {
        if (sc->score > start_high_score_) {
          high_score_passed_ = true;
          high_score_left_ = kHighScoreFrames;
        }
      }
    }
  }
  // A life more without a death in between: a bonus life.
  for (int owner = 0; owner < 2; ++owner) {
    if (const LifeController* lives = LifeController::Of(world, static_cast<Owner>(owner))) {
      int& seen = seen_lives_[owner];
      // Only a rise of exactly one since the last unpaused frame counts: 2 to 3 flashes, 2 to 4
      // does not.
      if (seen >= 0 && lives->life_count == seen + 1) lives_flash_left_[owner] = kLivesFlashFrames;
      seen = lives->life_count;
    }
  }
  // The craft: its death where it was last seen, a new one flies in.
  PlayerController* craft = craft_.get();
  // craft_ empties when the craft is gone, so its last recorded position is used. A craft_age_
  // above 0 says one had been seen, and zeroing it gives one explosion per loss; Reset zeroes it
  // too, so a scene change is not taken for a death.
  if (!craft && craft_age_ > 0) {
    const Vec2 at{craft_at_.x, craft_at_.y};
    Explode(at, 2.2f, 26, true, 0);
    Explode({at.x - 0.4f, at.y + 0.3f}, 1.2f, 6, false, 8);
    Explode({at.x + 0.4f, at.y - 0.2f}, 1.2f, 6, true, 14);
    AddShake(5, 20);
    craft_age_ = 0;
  }
  if (!craft) {
    if (PlayerController* found = world.FindObjectOfType<PlayerController>();
        found && !found->game_object().destroy_requested()) {
      craft_ = found;
      craft = found;
      craft_age_ = 0;
    }
  }
  if (craft) {
    craft_at_ = craft->position();
    ++craft_age_;
  }
}

void Effects::Age() {
  for (Flash& f : flashes_) --f.left;
  Drop(flashes_, [](const Flash& f) { return f.left <= 0 || !f.target; });
  for (Ghost& g : ghosts_) --g.left;
  Drop(ghosts_, [](const Ghost& g) { return g.left <= 0; });
  for (Spark& s : sparks_) {
    // With a delay of 8, age starts at -8 and the spark rests for 8 ticks, moving on the ninth.
    // The 0.94 drag limits the whole path to about 17 times the first speed.
    if (++s.age <= 0) continue;
    s.p = {s.p.x + s.v.x, s.p.y + s.v.y};
    s.v = {s.v.x * 0.94f, s.v.y * 0.94f};
  }
  Drop(sparks_, [](const Spark& s) { return s.age >= s.life; });
  for (Ring& r : rings_) ++r.age;
  Drop(rings_, [](const Ring& r) { return r.age >= r.life; });
  for (Blast& b : blasts_) {
    if (b.delay > 0) {
      --b.delay;
    } else {
      ++b.age;
    }
  }
  Drop(blasts_, [](const Blast& b) { return b.age >= kExplosionFrames * kBlastFramesEach; });
  for (Popup& p : popups_) {
    ++p.age;
    p.p = {p.p.x, p.p.y + 0.015f};
  }
  Drop(popups_, [](const Popup& p) { return p.age >= kPopupFrames; });
  if (banner_left_ > 0) --banner_left_;
  if (warning_left_ > 0) --warning_left_;
  if (high_score_left_ > 0) --high_score_left_;
  for (int& left : lives_flash_left_) {
    if (left > 0) --left;
  }
  // The strength holds until 8 frames remain, then fades but stays at 1 or more: for 5 pixels, 4
  // frames left gives 5 * 4 / 8 = 2, and 1 left gives 0, raised to 1.
  if (shake_left_ > 0) {
    --shake_left_;
    // Whole pixels, so pixel art stays crisp; smaller as it ends.
    const int reach = std::max(1, shake_pixels_ * std::min(shake_left_, 8) / 8);
    shake_ = {std::round(Random(-1.0f, 1.0f) * reach), std::round(Random(-1.0f, 1.0f) * reach)};
  } else {
    shake_ = {};
  }
}

}  // namespace kestrin

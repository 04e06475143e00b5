#pragma once
// Effects: what the game shows a player beyond its rules. Hits flash their
// target; kills leave an explosion sized by what died (sparks for a dart;
// a fireball, debris and a shock ring for a tank; a chain of blasts for the
// mothership) and the points, rising and fading; the craft's death is a big
// blast with a short shake, and the next craft flies in from below the
// screen. Banners name each area as it begins, warn of a mothership and
// greet a new high score; a bar shows the mothership's bridge; the lives
// row flashes on a bonus life; the score labels get an outline so they
// read over every map; the title shows the high score.
//
// It is a world system and an effect layer, never an object: it is not in
// the scene dump, nothing of play reads it, and it draws with its own
// random numbers, so a game plays, logs and stores exactly what it would
// without it. It learns of hits and kills from the components they happen
// to (Hit, Killed, Burst) and watches the rest each frame at the input
// stage (areas, motherships, scores, lives, the craft). Everything it holds
// lives a few seconds at most; it counts unpaused frames, so it freezes
// with the pause menu and starts over with each scene.
//
// The stored setting "reduce_motion" (Settings::kReduceMotion, the settings
// panel's REDUCE MOTION) turns the shake and the flashes off.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world_system.h"
#include "platform/draw/effect_layer.h"
#include "shared/feedback.h"

namespace kestrin {

class Armour;
class GameController;
class GameObject;
class IlmarVastrelAI;
class PlayerController;
class SpriteRenderer;

class Effects : public WorldSystem, public EffectLayer, public Feedback {
 public:
  static constexpr int kBannerFrames = 120;  // two seconds
  static constexpr int kWarningFrames = 150;
  static constexpr int kFlyInFrames = 36;
  static constexpr float kFlyInDepth = 5.0f;  // world units below its place the craft starts from

  // The world's effects, installed on first use; they become the world's
  // Feedback listener (shared/feedback.h), which is how play tells them.
  static Effects& Of(World& world);

  // A hit that did not destroy `target` (armour dented, a shot absorbed).
  void Hit(const GameObject& target) override;
  // `target` destroyed by a player for `points`, while it is still in place.
  void Killed(const GameObject& target, int points) override;
  // A bomb burst at `at`: a small shake when it is near the craft.
  void Burst(Vec3 at) override;

  bool reduce_motion() const { return reduce_motion_; }

  // WorldSystem: the frame's tick, before the frame's play.
  void InputStage(World& world) override;

  // EffectLayer.
  Vec2 Shake() const override;
  Vec2 DrawOffset(const GameObject& object) const override;
  void DrawOverWorld(EffectPainter& painter) const override;
  void DrawUnderUi(EffectPainter& painter) const override;
  void DrawOverUi(EffectPainter& painter) const override;

  // The place each area shows, for its banner ("" past the last).
  static std::string PlaceName(int area);
  // The fly-in's draw offset (world units, y) `frames` after the craft appeared.
  static float FlyInOffset(int frames);

  // What is alive now, for tests.
  std::size_t particle_count() const { return sparks_.size() + rings_.size() + blasts_.size(); }
  std::size_t popup_count() const { return popups_.size(); }
  int banner_area() const { return banner_left_ > 0 ? banner_area_ : 0; }
  bool warning_shown() const { return warning_left_ > 0; }
  bool high_score_shown() const { return high_score_left_ > 0; }
  int lives_flash_left(int owner = 0) const { return lives_flash_left_[owner]; }

 private:
  struct Flash {
    Ref<GameObject> target;
    int left;
  };
  struct Ghost {  // a destroyed target's shape, in white, for a few frames
    const Sprite* sprite;
    Vec2 centre;
    float scale;
    int left;
  };
  struct Spark {
    Vec2 p, v;
    int age, life;
    Color colour;
    float size;  // screen pixels
  };
  struct Ring {
    Vec2 p;
    float radius;  // world units at its end
    int age, life;
  };
  struct Blast {  // the explosion picture, scaled, after a delay
    Vec2 p;
    float scale;
    int delay, age;
  };
  struct Popup {
    Vec2 p;
    std::string text;
    float size;
    int age;
  };

  // The sprite renderers of `target` that flash with it.
  static std::vector<const SpriteRenderer*> FlashingParts(const GameObject& target);
  void Reset(World& world);
  void Watch(World& world);
  void Age();
  void Explode(Vec2 at, float scale, int sparks, bool ring, int delay);
  void AddShake(int pixels, int frames);
  float Random(float low, float high);  // cosmetic: never the world's random numbers

  World* world_ = nullptr;
  std::uint32_t seed_ = 0x2545F491u;
  int frame_ = 0;  // unpaused frames of this scene
  bool reduce_motion_ = false;
  std::uint64_t settings_stamp_ = 0;  // the store's stamp when reduce_motion_ was read
  bool paused_ = false;
  std::string scene_;
  Ref<GameController> game_;

  std::vector<Flash> flashes_;
  std::vector<Ghost> ghosts_;
  std::vector<Spark> sparks_;
  std::vector<Ring> rings_;
  std::vector<Blast> blasts_;
  std::vector<Popup> popups_;
  int shake_left_ = 0;
  int shake_pixels_ = 0;
  Vec2 shake_;

  // Watched.
  int seen_area_ = 0;
  int banner_area_ = 0;
  int banner_left_ = 0;
  Ref<IlmarVastrelAI> mothership_;
  int warning_left_ = 0;
  int start_high_score_ = -1;
  bool high_score_passed_ = false;
  int high_score_left_ = 0;
  int seen_lives_[2] = {-1, -1};  // by owner
  int lives_flash_left_[2] = {0, 0};
  Ref<PlayerController> craft_;
  Vec3 craft_at_;
  int craft_age_ = 0;
};

}  // namespace kestrin

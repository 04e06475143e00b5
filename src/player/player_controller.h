#pragma once
// One player's craft. After Spawn it flies itself up into play (a shrinking
// step per frame, hit area off, blinking); once above y -7 it has 2 s of
// invincibility in which it already moves and fires; then it plays. The gun
// and the bombs fire on their own at their reload intervals. It moves by its
// keys or by its player's game controller (the d-pad or the left stick; pad
// 0 for the first player, pad 1 for the second), in eight directions.
//
// Everything per frame is skipped while the game is paused, timers
// included. Movement and firing steps are per frame, not scaled by frame
// time; the timers count seconds of frame time and drop the excess.
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/ref.h"
#include "shared/craft.h"
#include "shared/owner.h"

namespace kestrin {

class AIUtility;
class AudioSource;

class PlayerController : public Craft {
 public:
  enum class PlayerState { spawning = 0, temporary_invincibility = 1, in_game = 2, undefined = 3 };

  static constexpr float kEntryStep = 0.3f;
  static constexpr float kEntryStepShrink = 0.001f;
  static constexpr float kArrivalHeight = -7.0f;
  static constexpr float kInvincibilityTime = 2.0f;
  static constexpr float kDiagonalFactor = 0.70710677f;
  static constexpr float kOnLandReticuleLifetime = 0.85f;

  std::vector<Ref<AIUtility>> ai_utils;
  PlayerState player_state = PlayerState::undefined;
  Key move_up = Key::None;
  Key move_left = Key::None;
  Key move_right = Key::None;
  Key move_down = Key::None;
  Owner owner = Owner::p1;
  float gatling_reload_time = 0.0f;
  float gatling_projectile_speed = 0.0f;
  float bomb_reload_time = 0.0f;
  float bomb_projectile_speed = 0.0f;
  float move_speed_scaler = 0.0f;
  const Template* on_land_reticule_prefab = nullptr;
  Ref<Reticule> the_reticule;  // its ReticuleHighlighter
  const Template* explosion_prefab = nullptr;
  float gatling_timer = 0.0f;
  float bomb_timer = 0.0f;
  float invincibility_timer = 0.0f;
  Vec3 mandatory_translation;
  const AudioClip* gatling_audio_clip = nullptr;
  const AudioClip* bomb_audio_clip = nullptr;
  const AudioClip* life_picked_up_clip = nullptr;
  Ref<AudioSource> my_audio_source;

  // Starts the entry into play; called right after the craft is created.
  void Spawn();
  // One step in the named direction ("Up", "Down", "Left", "Right"), for
  // the on-screen buttons; works in any state and while paused.
  void HandleMovementPad(const std::string& direction);
  void MakeExplodingAnimation();
  // Where a touch control (drag, joystick) that asks to take the craft from
  // `from` to `to` may take it: inside the lines the keys stop at (the first
  // toolkit's screen corners less its margin), so no control hides the
  // craft. Each axis is held at the line it would cross, and a craft already
  // beyond a line (one still flying in from below) is never pushed further
  // out, only allowed back in. Without a toolkit, `to` unchanged.
  Vec3 KeptInPlay(Vec3 from, Vec3 to);

  static void Bind(Binding<PlayerController>& b);

 protected:
  void Start() override;
  void Update() override;
  void OnContactBegin(TriggerArea& other) override;

 private:
  void AssignShooter();
  void GetInGame();
  void CountDownInvincibility();
  void HandleMovement();
  // The edge tests and the step shared by the keyboard and the pad.
  void Move(bool up, bool down, bool left, bool right);
  void HandleGun();
  void HandleBomb();
  void FireGatling();
  void FireBomb();
  void SetHitAreaEnabled(bool enabled);
  void SetBlinkerEnabled(bool enabled);
};

}  // namespace kestrin

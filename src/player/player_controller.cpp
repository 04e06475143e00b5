/*
 * Runs a craft through a small state machine, one step per Update: Spawn puts it into entry,
 * GetInGame flies it up and starts the invincibility, and CountDownInvincibility hands over to
 * normal play. Start must have gathered the toolkits (AIUtility) first, since the first one
 * supplies both the pause flag and the screen edges, and the tagged ones launch the shots. Keys,
 * pad and on-screen buttons all end in Move, while touch controls set the position themselves and
 * only ask KeptInPlay for the limit.
 */
#include "player/player_controller.h"

#include <algorithm>

#include "enemies/ai_utility.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"
#include "player/sprite_blinker.h"

namespace kestrin {

void PlayerController::Bind(Binding<PlayerController>& b) {
  b.Field("move_up", &PlayerController::move_up);
  b.Field("move_left", &PlayerController::move_left);
  b.Field("move_right", &PlayerController::move_right);
  b.Field("move_down", &PlayerController::move_down);
  b.Enum("owner", &PlayerController::owner, OwnerNames());
  // The lower bound keeps the interval above zero; at zero the gun would fire on every frame that
  // takes any time.
  b.Field("gatling_reload_time", &PlayerController::gatling_reload_time).Range(0.001, 3600);
  b.Field("gatling_projectile_speed", &PlayerController::gatling_projectile_speed);
  b.Field("bomb_reload_time", &PlayerController::bomb_reload_time).Range(0.001, 3600);
  b.Field("bomb_projectile_speed", &PlayerController::bomb_projectile_speed);
  b.Field("move_speed_scaler", &PlayerController::move_speed_scaler);
  b.Field("on_land_reticule_prefab", &PlayerController::on_land_reticule_prefab);
  b.Field("explosion_prefab", &PlayerController::explosion_prefab);
  b.Field("gatling_audio_clip", &PlayerController::gatling_audio_clip);
  b.Field("bomb_audio_clip", &PlayerController::bomb_audio_clip);
  b.Field("life_picked_up_clip", &PlayerController::life_picked_up_clip);
  // The names are picked by the enum's number, so this list must keep the order of PlayerState.
  b.Computed("player_state", [](const PlayerController& p) {
    return Binding<PlayerController>::DumpEnum(
        static_cast<int>(p.player_state), {"spawning", "temporary_invincibility", "in_game", "undefined"});
  });
  b.State("ai_utils", &PlayerController::ai_utils);
  b.State("the_reticule", &PlayerController::the_reticule);
  b.State("gatling_timer", &PlayerController::gatling_timer);
  b.State("bomb_timer", &PlayerController::bomb_timer);
  b.State("invincibility_timer", &PlayerController::invincibility_timer);
  b.State("mandatory_translation", &PlayerController::mandatory_translation);
  b.State("my_audio_source", &PlayerController::my_audio_source);
  b.Operation("HandleMovementPad", &PlayerController::HandleMovementPad);
  b.Operation("MakeExplodingAnimation", &PlayerController::MakeExplodingAnimation);
}

// Touches nothing that Start fills in, so it can run before Start.
void PlayerController::Spawn() {
  player_state = PlayerState::spawning;
  SetHitAreaEnabled(false);
  SetBlinkerEnabled(true);
  mandatory_translation = {0.0f, kEntryStep, 0.0f};
}

void PlayerController::Start() {
  ai_utils.clear();
  // Order matters: the front toolkit is the one asked for the pause and the edges.
  for (AIUtility* u : game_object().GetComponentsInChildren<AIUtility>()) ai_utils.emplace_back(u);
  the_reticule = GetComponentInChildren<Reticule>();
  AssignShooter();
  my_audio_source = GetComponent<AudioSource>();
}

void PlayerController::AssignShooter() {
  for (const auto& u : ai_utils) {
    if (u) u->owner = owner;
  }
}

void PlayerController::Update() {
  // A craft without a toolkit is faulty content: it does nothing at all.
  if (ai_utils.empty() || !ai_utils.front() || ai_utils.front()->is_paused()) return;
  // Comes after the pause test, so the key does nothing during a pause.
  if (world().input().GetKeyDown(Key::L)) world().set_time_scale(1.0f);
  switch (player_state) {
    case PlayerState::spawning:
      GetInGame();
      break;
    case PlayerState::temporary_invincibility:
      CountDownInvincibility();
      HandleMovement();
      HandleGun();
      HandleBomb();
      break;
    case PlayerState::in_game:
      HandleMovement();
      HandleGun();
      HandleBomb();
      break;
    // The initial state: a craft on which Spawn was never called stays idle here.
    case PlayerState::undefined:
      break;
  }
}

// The height is tested before the step, so the frame that ends the entry still moves the craft
// once more. The step falls from 0.3 to zero over 300 frames, a climb of about 45 units in all, so
// the craft must start less than that below the arrival height.
void PlayerController::GetInGame() {
  if (position().y > kArrivalHeight) {
    invincibility_timer = kInvincibilityTime;
    player_state = PlayerState::temporary_invincibility;
  }
  set_position(position() + mandatory_translation);
  mandatory_translation = mandatory_translation - Vec3{0.0f, kEntryStepShrink, 0.0f};
}

void PlayerController::CountDownInvincibility() {
  invincibility_timer -= world().delta_time();
  if (invincibility_timer < 0.0f) {
    player_state = PlayerState::in_game;
    SetHitAreaEnabled(true);
    SetBlinkerEnabled(false);
  }
}

void PlayerController::HandleMovement() {
  // The keys, or the player's own pad: pad 0 steers the first player's
  // craft, pad 1 the second's.
  const Input& input = world().input();
  const PadSteering pad = input.PadSteer(static_cast<int>(owner));
  Move(input.GetKey(move_up) || pad.up, input.GetKey(move_down) || pad.down,
       input.GetKey(move_left) || pad.left, input.GetKey(move_right) || pad.right);
}

// A direction counts only if the craft is not yet past that line, so the last step may overshoot
// it by up to one step, and a craft pressed against an edge slides along it at full speed. With a
// scaler of 0.1, up and right together move about 0.071 on each axis. Opposite directions cancel
// out, and three or more leave the craft where it is.
void PlayerController::Move(bool up, bool down, bool left, bool right) {
  if (ai_utils.empty() || !ai_utils.front()) return;
  const AIUtility& edges = *ai_utils.front();
  const float m = edges.movement_boundary;
  const float left_edge = edges.bounds_bottom_left.x;
  const float right_edge = edges.bounds_top_right.x;
  const float bottom_edge = edges.bounds_bottom_left.y;
  const float top_edge = edges.bounds_top_right.y;
  const Vec3 p = position();

  Vec3 v;
  int c = 0;
  if (up && p.y <= top_edge - m) {
    v = v + Vec3{0.0f, 1.0f, 0.0f};
    ++c;
  }
  if (down && p.y >= bottom_edge + m) {
    v = v + Vec3{0.0f, -1.0f, 0.0f};
    ++c;
  }
  if (left && p.x >= left_edge + m) {
    v = v + Vec3{-1.0f, 0.0f, 0.0f};
    ++c;
  }
  if (right && p.x <= right_edge - m) {
    v = v + Vec3{1.0f, 0.0f, 0.0f};
    ++c;
  }
  if (c == 2) v = v * kDiagonalFactor;
  if (c == 1 || c == 2) set_position(p + v * move_speed_scaler);
}

Vec3 PlayerController::KeptInPlay(Vec3 from, Vec3 to) {
  AIUtility* edges = ai_utils.empty() ? nullptr : ai_utils.front().get();
  if (!edges) return to;
  // Callers come from outside Update, so the edges are requested here before they are read.
  edges->PrecalculateBounds();
  if (!edges->bounds_have_been_calculated) return to;
  const float m = edges->movement_boundary;
  const auto keep = [](float was, float want, float low, float high) {
    // Widening the range to include the old value lets a craft outside come back but not go
    // further: with low -9 and a craft at -12, a wish for -13 gives -12 and one for -10 gives -10.
    // It also keeps the lower limit from exceeding the upper, which std::clamp requires.
    return std::clamp(want, std::min(low, was), std::max(high, was));
  };
  return {keep(from.x, to.x, edges->bounds_bottom_left.x + m, edges->bounds_top_right.x - m),
          keep(from.y, to.y, edges->bounds_bottom_left.y + m, edges->bounds_top_right.y - m), to.z};
}

// Any other text, including different capitals, moves nothing.
void PlayerController::HandleMovementPad(const std::string& direction) {
  Log::Write("PC:" + direction);
  if (direction == "Left") Log::Write("Left");
  Move(direction == "Up", direction == "Down", direction == "Left", direction == "Right");
}

void PlayerController::HandleGun() {
  gatling_timer += world().delta_time();
  // At most one volley per frame: with a reload time of 0.25 and frames of 0.1 s it fires every
  // 0.3 s.
  if (gatling_reload_time < gatling_timer) {
    gatling_timer = 0.0f;
    FireGatling();
  }
}

void PlayerController::HandleBomb() {
  bomb_timer += world().delta_time();
  if (bomb_reload_time < bomb_timer) {
    bomb_timer = 0.0f;
    FireBomb();
  }
}

void PlayerController::FireGatling() {
  for (const auto& u : ai_utils) {
    if (u && u->game_object().CompareTag("gatling")) {
      u->LaunchPlayerProjectile(u->position(), gatling_projectile_speed);
    }
  }
  // One sound per volley, however many toolkits fired.
  if (my_audio_source) my_audio_source->PlayOneShot(gatling_audio_clip);
}

void PlayerController::FireBomb() {
  for (const auto& u : ai_utils) {
    if (!u || !u->game_object().CompareTag("bomb")) continue;
    // Without a reticule only the landing mark is left out; the bomb still launches, from the
    // craft's own position rather than the toolkit's.
    if (the_reticule) {
      u->CreateOnLandReticule(on_land_reticule_prefab, the_reticule->position(), kOnLandReticuleLifetime);
    }
    u->LaunchPlayerBomb(position(), bomb_projectile_speed);
  }
  if (my_audio_source) my_audio_source->PlayOneShot(bomb_audio_clip);
}

void PlayerController::MakeExplodingAnimation() { Instantiate(world(), explosion_prefab, position()); }

// Only plays the pickup sound; no life is counted here.
void PlayerController::OnContactBegin(TriggerArea& other) {
  if (!other.game_object().GetComponent<ExtraLife>()) return;
  if (my_audio_source) my_audio_source->PlayOneShot(life_picked_up_clip);
}

// Looked up at each call, so it works before Start, and a craft without the component is left as
// it is.
void PlayerController::SetHitAreaEnabled(bool enabled) {
  if (auto* hit_area = GetComponent<BoxArea>()) hit_area->set_enabled(enabled);
}

void PlayerController::SetBlinkerEnabled(bool enabled) {
  if (auto* blinker = GetComponent<SpriteBlinker>()) blinker->set_enabled(enabled);
}

}  // namespace kestrin

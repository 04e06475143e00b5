/*
 * Takes the object through four states in a fixed order, one state's work per unpaused frame. The
 * init state supplies shooting_position, hunt flies to it, fire stays there for a time drawn at
 * creation, and escape accelerates upwards until the object is destroyed. A change of state takes
 * effect in the next frame.
 */
#include "enemies/vessik_ai.h"

#include "enemies/ai_utility.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// Moves `from` straight towards `to` by at most `max_step`, never past it.
Vec3 MoveTowards(Vec3 from, Vec3 to, float max_step) {
  const Vec3 d = to - from;
  const float length = d.Magnitude();
  // A target within reach is returned exactly, which prevents overshoot; the zero test guards the
  // division. From 10 units away a max_step of 2 covers a fifth of the way.
  if (length <= max_step || length == 0.0f) return to;
  return from + d * (max_step / length);
}

}  // namespace

const std::vector<std::string>& VessikAI::AIStateNames() {
  static const std::vector<std::string> names = {"init", "hunt", "fire", "escape"};
  return names;
}

void VessikAI::Bind(Binding<VessikAI>& b) {
  b.Computed("ai_state", [](const VessikAI& v) {
    return Binding<VessikAI>::DumpEnum(static_cast<int>(v.ai_state), AIStateNames());
  });
  b.State("ai_util", &VessikAI::ai_util);
  b.Field("max_fire_count", &VessikAI::max_fire_count);
  b.Field("move_speed_scaler", &VessikAI::move_speed_scaler);
  b.Field("gun_clip", &VessikAI::gun_clip);
  b.State("fire_count", &VessikAI::fire_count);
  b.State("escape_wait_threshold", &VessikAI::escape_wait_threshold);
  b.State("wait_threshold", &VessikAI::wait_threshold);
  b.State("escape_vector_y", &VessikAI::escape_vector_y);
  b.State("shooting_position", &VessikAI::shooting_position);
}

void VessikAI::OnCreate() {
  fire_count = 0;
  ai_util = GetComponent<AIUtility>();
  ai_state = AIState::init;
  escape_wait_threshold = world().random().Range(kEscapeWaitMin, kEscapeWaitMax);
  escape_vector_y = 0.0f;
}

void VessikAI::Update() {
  if (!ai_util || ai_util->is_paused()) return;
  HandleUpdate();
}

void VessikAI::HandleUpdate() {
  switch (ai_state) {
    case AIState::init:
      // Done before the edge test, so hunt has a position to fly to even when init lasts a single
      // frame.
      shooting_position = ai_util->GetToShootingRangeInFrontOfPlayer(kFiringHeight);
      // Well inside the view it waits; near an edge or outside it sets off.
      if (ai_util->IsOutsideViewport(position(), kInitPadding)) ai_state = AIState::hunt;
      break;
    case AIState::hunt:
      set_position(MoveTowards(position(), shooting_position, move_speed_scaler * world().delta_time()));
      if (AIUtility::WithinDistance(shooting_position, position(), kArrivalDistance)) {
        wait_threshold = 0.0f;
        ai_state = AIState::fire;
      }
      break;
    case AIState::fire:
      if (fire_count < max_fire_count) {
        if (fire_count == 0 && gun_clip && ai_util->PlayerIsStillInPlay()) {
          if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(gun_clip);
        }
        ai_util->LaunchProjectile(position(), true);
      }
      // Counts frames in this state, not shots: with max_fire_count 3, ten frames give three shots
      // and a count of 10. This also keeps the sound to the first frame.
      ++fire_count;
      wait_threshold += world().delta_time();
      // wait_threshold is the time spent here and escape_wait_threshold its limit. With a limit of
      // 0.3 s and frames of 0.125 s, the third frame, at 0.375 s, is the last.
      if (wait_threshold > escape_wait_threshold) ai_state = AIState::escape;
      break;
    case AIState::escape:
      Ruuuuun();
      break;
  }
}

void VessikAI::Ruuuuun() {
  // The step itself grows: at 0.02 s a frame it is 0.08, then 0.16, then 0.24.
  escape_vector_y += kEscapeAcceleration * world().delta_time();
  set_position(position() + Vec3{0.0f, escape_vector_y, 0.0f});
  if (ai_util->IsOutsideViewport(position(), kRemovalPadding)) world().Destroy(&game_object());
}

}  // namespace kestrin

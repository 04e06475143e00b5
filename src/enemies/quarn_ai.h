#pragma once
// The quarn: a drifting air craft. In `init` it homes on a jittered craft
// position every frame (it is never removed there) until it is more than a
// unit inside every edge of the view; then, in `main`, it drifts in a
// straight line at movement_speed, fires a volley every reload_time (a
// single self-aiming shot, an arc of five or a full circle of eight) and is
// removed once more than a unit outside the view.
//
// Each quarn is unpredictable in one of two ways, set on its template: with
// the warp ability it jumps every 1 to 3 s to a random point of the view at
// least 2 units from a jittered craft position and re-aims (only during its
// first existence_threshold seconds of drifting); without it, it turns its
// drift by a random multiple of 45 degrees (0 to 270) every 0.5 to 3 s. It
// may be set to destroy itself with its first volley. While it drifts, its
// audio source is asked every frame to play its clip after 0.3 s. Nothing
// happens in a paused frame.
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/component_lookup.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;
class AudioSource;

class QuarnAI : public Component {
 public:
  enum class AIState { init, main };
  enum class FiringMode { single = 0, arc = 1, full_circle = 2 };
  static constexpr float kAimJitter = 3.0f;     // on x and y of the aim point
  static constexpr float kInitPadding = -1.0f;  // main starts a unit inside the view
  static constexpr float kRemovalPadding = 1.0f;
  static constexpr float kWarpSafeZone = 2.0f;  // never lands this close to its aim
  static constexpr float kSoundDelay = 0.3f;
  static constexpr int kTurnSteps = 7;  // 0..6 steps of 45 degrees
  static constexpr float kTurnStep = 45.0f;

  AIState ai_state = AIState::init;
  Ref<AIUtility> ai_util;
  Vec3 movement_vector;
  bool has_warp_ability = false;
  float reload_time = 0.0f;
  float movement_speed = 0.0f;
  bool self_destruct_after_firing = false;
  float existence_threshold = 15.0f;
  float existence_elapsed = 0.0f;
  float warp_threshold = 0.0f;
  float time_since_last_warp = 0.0f;
  float time_since_last_fire = 0.0f;
  float unpredictable_move_threshold = 0.0f;
  float time_since_last_unpredictable_move = 0.0f;
  float warp_min = 1.0f;
  float warp_max = 3.0f;
  float um_min = 0.5f;
  float um_max = 3.0f;
  FiringMode firing_mode = FiringMode::single;
  // Played on the object's audio source with every volley (optional).
  const AudioClip* gun_clip = nullptr;

  void HandleUpdate();
  // Aims at a jittered craft position, movement_speed long. Sitting exactly
  // on the aim point keeps the previous vector.
  void CalculateMovementVector();
  void MoveMyAss(bool do_not_destroy = false);
  void Fire();
  void HandleWarpAbility();
  void ExecuteWarp();
  void MakeUnpredictableMove();
  void ReRollWarpThreshold();
  void ReRollUnpredictableMoveThreshold();

  static const std::vector<std::string>& FiringModeNames();
  static void Bind(Binding<QuarnAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  ComponentLookup<AudioSource> audio_source_;  // the object's, looked up again when it changes
};

}  // namespace kestrin

#pragma once
// The vessik: an air craft that comes into the screen, flies to a firing
// position 5 units above a player's craft, stops there and fires a stream of
// straight shots (one a frame, at most max_fire_count) down at the craft for
// a random 0.1 to 0.5 s, then climbs away faster and faster and removes
// itself once more than a unit outside the view.
//
// The firing position follows a craft while the vessik waits in `init` (it
// waits there while it is well inside the view, more than 2 units from every
// edge) and is frozen when it leaves `init`. Nothing happens in a paused
// frame.
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;

class VessikAI : public Component {
 public:
  enum class AIState { init, hunt, fire, escape };
  static constexpr float kFiringHeight = 5.0f;        // above the craft
  static constexpr float kInitPadding = -2.0f;        // view shrunk by 2: waits inside it
  static constexpr float kArrivalDistance = 0.5f;     // close enough to the firing position
  static constexpr float kEscapeAcceleration = 4.0f;  // per-frame step gained per second
  static constexpr float kRemovalPadding = 1.0f;
  static constexpr float kEscapeWaitMin = 0.1f;
  static constexpr float kEscapeWaitMax = 0.5f;

  AIState ai_state = AIState::init;
  Ref<AIUtility> ai_util;
  int max_fire_count = 0;
  float move_speed_scaler = 0.0f;
  int fire_count = 0;
  float escape_wait_threshold = 0.0f;
  float wait_threshold = 0.0f;
  float escape_vector_y = 0.0f;
  Vec3 shooting_position;
  // Played on the object's audio source with the first shot of the stream
  // (optional).
  const AudioClip* gun_clip = nullptr;

  void HandleUpdate();
  void Ruuuuun();

  static const std::vector<std::string>& AIStateNames();
  static void Bind(Binding<VessikAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace kestrin

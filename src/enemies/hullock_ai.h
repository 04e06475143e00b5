#pragma once
// The hullock: a ground vehicle that moves straight up or down the screen at
// a constant step and dodges bombs. Once inside the view (widened by half a
// unit), a bomb landing marker ("on_land_reticule") closer than a unit makes
// it toss a coin every frame; on a win it brakes, reverses (5 % of its
// cruising speed a frame), runs the other way for a random 0.1 to 1 s
// (`delayed`) and then snaps back to its former direction at about its
// former speed. It never fires and never removes itself. Nothing happens in
// a paused frame.
//
// It dodges at most `max_dodges` times, then drives on past the markers:
// under a craft that does not move the markers never stop, and a hullock
// that dodged every one would stay on the screen for ever, more of them
// with every group. So, like every other kind, it leaves the screen in the
// end (and its StrayRemover takes it away) unless a bomb gets it first.
#include <string>
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;

class HullockAI : public Component {
 public:
  enum class AIState { move_into_play, main, avoidance_upwards, avoidance_downwards, delayed };
  static constexpr float kPlayPadding = 0.5f;  // the view widened by this counts as in play
  static constexpr float kMarkerDistance = 1.0f;
  static constexpr float kTurnAroundShare = -0.05f;
  static constexpr float kDelayMin = 0.1f;
  static constexpr float kDelayMax = 1.0f;

  AIState ai_state = AIState::move_into_play;
  Ref<AIUtility> ai_util;
  float move_speed_scaler = 0.0f;
  float move_speed = 0.0f;
  float turn_around_step = 0.0f;
  float turn_around_speed = 0.0f;
  float delay_threshold = 1.0f;
  float time_since_avoidance = 0.0f;
  int max_dodges = 3;
  int dodges = 0;  // dodges begun

  void HandleStateTransition();
  void HandleTasks();
  void Avoid();
  void MoveMyAss();
  void ReRollDelayDice();

  static const std::vector<std::string>& AIStateNames();
  static void Bind(Binding<HullockAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void EnterDelayed();
};

}  // namespace kestrin

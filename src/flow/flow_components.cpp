/*
 * Enters the flow component types in the registry, each under a string name.
 */
#include "flow/continue_info.h"
#include "flow/game_controller.h"
#include "flow/high_score_controller.h"
#include "flow/life_controller.h"
#include "flow/life_icon.h"
#include "flow/score_adder.h"
#include "flow/score_controller.h"
#include "flow/score_text.h"
#include "game_components.h"

namespace kestrin {

// The strings are separate from the class names, so renaming a class does not change the name it
// is registered under. A new flow component needs its own line here and its header above.
void RegisterFlowComponents(ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<ContinueInfo>("ContinueInfo");
  registry.Register<LifeController>("LifeController");
  registry.Register<LifeIcon>("LifeIcon");
  registry.Register<ScoreAdder>("ScoreAdder");
  registry.Register<ScoreController>("ScoreController");
  registry.Register<ScoreText>("ScoreText");
  registry.Register<HighScoreController>("HighScoreController");
}

}  // namespace kestrin

#include "enemies/ai_utility.h"
#include "enemies/fizzet_ai.h"
#include "game_components.h"

namespace kestrin {

void RegisterEnemiesComponents(ComponentRegistry& registry) {
  registry.Register<AIUtility>("AIUtility");
  registry.Register<FizzetAI>("FizzetAI");
}

}  // namespace kestrin

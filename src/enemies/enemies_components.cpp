#include "enemies/ai_utility.h"
#include "enemies/fizzet_ai.h"
#include "enemies/pellun_ai.h"
#include "enemies/quarn_ai.h"
#include "enemies/stray_remover.h"
#include "enemies/vessik_ai.h"
#include "game_components.h"

namespace kestrin {

void RegisterEnemiesComponents(ComponentRegistry& registry) {
  registry.Register<AIUtility>("AIUtility");
  registry.Register<FizzetAI>("FizzetAI");
  registry.Register<PellunAI>("PellunAI");
  registry.Register<QuarnAI>("QuarnAI");
  registry.Register<StrayRemover>("StrayRemover");
  registry.Register<VessikAI>("VessikAI");
}

}  // namespace kestrin

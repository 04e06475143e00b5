/*
 * Enters the enemy components into the registry, pairing each class with a string equal to its
 * class name. A new component of this kind needs both an include here and a Register line below.
 */
#include "enemies/ai_utility.h"
#include "enemies/fizzet_ai.h"
#include "enemies/gunner_ai.h"
#include "enemies/heskorb_ai.h"
#include "enemies/hullock_ai.h"
#include "enemies/ilmar_vastrel_ai.h"
#include "enemies/ilmar_vastrel_corpse_ai.h"
#include "enemies/pellun_ai.h"
#include "enemies/plennet_ai.h"
#include "enemies/quarn_ai.h"
#include "enemies/stray_remover.h"
#include "enemies/vessik_ai.h"
#include "game_components.h"

namespace kestrin {

// The registry is passed in by reference and filled in place; each call adds one class, and none
// uses the result of another.
void RegisterEnemiesComponents(ComponentRegistry& registry) {
  registry.Register<AIUtility>("AIUtility");
  registry.Register<FizzetAI>("FizzetAI");
  registry.Register<HullockAI>("HullockAI");
  registry.Register<PellunAI>("PellunAI");
  registry.Register<PlennetAI>("PlennetAI");
  registry.Register<HeskorbAI>("HeskorbAI");
  registry.Register<GunnerAI>("GunnerAI");
  registry.Register<IlmarVastrelAI>("IlmarVastrelAI");
  registry.Register<IlmarVastrelCorpseAI>("IlmarVastrelCorpseAI");
  registry.Register<QuarnAI>("QuarnAI");
  registry.Register<StrayRemover>("StrayRemover");
  registry.Register<VessikAI>("VessikAI");
}

}  // namespace kestrin

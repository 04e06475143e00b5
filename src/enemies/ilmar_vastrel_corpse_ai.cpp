/*
 * Works out the wreck's vertical step anew in each unpaused frame and only then moves by it, so
 * even the first move is already slowed.
 */
#include "enemies/ilmar_vastrel_corpse_ai.h"

#include <algorithm>

#include "enemies/ai_utility.h"
#include "platform/core/world.h"

namespace kestrin {

void IlmarVastrelCorpseAI::Bind(Binding<IlmarVastrelCorpseAI>& b) {
  b.State("movement_vector", &IlmarVastrelCorpseAI::movement_vector);
  b.State("ai_util", &IlmarVastrelCorpseAI::ai_util);
  b.Field("ease_factor", &IlmarVastrelCorpseAI::ease_factor);
}

void IlmarVastrelCorpseAI::OnCreate() { ai_util = GetComponent<AIUtility>(); }

void IlmarVastrelCorpseAI::Update() {
  if (ai_util && ai_util->is_paused()) return;
  UpdateMovementVector();
  MoveMyAss();
}

void IlmarVastrelCorpseAI::UpdateMovementVector() {
  // With ease_factor 0.04 a step of 0.05 becomes 0.01, then -0.01 rather than -0.03. A step that
  // starts below -0.01 is raised to it at once.
  movement_vector = {0.0f, std::max(movement_vector.y - ease_factor, kSinkSpeed), 0.0f};
}

void IlmarVastrelCorpseAI::MoveMyAss() { set_position(position() + movement_vector); }

void IlmarVastrelCorpseAI::SetInitialVector(Vec3 init) { movement_vector = init; }

}  // namespace kestrin

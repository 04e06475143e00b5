#pragma once
// On the bomb: creates the burst where the bomb bursts and hands it the
// bomb's owner, who is credited with everything the burst destroys.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "shared/owner.h"

namespace kestrin {

class ExplosionMaker : public Component {
 public:
  const Template* explosion_prefab = nullptr;
  Owner owner = Owner::p1;

  // Creates the burst at location, unrotated, owned by this maker's owner.
  void MakeBoom(Vec3 location);

  static void Bind(Binding<ExplosionMaker>& b) {
    b.Field("explosion_prefab", &ExplosionMaker::explosion_prefab);
    b.Enum("owner", &ExplosionMaker::owner, OwnerNames());
  }
};

}  // namespace kestrin

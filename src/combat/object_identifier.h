#pragma once
// ObjectIdentifier names the kind (EnemyType) of an enemy template. The
// spawners find the template of a kind by it, and a destroyed corner part of
// a larger target finds that target's root by it (the nearest one on the
// part or its ancestors) to show its wreck sprite there.
#include <optional>

#include "shared/enemy_type.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

struct Template;

class ObjectIdentifier : public Component {
 public:
  EnemyTypes::EnemyType enemy_type = EnemyTypes::pellun;

  // The enemy_type that the template's root object carries, without making
  // an instance; none when the root has no ObjectIdentifier.
  static std::optional<EnemyTypes::EnemyType> KindOfTemplate(const Template& t);

  static void Bind(Binding<ObjectIdentifier>& b) {
    b.Enum("enemy_type", &ObjectIdentifier::enemy_type, EnemyTypeNames());
  }
};

}  // namespace kestrin

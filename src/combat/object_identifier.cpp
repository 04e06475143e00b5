#include "combat/object_identifier.h"

#include "platform/content/content.h"

namespace kestrin {

std::optional<EnemyTypes::EnemyType> ObjectIdentifier::KindOfTemplate(const Template& t) {
  for (const CompDesc& comp : t.root.components) {
    if (!comp.cls) continue;
    std::unique_ptr<Component> probe = comp.cls->create();
    auto* identifier = dynamic_cast<ObjectIdentifier*>(probe.get());
    if (!identifier) continue;
    // The compiled field values; enemy_type needs no other object to resolve.
    InstanceContext no_objects;
    for (const auto& set : comp.setters) set(*identifier, no_objects);
    return identifier->enemy_type;
  }
  return std::nullopt;
}

}  // namespace kestrin

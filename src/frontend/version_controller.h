#pragma once
// The build label: when its object is created, the text mesh on it reads
// "Build " followed by `version`.
#include <string>

#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class VersionController : public Component {
 public:
  std::string version;

  static void Bind(Binding<VersionController>& b) { b.Field("version", &VersionController::version); }

 protected:
  void OnCreate() override;
};

}  // namespace kestrin

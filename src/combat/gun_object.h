#pragma once
// Marks a gun shot. A flying shot without it is a bomb; air targets and
// absorbers test for it to tell gun shots from everything else.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class GunObject : public Component {
 public:
  static void Bind(Binding<GunObject>&) {}
};

}  // namespace kestrin

#pragma once
// Marks a gun shot. A flying shot without it is a bomb; air targets and
// absorbers test for it to tell gun shots from everything else.
#include "platform/binding.h"
#include "platform/component.h"

namespace kestrin {

class GunObject : public Component {
 public:
  static void Bind(Binding<GunObject>&) {}
};

}  // namespace kestrin

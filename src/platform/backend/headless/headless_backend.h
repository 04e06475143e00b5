#pragma once
// No window, no sound device: frames run at the chosen fixed frame time as
// fast as the machine allows.
#include <chrono>

#include "platform/backend.h"

namespace kestrin {

class HeadlessBackend : public Backend {
 public:
  bool PumpEvents(Input&) override { return true; }
  void Draw(const World&) override {}
  bool Screenshot(const World& world, const std::string& path) override;
  bool realtime() const override { return false; }
  double Now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

}  // namespace kestrin

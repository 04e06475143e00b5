#pragma once
// No window, no sound device: frames run at the chosen fixed frame time as
// fast as the machine allows. When a screenshot is asked for, frames are
// drawn into a software canvas, the same picture the window shows.
#include <chrono>

#include "platform/backend/backend.h"
#include "platform/draw/software_canvas.h"

namespace kestrin {

class HeadlessBackend : public Backend {
 public:
  bool PumpEvents(Input&) override { return true; }
  void Draw(const World& world) override { canvas_.Draw(world); }
  bool Screenshot(const World& world, const std::string& path) override;
  bool realtime() const override { return false; }
  double Now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  const SoftwareCanvas& canvas() const { return canvas_; }

 private:
  SoftwareCanvas canvas_;
};

}  // namespace kestrin

#pragma once
// What the frame loop needs from a window (or from no window): events in,
// pictures out. The headless backend has no window and no sound device;
// it can still draw the same picture into an offscreen image.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/input.h"

namespace kestrin {

class World;
class Content;

class Backend {
 public:
  virtual ~Backend() = default;
  // Reads pending events into `input` (after input.BeginFrame()). Returns
  // false when the player closed the window.
  virtual bool PumpEvents(Input& input) = 0;
  // Applies the player's settings kept in the world's store (core/settings.h)
  // and stores what the player changed through the window itself (F11).
  // Called before the first frame and before every picture.
  virtual void Sync(World&) {}
  // Draws the world as it stands after a frame.
  virtual void Draw(const World& world) = 0;
  // Shows what was drawn (waits for vsync on a real window).
  virtual void Present() {}
  // Writes the last drawn picture as a PNG; false with a log line on failure.
  virtual bool Screenshot(const World& world, const std::string& path) = 0;
  // True when frames follow the wall clock (a real window).
  virtual bool realtime() const = 0;
  // Seconds since some fixed point, for pacing real-time frames.
  virtual double Now() const = 0;
  // The path of a file the player dropped on the window since the last
  // call ("" for none).
  virtual std::string TakeDroppedFile() { return {}; }
  // The kept games in `folder` changed; `names` are its files now (a
  // browser copies them to the page's storage).
  virtual void GamesKept(const std::filesystem::path& /*folder*/, const std::vector<std::string>& /*names*/) {
  }
};

}  // namespace kestrin

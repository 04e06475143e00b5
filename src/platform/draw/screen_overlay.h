#pragma once
// Things a platform service draws over the whole game, above its user
// interface: the advertising SDK's banner and full-screen advertisements.
// The renderer asks the current overlay for its shapes each time it draws.
// Positions are screen pixels, origin bottom left, y up.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kestrin {

struct OverlayShape {
  float x = 0.0f;  // left
  float y = 0.0f;  // bottom
  float width = 0.0f;
  float height = 0.0f;
  Color colour;
  std::string text;        // empty: a filled rectangle; else text centred in it
  float text_size = 2.0f;  // screen pixels per font pixel
};

class ScreenOverlay {
 public:
  virtual ~ScreenOverlay() = default;
  // Appends the shapes to draw, back to front, for a screen of this size.
  virtual void CollectShapes(int screen_width, int screen_height, std::vector<OverlayShape>& out) const = 0;

  // The overlay the renderer draws (null: none). Set and read on the frame loop.
  static ScreenOverlay* Current() { return current_; }
  static void SetCurrent(ScreenOverlay* overlay) { current_ = overlay; }
  // The program's own overlay, drawn over the current one: a replay's
  // banner and controls, a message to the player (null: none).
  static ScreenOverlay* Top() { return top_; }
  static void SetTop(ScreenOverlay* overlay) { top_ = overlay; }

 private:
  inline static ScreenOverlay* current_ = nullptr;
  inline static ScreenOverlay* top_ = nullptr;
};

}  // namespace kestrin

#pragma once
// Makes pictures and clips ahead of their first use, on a thread of its own,
// so that a windowed game's first play of the theme or first draw of a map
// finds it made instead of making it in the middle of a frame.
//
// Clips come first, longest first (the scores, which take longest to render
// and stall a frame most), then pictures, largest first (the maps). Each is
// made through its own once-only maker (MadeOnce), so a frame that asks for
// one before the thread reached it makes it itself, and one that asks while
// the thread is making it waits for it. What is made, and its address, is
// the same either way.
//
// Not started headless (nothing is shown or heard) nor in the browser build,
// which has no threads: there everything is made on first use.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/content/assets.h"

namespace kestrin {

class BackgroundMaker {
 public:
  // The assets must outlive the maker.
  BackgroundMaker(std::vector<const Sprite*> sprites, std::vector<const AudioClip*> clips);
  // Stops after the asset being made and waits for the thread.
  ~BackgroundMaker();
  BackgroundMaker(const BackgroundMaker&) = delete;
  BackgroundMaker& operator=(const BackgroundMaker&) = delete;

  // True once every asset is made (for tests).
  bool done() const { return done_.load(std::memory_order_acquire); }

 private:
  void Run(std::vector<const Sprite*> sprites, std::vector<const AudioClip*> clips);

  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
#ifndef __EMSCRIPTEN__
  std::thread thread_;
#endif
};

}  // namespace kestrin

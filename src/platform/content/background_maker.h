#pragma once
// Makes pictures and clips ahead of their first use, so that a windowed
// game's first play of the theme or first draw of a map finds it made
// instead of making it in the middle of a frame.
//
// Clips come first, longest first (the scores, which take longest to render
// and stall a frame most), then pictures, largest first (the maps). Each is
// made through its own once-only maker (MadeOnce), so a frame that asks for
// one before the maker reached it makes it itself, and one that asks while
// the maker is making it waits for it. What is made, and its address, is
// the same either way.
//
// Native builds make them on a thread of their own. The browser build has
// no threads: its host calls MakeNext between pictures, one asset a call.
// Not used headless at all (nothing is shown or heard).
#include <atomic>
#include <cstddef>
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

  // Where no thread runs (the browser build): makes the next asset on the
  // caller's thread. False once every one is made. Does nothing where the
  // thread runs.
  bool MakeNext();

  // True once every asset is made (for tests).
  bool done() const { return done_.load(std::memory_order_acquire); }

 private:
  bool MakeOne();  // the next in order; false when none is left

  std::vector<const AudioClip*> clips_;
  std::vector<const Sprite*> sprites_;
  std::size_t next_ = 0;  // into clips_ then sprites_; touched by one thread only
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
#ifndef __EMSCRIPTEN__
  std::thread thread_;
#endif
};

}  // namespace kestrin

/*
 * Sorts both lists once, then walks them with one index that runs through the clips and on into
 * the sprites. Each step calls samples() or pixels() and drops the result, since the call itself
 * fills the asset's cache. Either the thread or MakeNext drives MakeOne in a given build, so the
 * index needs no lock.
 */
#include "platform/content/background_maker.h"

#include <algorithm>

namespace kestrin {

BackgroundMaker::BackgroundMaker(std::vector<const Sprite*> sprites, std::vector<const AudioClip*> clips)
    : clips_(std::move(clips)), sprites_(std::move(sprites)) {
  // Sorting by sample_count() renders nothing, and clips of equal length keep the order they were
  // given in.
  std::stable_sort(clips_.begin(), clips_.end(), [](const AudioClip* a, const AudioClip* b) {
    return a->sample_count() > b->sample_count();
  });
  std::stable_sort(sprites_.begin(), sprites_.end(), [](const Sprite* a, const Sprite* b) {
    return static_cast<long long>(a->width) * a->height > static_cast<long long>(b->width) * b->height;
  });
#ifndef __EMSCRIPTEN__
  thread_ = std::thread([this] {
    while (!stop_.load(std::memory_order_relaxed) && MakeOne()) {
    }
  });
#endif
}

BackgroundMaker::~BackgroundMaker() {
  stop_.store(true, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
  if (thread_.joinable()) thread_.join();
#endif
}

bool BackgroundMaker::MakeNext() {
#ifdef __EMSCRIPTEN__
  return MakeOne();
#else
  return false;
#endif
}

bool BackgroundMaker::MakeOne() {
  if (next_ < clips_.size()) {
    clips_[next_++]->samples();
  } else if (next_ < clips_.size() + sprites_.size()) {
    sprites_[next_++ - clips_.size()]->pixels();
  }
  if (next_ < clips_.size() + sprites_.size()) return true;
  done_.store(true, std::memory_order_release);
  return false;
}

}  // namespace kestrin

#include "platform/content/background_maker.h"

#include <algorithm>

namespace kestrin {

BackgroundMaker::BackgroundMaker(std::vector<const Sprite*> sprites, std::vector<const AudioClip*> clips) {
  std::stable_sort(clips.begin(), clips.end(),
                   [](const AudioClip* a, const AudioClip* b) { return a->sample_count() > b->sample_count(); });
  std::stable_sort(sprites.begin(), sprites.end(), [](const Sprite* a, const Sprite* b) {
    return static_cast<long long>(a->width) * a->height > static_cast<long long>(b->width) * b->height;
  });
#ifdef __EMSCRIPTEN__
  (void)sprites;
  (void)clips;
#else
  thread_ = std::thread([this, sprites = std::move(sprites), clips = std::move(clips)]() mutable {
    Run(std::move(sprites), std::move(clips));
  });
#endif
}

BackgroundMaker::~BackgroundMaker() {
  stop_.store(true, std::memory_order_relaxed);
#ifndef __EMSCRIPTEN__
  if (thread_.joinable()) thread_.join();
#endif
}

void BackgroundMaker::Run(std::vector<const Sprite*> sprites, std::vector<const AudioClip*> clips) {
  for (const AudioClip* clip : clips) {
    if (stop_.load(std::memory_order_relaxed)) return;
    clip->samples();
  }
  for (const Sprite* sprite : sprites) {
    if (stop_.load(std::memory_order_relaxed)) return;
    sprite->pixels();
  }
  done_.store(true, std::memory_order_release);
}

}  // namespace kestrin

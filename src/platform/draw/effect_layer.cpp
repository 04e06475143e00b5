/*
 * Keeps one list for the whole process that pairs worlds with the layers drawing over them. Attach
 * replaces a world's pair, For finds it by the world's address, and the destructor takes the layer
 * out again.
 */
#include "platform/draw/effect_layer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrin {
namespace {

// Worlds and their layers, all on the frame loop's thread.
std::vector<std::pair<const World*, EffectLayer*>>& Layers() {
  static std::vector<std::pair<const World*, EffectLayer*>> layers;
  return layers;
}

}  // namespace

EffectLayer::~EffectLayer() {
  auto& layers = Layers();
  // Matched by layer, so one attached to several worlds leaves them all.
  layers.erase(
      std::remove_if(layers.begin(), layers.end(), [this](const auto& p) { return p.second == this; }),
      layers.end());
}

const EffectLayer* EffectLayer::For(const World& world) {
  for (const auto& [w, layer] : Layers()) {
    if (w == &world) return layer;
  }
  return nullptr;
}

void EffectLayer::Attach(const World& world, EffectLayer* layer) {
  auto& layers = Layers();
  // Removing the old pair first makes a null layer a plain detach.
  layers.erase(std::remove_if(layers.begin(), layers.end(), [&](const auto& p) { return p.first == &world; }),
               layers.end());
  if (layer) {
    layer->world_ = &world;
    layers.emplace_back(&world, layer);
  }
}

}  // namespace kestrin

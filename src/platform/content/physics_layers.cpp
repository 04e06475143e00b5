// The layer names and the pairs of layers that never touch, from
// content/physics.json; applied to a world's physics as each scene is built.
#include <algorithm>

#include "platform/content/content.h"
#include "platform/content/json.h"
#include "platform/physics/physics.h"

namespace kestrin {

// Layers are read before ignore because the pairs are resolved to indices through layer_names_. A
// bad entry is reported and skipped, so one pass finds as many errors as it can.
void Content::ReadPhysics(const Json& j, const std::string& file, std::vector<std::string>& errors) {
  if (!j.is_object()) {
    errors.push_back(file + ": expected an object with \"layers\" and \"ignore\"");
    return;
  }
  if (j.contains("layers")) {
    const auto& layers = j["layers"];
    if (!layers.is_array() || layers.size() > static_cast<std::size_t>(LayerMatrix::kMaxLayers)) {
      errors.push_back(file + ": /layers: expected a list of at most 32 layer names");
    } else {
      // The list replaces the initial "Default" entry, and a name's place in it becomes its layer
      // number. A refused list never gets here and leaves the earlier names in force.
      layer_names_.clear();
      for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].is_string()) {
          errors.push_back(file + ": /layers/" + std::to_string(i) + ": expected a layer name");
          // A skipped entry takes no slot: ["Default", 7, "Enemy"] reports /layers/1 and gives
          // Enemy index 1.
          continue;
        }
        const std::string name = layers[i].get<std::string>();
        if (std::find(layer_names_.begin(), layer_names_.end(), name) != layer_names_.end()) {
          errors.push_back(file + ": /layers/" + std::to_string(i) + ": layer \"" + name +
                           "\" is named twice");
        }
        // A repeated name is still added, so the names after it keep their numbers; LayerIndex
        // returns the first of the two.
        layer_names_.push_back(name);
      }
    }
  }
  if (j.contains("ignore")) {
    const auto& ignore = j["ignore"];
    if (!ignore.is_array()) {
      errors.push_back(file + ": /ignore: expected a list of layer pairs");
      return;
    }
    for (std::size_t i = 0; i < ignore.size(); ++i) {
      const auto& pair = ignore[i];
      const std::string where = file + ": /ignore/" + std::to_string(i);
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        errors.push_back(where + ": expected a pair of layer names");
        continue;
      }
      const int a = LayerIndex(pair[0].get<std::string>());
      const int b = LayerIndex(pair[1].get<std::string>());
      if (a < 0 || b < 0) {
        // When both names are unknown, only the first is reported.
        errors.push_back(where + ": unknown layer \"" + pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
        continue;
      }
      ignored_layers_.emplace_back(a, b);
    }
  }
}

void Content::ApplyLayerMatrix(LayerMatrix& physics) const {
  // This only switches pairs off; pairs that are not listed stay as the matrix has them.
  for (auto [a, b] : ignored_layers_) physics.SetLayerCollision(a, b, false);
}

int Content::LayerIndex(const std::string& name) const {
  // The match is exact, including case. Until a layer list has been read, only "Default" is found,
  // as 0.
  for (std::size_t i = 0; i < layer_names_.size(); ++i) {
    if (layer_names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kestrin

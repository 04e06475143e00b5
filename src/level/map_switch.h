#pragma once
// Chains map pieces: once its own object (a piece moved by a
// MapScrollerController) is below world y -10.3, it creates the next piece,
// NextMap, at the active object named "NextMapSpawner". It creates it once;
// without a marker it creates nothing and looks again on later frames. It
// does not consult the pause.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class MapSwitch : public Component {
 public:
  static constexpr double kSwitchHeight = -10.3;
  static constexpr const char* kMarkerName = "NextMapSpawner";

  const Template* NextMap = nullptr;

  // Creates NextMap at the marker, if there is one.
  void SpawnNextMap();

  static void Bind(Binding<MapSwitch>& b) {
    b.Field("NextMap", &MapSwitch::NextMap);
    b.State("next_map_spawned", &MapSwitch::next_map_spawned);
    b.Operation("SpawnNextMap", &MapSwitch::SpawnNextMap);
  }

 protected:
  void Update() override;

 private:
  bool next_map_spawned = false;
};

}  // namespace kestrin

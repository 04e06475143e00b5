/*
 * Writes the build text at creation; an object without a text mesh is left alone.
 */
#include "frontend/version_controller.h"

#include "platform/ui/text_label.h"

namespace kestrin {

void VersionController::OnCreate() {
  if (auto* mesh = GetComponent<TextMesh>()) mesh->text = "Build " + version;
}

}  // namespace kestrin

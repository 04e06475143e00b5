/*
 * Loads a scene by name for an on-screen button, after showing an interstitial if there is one,
 * and checks scene references in the content ahead of play. The check reads the stored component
 * descriptions, not live objects, and appends one message per bad reference, so a single run
 * reports them together.
 */
#include "frontend/scene_loader.h"

#include "platform/content/content.h"
#include "platform/content/text_files.h"
#include "platform/core/world.h"
#include "ads/ad_manager.h"

namespace kestrin {

void SceneLoader::SceneLoad() {
  if (AdManager::instance && AdManager::instance->interstitialStill_ad) {
    AdManager::instance->interstitialStill_ad->Show();
  }
  world().LoadScene(sceneName);
}

void SceneLoader::ValidateSceneNames(const Content& content, std::vector<std::string>& errors) {
  content.ForEachComponentOf(
      "SceneLoader", [&](const std::string& file, const ObjectDesc& object, const CompDesc& component) {
        const StoredValue name = Content::FieldValue(component, "sceneName");
        // A value that is not a string is passed over here; a negative SceneIndex means the name
        // was not found.
        if (!name.is_string() || content.SceneIndex(name.get_string()) >= 0) return;
        errors.push_back(file + ": object \"" + ShownWord(object.name) +
                         "\": SceneLoader/sceneName: no scene named \"" + ShownWord(name.get_string()) +
                         "\" in the build list");
      });
  content.ForEachComponentOf(
      "SceneKeyLoader", [&](const std::string& file, const ObjectDesc& object, const CompDesc& component) {
        const StoredValue index = Content::FieldValue(component, "scene_index");
        // Valid indices run from 0 to SceneCount() - 1: with 3 scenes, 3 and -1 are both reported.
        if (!index.is_number_integer() ||
            (index.get_integer() >= 0 && index.get_integer() < content.SceneCount()))
          return;
        errors.push_back(file + ": object \"" + ShownWord(object.name) +
                         "\": SceneKeyLoader/scene_index: no scene " + index.text() +
                         " in the build list of " + std::to_string(content.SceneCount()));
      });
}

}  // namespace kestrin

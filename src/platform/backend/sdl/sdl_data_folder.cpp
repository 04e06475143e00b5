/*
 * Uses SDL's per-user folder, copying the path before SDL_free, or the working directory without
 * one.
 */
#include "platform/backend/data_folder.h"

#include <SDL.h>

namespace kestrin {

std::filesystem::path DefaultDataFolder() {
  if (char* pref = SDL_GetPrefPath("kestrin", "kestrin")) {
    std::filesystem::path p = pref;
    SDL_free(pref);
    return p;
  }
  return ".";
}

}  // namespace kestrin

// kestrin: command line, backend choice, first scene.
#include <cstdio>
#include <filesystem>

#include "autopilot/autopilot.h"
#include "combat/explosion_chains.h"
#include "frontend/scene_loader.h"
#include "effects/effects.h"
#include "game_components.h"
#include "level/level_loader.h"
#include "level/map_scroller.h"
#include "level/spawnable_kinds.h"
#include "platform/makers/art_loader.h"
#include "platform/backend/headless/headless_backend.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <sstream>

#include "frontend/menu_controller.h"
#include "platform/app/replay_watch.h"
#include "platform/content/json.h"
#include "platform/backend/web/web_backend.h"
#include "platform/ui/ui_rect.h"
#else
#include "platform/backend/sdl/sdl_backend.h"
#endif
#include "platform/app/runner.h"
#include "platform/core/world.h"
#include "platform/makers/sound_synth.h"
#include "spawning/dynamic_spawner.h"

namespace {

#ifndef __EMSCRIPTEN__
std::string DefaultContentDir(const char* argv0) {
  // A checkout run from its root; next to the program (a build tree); where an
  // installed program keeps it (/usr/games/kestrin finds
  // /usr/share/games/kestrin/content, wherever the tree was installed or
  // unpacked); else the source tree the program was built from.
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory("content/scenes", ec)) return "content";
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) program = fs::path(argv0);
  const fs::path here = program.parent_path();
  for (const fs::path& dir : {here / "content", here / ".." / "share" / "games" / "kestrin" / "content"}) {
    if (fs::is_directory(dir / "scenes", ec)) return dir.lexically_normal().string();
  }
  return KESTRIN_SOURCE_CONTENT;
}
#endif

kestrin::GameSetup Setup(const std::string& default_content_dir) {
  using namespace kestrin;
  GameSetup setup;
  setup.register_components = RegisterGameComponents;
  setup.validate = [](const Content& content, std::vector<std::string>& errors,
                      std::vector<std::string>& warnings) {
    LevelLoader::ValidateLevelTexts(content, errors, warnings);
    LevelLoader::ValidateSpawnLists(content, warnings);
    MapScroller::ValidatePinpointReach(content, warnings);
    ValidateSpawnableKinds(content, errors);
    ValidateEveryKindHasATemplate(content, errors);
    ValidateExplosionChains(content, errors);
    SceneLoader::ValidateSceneNames(content, errors);
  };
  setup.default_content_dir = default_content_dir;
  setup.replay_pause_button = "PauseButton";  // content/scenes/game.json's II
  setup.asset_loaders = {{"art", ArtLoader::LoadFolder}, {"sound", SoundSynth::LoadFolder}};
  setup.make_backend = [](const Options& options, const Content&) -> std::unique_ptr<Backend> {
    if (options.headless) return std::make_unique<HeadlessBackend>();
#ifdef __EMSCRIPTEN__
    return WebBackend::Open();
#else
    std::string reason;
    if (auto window = SdlBackend::Open(reason)) return window;
    std::fprintf(stderr, "kestrin: cannot open the game window: %s\n", reason.c_str());
    std::fprintf(stderr, "kestrin: run with --headless to play without a window\n");
    return nullptr;
#endif
  };
  setup.prepare_world = [](World& world, const Options& options) {
    if (options.autopilot) Autopilot::Of(world).EngagePlay();
    Effects::Of(world);  // what a player sees beyond the rules: flashes, blasts, banners
  };
  setup.finish = [](World& world) {
    const Autopilot& pilot = Autopilot::Of(world);
    if (pilot.mode() == Autopilot::Mode::play) std::printf("%s\n", pilot.SummaryLine().c_str());
  };
  return setup;
}

}  // namespace

#ifdef __EMSCRIPTEN__

// In a browser the page drives the program (web/page.js): kestrin_start
// begins the game, kestrin_frame runs once per display refresh, and the
// page hands its input over between frames. The content is packed with the
// program under /content.
namespace {

std::unique_ptr<kestrin::LiveRun> live;
std::string reply;  // the text the last query returned, kept until the next

std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  std::istringstream in(text ? text : "");
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

extern "C" {

// Starts the game with a command line ("--data-dir /save"); 0 when it runs,
// else the status a native run would have exited with.
EMSCRIPTEN_KEEPALIVE int kestrin_start(const char* args) {
  int status = 0;
  live = kestrin::LiveRun::Start(Words(args), Setup("/content"), status);
  return live ? 0 : (status != 0 ? status : 1);
}

// One picture. 0 once the game has ended (it quit).
EMSCRIPTEN_KEEPALIVE int kestrin_frame() {
  if (!live) return 0;
  if (live->Step()) return 1;
  live->Finish();
  live.reset();
  return 0;
}

EMSCRIPTEN_KEEPALIVE void kestrin_key(int down, const char* code) {
  if (auto* b = kestrin::WebBackend::Current()) b->Key(down != 0, code);
}

// phase 0 down, 1 move, 2 up; x, y inside the canvas element of w x h CSS pixels.
EMSCRIPTEN_KEEPALIVE void kestrin_pointer(int phase, int id, int touch, double x, double y, double w,
                                          double h) {
  using E = kestrin::WebBackend::PageEvent;
  const E kind = phase == 0 ? E::pointer_down : phase == 1 ? E::pointer_move : E::pointer_up;
  if (auto* b = kestrin::WebBackend::Current()) b->Pointer(kind, id, touch != 0, x, y, w, h);
}

EMSCRIPTEN_KEEPALIVE void kestrin_focus(int gained) {
  if (auto* b = kestrin::WebBackend::Current()) b->Focus(gained != 0);
}

// The live game's frame count, scene, whether its pause menu holds it, first
// craft and stored values as JSON (the page's wake lock and its tests read it).
EMSCRIPTEN_KEEPALIVE const char* kestrin_state() {
  kestrin::Json state = kestrin::Json::object();
  if (live) {
    kestrin::World& world = live->world();
    state["frame"] = world.frame_count();
    state["scene"] = world.scene_name();
    const auto* menu = world.FindObjectOfType<kestrin::MenuController>();
    state["paused"] = menu != nullptr && menu->game_is_paused;
    if (const kestrin::GameObject* craft = world.FindWithTag("Player")) {
      state["craft"] = {craft->position().x, craft->position().y};
    }
    for (const char* key : {"highscore", "player_count", "music_volume", "effects_volume", "mute",
                            "daily_date", "daily_best"}) {
      if (world.store().HasKey(key)) state["store"][key] = world.store().GetInt(key);
    }
    if (const kestrin::ReplayWatch* watch = live->player().watch()) {
      using Phase = kestrin::ReplayWatch::Phase;
      state["replay"] = {{"watching", watch->phase() != Phase::catching_up},
                         {"frame", world.frame_count()},
                         {"end", watch->end_frame()},
                         {"speed", watch->speed()},
                         {"paused", watch->paused()},
                         {"ended", watch->phase() == Phase::ended},
                         {"score", watch->final_score()},
                         {"kept_score", watch->recording().game->score}};
    }
    if (!live->player().notice().text().empty()) state["message"] = live->player().notice().text();
  }
  reply = state.dump();
  return reply.c_str();
}

// For the page tests: where the user-interface rectangle of the object
// named `name` is on the screen, {x, y, w, h} in screen pixels from the
// bottom left; {} when there is no such object or it has no rectangle.
EMSCRIPTEN_KEEPALIVE const char* kestrin_rect(const char* name) {
  kestrin::Json rect = kestrin::Json::object();
  if (live) {
    const kestrin::GameObject* o = live->world().Find(name ? name : "");
    if (const auto* r = o ? o->GetComponent<kestrin::UiRect>() : nullptr) {
      const kestrin::ScreenRect s = r->screen_rect();
      rect = {{"x", s.x}, {"y", s.y}, {"w", s.width}, {"h", s.height}};
    }
  }
  reply = rect.dump();
  return reply.c_str();
}

// The WATCH list, in its order: [{"slot", "score", "area", "date", "daily"}].
EMSCRIPTEN_KEEPALIVE const char* kestrin_replays() {
  kestrin::Json list = kestrin::Json::array();
  if (live) {
    for (const kestrin::KeptGame& k : live->player().Kept()) {
      list.push_back(
          {{"slot", k.slot}, {"score", k.score}, {"area", k.area}, {"date", k.date}, {"daily", k.daily}});
    }
  }
  reply = list.dump();
  return reply.c_str();
}

// Plays entry `index` of the WATCH list as the list does: 0 when it plays,
// else 1 (the reason is kestrin_state's "message").
EMSCRIPTEN_KEEPALIVE int kestrin_watch(int index) {
  return live && live->player().WatchKept(index).empty() ? 0 : 1;
}

// Writes entry `index` of the list into /save as kestrin-DATE-SCORE.rec for
// the page to offer as a download (the game tells the player it was
// downloaded): {"name", "file"}, or {"error"}.
EMSCRIPTEN_KEEPALIVE const char* kestrin_export_replay(int index) {
  kestrin::Json answer = kestrin::Json::object();
  std::string file;
  const std::string error = live ? live->player().Export(index, file, kestrin::PlayerRun::ExportTo::download)
                                 : std::string("the game is not running");
  if (error.empty()) {
    answer["file"] = file;
    answer["name"] = std::filesystem::path(file).filename().string();
  } else {
    answer["error"] = error;
  }
  reply = answer.dump();
  return reply.c_str();
}

// Checks a replay the player picked and plays it: "" when it plays, else
// the reason (also shown in the game).
EMSCRIPTEN_KEEPALIVE const char* kestrin_import_replay(const char* text) {
  reply = live ? live->player().Import(text ? text : "", "the chosen file")
               : std::string("the game is not running");
  return reply.c_str();
}

// The live scene as --dump writes it.
EMSCRIPTEN_KEEPALIVE const char* kestrin_dump() {
  reply = live ? kestrin::DumpWorldText(live->world(), live->registry(), 2) : "{}";
  return reply.c_str();
}

// A whole run, as the command line would make it (--headless --dump ...),
// while no game is live; its exit status.
EMSCRIPTEN_KEEPALIVE int kestrin_run(const char* args) {
  if (live) return 2;
  return kestrin::RunKestrin(Words(args), Setup("/content"));
}

}  // extern "C"

int main() { return 0; }

#else

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kestrin::RunKestrin(args, Setup(DefaultContentDir(argv[0])));
}

#endif

#include "platform/app/runner.h"

#include <unordered_map>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/audio/audio_source.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/input_script.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/content/text_files.h"
#include "platform/core/world.h"
#include "platform/ads/ad_service.h"

#include "platform/backend/data_folder.h"

namespace kestrin {
namespace {

std::filesystem::path DataFolder(const Options& options) {
  if (!options.data_dir.empty()) return options.data_dir;
  return DefaultDataFolder();
}

// Each line whole, with control characters shown as \xNN: a NUL byte read
// from a broken file must not cut its message short.
void PrintErrors(const std::vector<std::string>& lines) {
  for (const auto& line : CapErrorsPerFile(lines, kErrorsShownPerFile)) {
    const std::string shown = PrintableText(line);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fputc('\n', stderr);
  }
}

// How many errors `errors` stands for, counting a capped file's summary.
std::size_t ErrorCount(const std::vector<std::string>& errors) {
  std::size_t n = 0;
  for (const auto& line : errors) {
    const auto more = ReadMoreErrorsLine(line, std::string_view(line).substr(0, line.find(':')));
    n += more ? *more : 1;
  }
  return n;
}

}  // namespace

std::vector<std::string> CapErrorsPerFile(const std::vector<std::string>& errors,
                                          std::size_t per_file) {
  std::vector<std::string> shown;
  std::vector<std::pair<std::string, std::size_t>> counts;  // file, errors seen
  std::unordered_map<std::string, std::size_t> index;         // file -> counts slot
  for (const auto& line : errors) {
    const std::string file = line.substr(0, line.find(':'));
    auto [it, fresh] = index.try_emplace(file, counts.size());
    if (fresh) counts.emplace_back(file, 0);
    std::size_t& count = counts[it->second].second;
    if (const auto more = ReadMoreErrorsLine(line, file)) {
      count = std::max(count, per_file) + *more;
      continue;
    }
    if (++count <= per_file) shown.push_back(line);
  }
  for (const auto& [file, count] : counts) {
    if (count > per_file) shown.push_back(MoreErrorsLine(file, count - per_file));
  }
  return shown;
}

FrameLoop::FrameLoop(World& world, Backend& backend, const Options& options,
                     const std::vector<ScriptedInput>& script)
    : world_(world),
      backend_(backend),
      options_(options),
      script_(script),
      // Real time: as many logic frames as the wall clock calls for
      // (FramePacer, catch-up bounded there), each with the same 1/60 s; one
      // picture after them.
      pacer_(World::kDefaultFrameTime, backend.Now()) {
  backend_.Sync(world_);
}

bool FrameLoop::Step() {
  if (options_.frames >= 0 && static_cast<long long>(world_.frame_count()) >= options_.frames) return false;
  const float logic_step = World::kDefaultFrameTime;
  const int to_run = backend_.realtime() ? pacer_.FramesDue(backend_.Now()) : 1;
  for (int i = 0; i < to_run; ++i) {
    world_.input().BeginFrame();
    if (!backend_.PumpEvents(world_.input())) return false;
    ApplyScriptedInput(script_, cursor_, static_cast<long long>(world_.frame_count()), world_.screen_height(),
                       world_.input());
    const float frame_time = backend_.realtime() ? logic_step : options_.frame_time;
    // A full-screen advertisement runs on the frame clock and, while it
    // is up, answers the input in place of the game.
    AdService::Shared().Tick(world_.input(), frame_time, world_.screen_width(), world_.screen_height());
    world_.Frame(frame_time);
    if (world_.quit_requested()) return false;
    if (options_.frames >= 0 && static_cast<long long>(world_.frame_count()) >= options_.frames) {
      break;
    }
  }
  backend_.Sync(world_);
  if (backend_.realtime() || !options_.screenshot_file.empty()) backend_.Draw(world_);
  backend_.Present();
  return true;
}

void RunFrames(World& world, Backend& backend, const Options& options,
               const std::vector<ScriptedInput>& script) {
  FrameLoop loop(world, backend, options, script);
  while (loop.Step()) {
  }
}

namespace {

// Loads the content and reports its warnings and errors. With --validate
// that report is the whole run; otherwise errors refuse the start. Returns
// an exit status when the run ends here.
std::optional<int> LoadAndCheckContent(const Options& options, const GameSetup& setup,
                                       const std::string& content_dir, Content& content) {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  content.Load(content_dir, content_dir, errors, setup.asset_loaders);
  if (errors.empty() && setup.validate) setup.validate(content, errors, warnings);
  PrintErrors(warnings);
  if (options.validate) {
    PrintErrors(errors);
    if (!errors.empty()) {
      const std::size_t n = ErrorCount(errors);
      std::fprintf(stderr, "kestrin: %zu content error%s in %s\n", n, n == 1 ? "" : "s", content_dir.c_str());
      return 1;
    }
    std::printf("kestrin: content in %s is valid\n", content_dir.c_str());
    return 0;
  }
  if (!errors.empty()) {
    PrintErrors(errors);
    const std::size_t n = ErrorCount(errors);
    std::fprintf(stderr, "kestrin: refusing to start: %zu content error%s in %s\n", n, n == 1 ? "" : "s",
                 content_dir.c_str());
    return 1;
  }
  return std::nullopt;
}

// Reads the --input script, if one is named. False (after saying why) when
// it cannot be read or parsed.
bool ReadScript(const Options& options, std::vector<ScriptedInput>& script) {
  if (options.input_file.empty()) return true;
  std::string text;
  if (!ReadWholeFile(options.input_file, text)) {
    std::fprintf(stderr, "kestrin: cannot read input script %s\n", options.input_file.c_str());
    return false;
  }
  std::vector<std::string> script_errors;
  script = ParseInputScript(text, options.input_file, script_errors);
  if (!script_errors.empty()) {
    std::fprintf(stderr, "kestrin: %s\n", script_errors.front().c_str());
    return false;
  }
  return true;
}

// The scene to start in: --scene by name, else the first in the build list.
// Returns an exit status when there is none to start.
std::optional<int> PickFirstScene(const Options& options, const Content& content, int& first_scene) {
  first_scene = 0;
  if (!options.scene.empty()) {
    first_scene = content.SceneIndex(options.scene);
    if (first_scene < 0) {
      std::fprintf(stderr, "kestrin: no scene named '%s' in the build list\n", options.scene.c_str());
      return 2;
    }
  }
  if (content.SceneCount() == 0) {
    std::fprintf(stderr, "kestrin: the build list holds no scene\n");
    return 1;
  }
  return std::nullopt;
}

// Gives the world its random, store and content and loads the first scene.
void PrepareWorld(World& world, const Options& options, Content& content, int first_scene) {
  world.set_random(std::make_unique<SeededRandom>(
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  world.set_store(std::make_unique<KeyValueStore>(DataFolder(options) / "kestrin-save.json"));
  world.set_content(&content);
  world.set_scene_provider(&content);
  world.LoadSceneNow(first_scene);
}

// Writes what the run was asked to leave behind (--screenshot, --dump).
// Returns the exit status: 1 when one of them could not be written.
int WriteOutputs(const World& world, Backend& backend, const Options& options,
                 const ComponentRegistry& registry) {
  int status = 0;
  if (!options.screenshot_file.empty() && !backend.Screenshot(world, options.screenshot_file)) {
    status = 1;
  }
  if (!options.dump_file.empty()) {
    std::ofstream out(options.dump_file, std::ios::binary);
    out << DumpWorld(world, registry).dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "kestrin: cannot write %s\n", options.dump_file.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

std::unique_ptr<KestrinRun> KestrinRun::Start(const std::vector<std::string>& args, const GameSetup& setup,
                                              int& status) {
  // The program only writes its log; keeping every line would grow without
  // bound over a long session.
  Log::SetKeep(false);
  status = 0;
  std::string error;
  auto parsed = ParseOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "kestrin: %s\n", error.c_str());
    status = 2;
    return nullptr;
  }
  if (parsed->help) {
    std::fputs(UsageText(), stdout);
    return nullptr;
  }
  std::unique_ptr<KestrinRun> run(new KestrinRun(*parsed));
  const Options& options = run->options_;
  ComponentRegistry& registry = run->registry_;
  RegisterPlatformComponents(registry);
  if (setup.register_components) setup.register_components(registry);

  const std::string content_dir =
      options.content_dir.empty() ? setup.default_content_dir : options.content_dir;
  Content& content = run->content_;
  if (auto s = LoadAndCheckContent(options, setup, content_dir, content)) {
    status = *s;
    return nullptr;
  }

  if (!ReadScript(options, run->script_)) {
    status = 2;
    return nullptr;
  }
  int first_scene = 0;
  if (auto s = PickFirstScene(options, content, first_scene)) {
    status = *s;
    return nullptr;
  }

  run->backend_ = setup.make_backend ? setup.make_backend(options, content) : nullptr;
  if (!run->backend_) {
    status = 1;
    return nullptr;
  }

  AdSettings ads = options.ads;
  ads.frame_clock = !run->backend_->realtime();
  AdService::Shared().Reset(ads);
  run->world_ = std::make_unique<World>();
  PrepareWorld(*run->world_, options, content, first_scene);
  run->loop_ = std::make_unique<FrameLoop>(*run->world_, *run->backend_, options, run->script_);
  return run;
}

KestrinRun::KestrinRun(const Options& options) : options_(options), content_(registry_) {}

KestrinRun::~KestrinRun() {
  loop_.reset();
  world_.reset();
  backend_.reset();
}

int KestrinRun::Finish() {
  const int status = WriteOutputs(*world_, *backend_, options_, registry_);
  AudioSource::SetOutput(nullptr);
  AdService::Shared().Reset(AdSettings{});
  return status;
}

int RunKestrin(const std::vector<std::string>& args, const GameSetup& setup) {
  int status = 0;
  std::unique_ptr<KestrinRun> run = KestrinRun::Start(args, setup, status);
  if (!run) return status;
  while (run->Step()) {
  }
  return run->Finish();
}

}  // namespace kestrin

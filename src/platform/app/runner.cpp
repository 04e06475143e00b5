#include "platform/app/runner.h"

#include <algorithm>
#include <unordered_map>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/input_script.h"
#include "platform/app/recording.h"
#include "platform/core/log.h"
#include "platform/core/version.h"
#include "platform/core/version.h"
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

namespace {

// Feeds the recorded events of `frame`: the player's, then the driven ones,
// as the recorded run fed them.
void FeedRecordedInput(const Recording& recording, std::size_t& cursor, long long frame, Input& input) {
  while (cursor < recording.events.size() && recording.events[cursor].frame < frame) ++cursor;
  for (; cursor < recording.events.size() && recording.events[cursor].frame == frame; ++cursor) {
    const InputEvent& e = recording.events[cursor].event;
    if (e.driven) input.BeginDriven();
    input.Apply(e);
  }
}

// Every second of frames: the scene's checksum, written to the recording or
// compared with it. Returns false when a checked replay must stop.
bool CheckFrame(const World& world, Playback& playback, std::size_t& check_cursor) {
  const auto frames = static_cast<long long>(world.frame_count());
  if (frames % kChecksumEveryFrames != 0 || !playback.registry) return true;
  if (!playback.recorder && !playback.replay) return true;
  const std::uint64_t sum =
      SceneChecksum(world, *playback.registry, playback.replay ? playback.replay->version : kRecordingFormat);
  if (playback.recorder) playback.recorder->Check(frames, sum);
  if (!playback.replay || playback.diverged_at >= 0) return true;
  const auto& checks = playback.replay->checks;
  while (check_cursor < checks.size() && checks[check_cursor].frames < frames) ++check_cursor;
  if (check_cursor >= checks.size() || checks[check_cursor].frames != frames) return true;
  if (checks[check_cursor].checksum == sum) {
    playback.last_match = frames;
    return true;
  }
  playback.diverged_at = frames;
  playback.got = sum;
  playback.expected = checks[check_cursor].checksum;
  return !playback.check;
}

}  // namespace

FrameLoop::FrameLoop(World& world, Backend& backend, const Options& options,
                     const std::vector<ScriptedInput>& script, Playback* playback)
    : world_(world),
      backend_(backend),
      options_(options),
      script_(script),
      playback_(playback),
      // Real time: as many logic frames as the wall clock calls for
      // (FramePacer, catch-up bounded there), each with the same 1/60 s; one
      // picture after them.
      pacer_(World::kDefaultFrameTime, backend.Now()) {
  backend_.Sync(world_);
}

bool FrameLoop::Step() {
  if (options_.frames >= 0 && static_cast<long long>(world_.frame_count()) >= options_.frames) return false;
  const Recording* replay = playback_ ? playback_->replay : nullptr;
  const float logic_step = World::kDefaultFrameTime;
  const int to_run = backend_.realtime() ? pacer_.FramesDue(backend_.Now()) : 1;
  for (int i = 0; i < to_run; ++i) {
    const auto frame = static_cast<long long>(world_.frame_count());
    world_.input().BeginFrame();
    if (replay) {
      // The recording steers; the window still closes.
      Input ignored;
      if (!backend_.PumpEvents(ignored)) return false;
      FeedRecordedInput(*replay, cursor_, frame, world_.input());
    } else {
      if (!backend_.PumpEvents(world_.input())) return false;
      ApplyScriptedInput(script_, cursor_, frame, world_.screen_height(), world_.input());
      world_.FeedDrivenInput();
    }
    if (playback_ && playback_->recorder) playback_->recorder->Events(frame, world_.input().frame_events());
    const float frame_time = replay                ? replay->frame_time
                             : backend_.realtime() ? logic_step
                                                   : options_.frame_time;
    // A full-screen advertisement runs on the frame clock and, while it
    // is up, answers the input in place of the game.
    AdService::Shared().Tick(world_.input(), frame_time, world_.screen_width(), world_.screen_height());
    world_.Frame(frame_time);
    if (playback_ && !CheckFrame(world_, *playback_, check_cursor_)) return false;
    if (world_.quit_requested()) return false;
    if (options_.frames >= 0 && static_cast<long long>(world_.frame_count()) >= options_.frames) {
      break;
    }
  }
  backend_.Sync(world_);
  if (backend_.realtime() || !options_.screenshot_file.empty()) backend_.Draw(world_);
  backend_.Present();
  if (after_first_picture_) std::exchange(after_first_picture_, nullptr)();
  return true;
}

void RunFrames(World& world, Backend& backend, const Options& options,
               const std::vector<ScriptedInput>& script, Playback* playback,
               std::function<void()> after_first_picture) {
  FrameLoop loop(world, backend, options, script, playback);
  loop.AfterFirstPicture(std::move(after_first_picture));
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

// Recordings and input scripts grow with the game (an hour of play is a few
// megabytes); far above that, a file is refused rather than read.
constexpr std::uintmax_t kMaxRunFileBytes = 256u << 20;

// Reads the --input script, if one is named. False (after saying why) when
// it cannot be read or parsed.
bool ReadScript(const Options& options, std::vector<ScriptedInput>& script) {
  if (options.input_file.empty()) return true;
  std::string text;
  std::string why;
  if (!ReadWholeFile(options.input_file, text, &why, kMaxRunFileBytes)) {
    std::fprintf(stderr, "kestrin: cannot read input script %s (%s)\n", PrintableText(options.input_file).c_str(),
                 why.c_str());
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
  first_scene = options.autopilot && content.SceneCount() > kGameSceneIndex ? kGameSceneIndex : 0;
  if (!options.scene.empty()) {
    first_scene = content.SceneIndex(options.scene);
    if (first_scene < 0) {
      std::fprintf(stderr, "kestrin: no scene named '%s' in the build list\n", ShownWord(options.scene).c_str());
      return 2;
    }
  }
  if (content.SceneCount() == 0) {
    std::fprintf(stderr, "kestrin: the build list holds no scene\n");
    return 1;
  }
  return std::nullopt;
}

// Gives the world its random, store and content. A replay plays with the
// saved values of its recording, in memory only.
void PrepareWorld(World& world, const Options& options, Content& content, const Recording* replay) {
  world.set_random(std::make_unique<SeededRandom>(*options.seed));
  if (replay) {
    auto store = std::make_unique<KeyValueStore>();
    for (const auto& [key, value] : replay->store) store->SetInt(key, value);
    world.set_store(std::move(store));
  } else {
    world.set_store(std::make_unique<KeyValueStore>(DataFolder(options) / "kestrin-save.json"));
  }
  world.set_content(&content);
  world.set_scene_provider(&content);
}

// Reads the --replay recording and makes the run start as it did.
std::optional<int> ReadReplay(Options& options, Recording& recording) {
  std::string text;
  std::string why;
  if (!ReadWholeFile(options.replay_file, text, &why, kMaxRunFileBytes)) {
    std::fprintf(stderr, "kestrin: cannot read the recording %s (%s)\n", PrintableText(options.replay_file).c_str(),
                 why.c_str());
    return 2;
  }
  std::vector<std::string> errors;
  auto parsed = ParseRecording(text, options.replay_file, errors);
  if (!parsed) {
    for (const auto& e : errors) std::fprintf(stderr, "kestrin: %s\n", e.c_str());
    return 2;
  }
  recording = std::move(*parsed);
  options.seed = recording.seed;
  options.scene = recording.scene;
  options.frame_time = recording.frame_time;
  options.ads = recording.ads;
  if (options.frames < 0) {
    long long frames = recording.frames;
    if (frames < 0) {  // a run that did not finish: up to what it left
      if (!recording.events.empty()) frames = recording.events.back().frame + 1;
      if (!recording.checks.empty()) frames = std::max(frames, recording.checks.back().frames);
    }
    options.frames = std::max(frames, 0LL);
  }
  return std::nullopt;
}

std::string MatchedText(const Playback& playback) {
  std::string text = playback.last_match == 0 ? "its first check already differs"
                                              : "it still matched at frame " + std::to_string(playback.last_match);
  if (playback.other_content) text += "; it was recorded with other content";
  return text;
}

// Says at once when a recording was made by another version of the game or
// with other content than this run plays, before any frame runs: a replay
// of other content differs wherever that content plays differently. Sets
// playback.other_content.
void CompareOrigin(const Recording& recording, const std::string& path, const std::string& content_dir,
                   Playback& playback) {
  if (!recording.game_version.empty() && recording.game_version != GameVersion()) {
    std::fprintf(stderr, "kestrin: %s was recorded by Kestrin %s; this is Kestrin %s\n", path.c_str(),
                 ShownWord(recording.game_version).c_str(), GameVersion());
  }
  if (!recording.content_digest) return;
  const std::uint64_t here = ContentDigest(content_dir);
  if (here == *recording.content_digest) return;
  playback.other_content = true;
  std::fprintf(stderr,
               "kestrin: %s was recorded with other content than %s (content %s, recorded %s): the replay "
               "will differ wherever that content plays differently\n",
               path.c_str(), content_dir.c_str(), ChecksumText(here).c_str(),
               ChecksumText(*recording.content_digest).c_str());
}

// Says how a replay went; returns the exit status (1: it diverged, with
// --check, or the final scene differs).
int ReportReplay(const World& world, const Recording& recording, const Playback& playback,
                 const ComponentRegistry& registry, const std::string& path) {
  const long long frames = static_cast<long long>(world.frame_count());
  if (playback.diverged_at >= 0) {
    std::fprintf(stderr,
                 "kestrin: the replay of %s diverged from the recording at frame %lld: checksum %s, "
                 "recorded %s (%s)\n",
                 path.c_str(), playback.diverged_at, ChecksumText(playback.got).c_str(),
                 ChecksumText(playback.expected).c_str(), MatchedText(playback).c_str());
    return playback.check ? 1 : 0;
  }
  if (recording.frames >= 0 && frames == recording.frames) {
    const std::uint64_t sum = SceneChecksum(world, registry, recording.version);
    if (sum != recording.final_checksum) {
      std::fprintf(stderr,
                   "kestrin: the replay of %s diverged from the recording at its last frame, %lld: "
                   "checksum %s, recorded %s (%s)\n",
                   path.c_str(), frames, ChecksumText(sum).c_str(), ChecksumText(recording.final_checksum).c_str(),
                   MatchedText(playback).c_str());
      return playback.check ? 1 : 0;
    }
  }
  if (playback.check) {
    std::printf("kestrin: the replay of %s matched the recording for %lld frames\n", path.c_str(), frames);
  }
  return 0;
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
    out << DumpWorldText(world, registry, 2) << "\n";
    if (!out) {
      std::fprintf(stderr, "kestrin: cannot write %s\n", options.dump_file.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int RunKestrin(const std::vector<std::string>& args, const GameSetup& setup) {
  // The program only writes its log; keeping every line would grow without
  // bound over a long session.
  Log::SetKeep(false);
  std::string error;
  auto parsed = ParseOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "kestrin: %s\n", error.c_str());
    return 2;
  }
  const Options& options = *parsed;
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kestrin %s\n", GameVersion());
    return 0;
  }

  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  if (setup.register_components) setup.register_components(registry);

  const std::string content_dir =
      options.content_dir.empty() ? setup.default_content_dir : options.content_dir;
  Content content(registry);
  if (auto status = LoadAndCheckContent(options, setup, content_dir, content)) return *status;

  Options run = options;
  Recording replay;
  if (!run.replay_file.empty()) {
    if (auto status = ReadReplay(run, replay)) return *status;
  }
  if (!run.seed) run.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());

  std::vector<ScriptedInput> script;
  if (!ReadScript(run, script)) return 2;
  int first_scene = 0;
  if (auto status = PickFirstScene(run, content, first_scene)) return *status;

  std::unique_ptr<Backend> backend = setup.make_backend ? setup.make_backend(run, content) : nullptr;
  if (!backend) return 1;

  Playback playback;
  playback.registry = &registry;
  playback.check = run.check;
  if (!run.replay_file.empty()) {
    playback.replay = &replay;
    CompareOrigin(replay, run.replay_file, content_dir, playback);
  }
  RecordingWriter recorder;
  const bool recording = !run.record_file.empty();
  if (recording) playback.recorder = &recorder;

  AdSettings ads = run.ads;
  // A recorded or replayed run keeps the advertisements on the frame clock
  // even in a window, so that they load in the same frames every time.
  ads.frame_clock = !backend->realtime() || recording || playback.replay;
  AdService::Shared().Reset(ads);
  World world;
  PrepareWorld(world, run, content, playback.replay);
  if (recording) {
    Recording start;
    start.game_version = GameVersion();
    start.content_digest = ContentDigest(content_dir);
    start.seed = *run.seed;
    start.scene = content.SceneName(first_scene);
    start.frame_time = backend->realtime() ? World::kDefaultFrameTime : run.frame_time;
    start.ads = run.ads;
    start.store = world.store().values();
    std::string error;
    if (!recorder.Open(run.record_file, start, error)) {
      std::fprintf(stderr, "kestrin: %s\n", error.c_str());
      AdService::Shared().Reset(AdSettings{});
      return 1;
    }
  }
  world.LoadSceneNow(first_scene);
  if (setup.prepare_world) setup.prepare_world(world, run);
  // A window shows pictures and plays sound: once its first picture is up,
  // make the rest beside the game, before they are first needed. Headless,
  // only what is drawn (--screenshot) or played is made, when it is.
  std::function<void()> make_the_rest;
  if (backend->realtime()) make_the_rest = [&content] { content.MakeAssetsInBackground(); };
  RunFrames(world, *backend, run, script, &playback, std::move(make_the_rest));
  if (setup.finish) setup.finish(world);
  int replay_status = 0;
  if (recording) {
    recorder.End(static_cast<long long>(world.frame_count()), SceneChecksum(world, registry));
    if (!recorder.good()) {
      std::fprintf(stderr, "kestrin: writing the recording %s failed\n", run.record_file.c_str());
      replay_status = 1;
    }
  }
  if (playback.replay) replay_status = ReportReplay(world, replay, playback, registry, run.replay_file);

  const int status = std::max(WriteOutputs(world, *backend, run, registry), replay_status);
  AudioSource::SetOutput(nullptr);
  AdService::Shared().Reset(AdSettings{});
  return status;
}

std::unique_ptr<LiveRun> LiveRun::Start(const std::vector<std::string>& args, const GameSetup& setup,
                                        int& status) {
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
  if (parsed->version) {
    std::printf("kestrin %s\n", GameVersion());
    return nullptr;
  }
  if (!parsed->record_file.empty() || !parsed->replay_file.empty()) {
    std::fprintf(stderr, "kestrin: --record and --replay need a run of its own (RunKestrin)\n");
    status = 2;
    return nullptr;
  }
  std::unique_ptr<LiveRun> run(new LiveRun(*parsed));
  Options& options = run->options_;
  RegisterPlatformComponents(run->registry_);
  if (setup.register_components) setup.register_components(run->registry_);
  const std::string content_dir =
      options.content_dir.empty() ? setup.default_content_dir : options.content_dir;
  if (auto s = LoadAndCheckContent(options, setup, content_dir, run->content_)) {
    status = *s;
    return nullptr;
  }
  if (!options.seed) {
    options.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  int first_scene = 0;
  if (!ReadScript(options, run->script_)) {
    status = 2;
    return nullptr;
  }
  if (auto s = PickFirstScene(options, run->content_, first_scene)) {
    status = *s;
    return nullptr;
  }
  run->backend_ = setup.make_backend ? setup.make_backend(options, run->content_) : nullptr;
  if (!run->backend_) {
    status = 1;
    return nullptr;
  }
  AdSettings ads = options.ads;
  ads.frame_clock = !run->backend_->realtime();
  AdService::Shared().Reset(ads);
  run->world_ = std::make_unique<World>();
  PrepareWorld(*run->world_, options, run->content_, nullptr);
  run->world_->LoadSceneNow(first_scene);
  if (setup.prepare_world) setup.prepare_world(*run->world_, options);
  run->finish_ = setup.finish;
  run->loop_ = std::make_unique<FrameLoop>(*run->world_, *run->backend_, options, run->script_);
  // As in RunKestrin; the browser build has no threads and makes one between pictures (Step).
  if (run->backend_->realtime()) {
    Content& content = run->content_;
    run->loop_->AfterFirstPicture([&content] { content.MakeAssetsInBackground(); });
  }
  return run;
}

LiveRun::LiveRun(const Options& options) : options_(options), content_(registry_) {}

LiveRun::~LiveRun() {
  loop_.reset();
  world_.reset();
  backend_.reset();
}

int LiveRun::Finish() {
  if (finish_) finish_(*world_);
  const int status = WriteOutputs(*world_, *backend_, options_, registry_);
  AudioSource::SetOutput(nullptr);
  AdService::Shared().Reset(AdSettings{});
  return status;
}

}  // namespace kestrin

#include "platform/app/runner.h"

#include <algorithm>
#include <unordered_map>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/input_script.h"
#include "platform/app/kept_games.h"
#include "platform/app/replay_watch.h"
#include "platform/app/recording.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/replay_desk.h"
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

std::vector<std::string> CapErrorsPerFile(const std::vector<std::string>& errors, std::size_t per_file) {
  std::vector<std::string> shown;
  std::vector<std::pair<std::string, std::size_t>> counts;  // file, errors seen
  std::unordered_map<std::string, std::size_t> index;       // file -> counts slot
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

// A run recorded in memory stops growing here (hours of touch play); the
// games after that are not kept.
constexpr std::size_t kMaxEventsInMemory = 4'000'000;

void RecordInMemory(Recording& memory, long long frame, const std::vector<InputEvent>& events) {
  if (memory.events.size() + events.size() > kMaxEventsInMemory) {
    if (memory.frames != -2)
      Log::Write("The run is too long to keep its games for watching; no more are kept");
    memory.frames = -2;  // full
    return;
  }
  for (const InputEvent& e : events) memory.events.push_back({frame, e});
}

// Every second of frames: the scene's checksum, written to the recording or
// compared with it. Returns false when a checked replay must stop.
bool CheckFrame(const World& world, Playback& playback, std::size_t& check_cursor) {
  const auto frames = static_cast<long long>(world.frame_count());
  if (!playback.registry) return true;
  const bool file_check = frames % kChecksumEveryFrames == 0 && (playback.recorder || playback.replay);
  const bool memory_check = playback.memory && frames % kMemoryChecksumEveryFrames == 0;
  if (!file_check && !memory_check) return true;
  const std::uint64_t sum =
      SceneChecksum(world, *playback.registry, playback.replay ? playback.replay->version : kRecordingFormat);
  if (memory_check) playback.memory->checks.push_back({frames, sum});
  if (!file_check) return true;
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
    if (playback_ && playback_->memory)
      RecordInMemory(*playback_->memory, frame, world_.input().frame_events());
    const float frame_time = replay                ? replay->frame_time
                             : backend_.realtime() ? logic_step
                                                   : options_.frame_time;
    // A full-screen advertisement runs on the frame clock and, while it
    // is up, answers the input in place of the game.
    AdService::Shared().Tick(world_.input(), frame_time, world_.screen_width(), world_.screen_height());
    world_.Frame(frame_time);
    if (playback_ && !CheckFrame(world_, *playback_, check_cursor_)) return false;
    if (world_.quit_requested()) return false;
    if (after_each_frame_ && !after_each_frame_()) break;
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
    std::fprintf(stderr, "kestrin: cannot read input script %s (%s)\n",
                 PrintableText(options.input_file).c_str(), why.c_str());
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
      std::fprintf(stderr, "kestrin: no scene named '%s' in the build list\n",
                   ShownWord(options.scene).c_str());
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
    std::fprintf(stderr, "kestrin: cannot read the recording %s (%s)\n",
                 PrintableText(options.replay_file).c_str(), why.c_str());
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
  std::string text = playback.last_match == 0
                         ? "its first check already differs"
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
                   path.c_str(), frames, ChecksumText(sum).c_str(),
                   ChecksumText(recording.final_checksum).c_str(), MatchedText(playback).c_str());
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

// The run's date: --date, else the environment's KESTRIN_DATE (tests, the
// page's tests pass --date), else today's date in UTC.
DayDate RunDate(const Options& options) {
  if (auto d = ReadDayDate(options.date)) return *d;
  if (const char* env = std::getenv("KESTRIN_DATE")) {
    if (auto d = ReadDayDate(env)) return *d;
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

// The start of a recording of a run that begins now.
Recording RunStart(const Options& run, const Content& content, const std::string& content_dir,
                   const Backend& backend, int first_scene, World& world) {
  Recording start;
  start.game_version = GameVersion();
  start.content_digest = ContentDigest(content_dir);
  start.seed = *run.seed;
  start.scene = content.SceneName(first_scene);
  start.frame_time = backend.realtime() ? World::kDefaultFrameTime : run.frame_time;
  start.ads = run.ads;
  start.store = world.store().values();
  return start;
}

}  // namespace

// What a run keeps of its games: the run recorded in memory from its first
// frame, and the shelf its games go to at each game over.
struct GameKeeper {
  Recording memory;
  ReplayShelf shelf;
  Backend* backend = nullptr;
  const ComponentRegistry* registry = nullptr;

  // Sets up the desk of a new world (before its first scene loads) and the
  // start of the recording in memory.
  void Begin(World& world, const Recording& start, const DayDate& date) {
    ReplayDesk& desk = ReplayDesk::Of(world);
    desk.keeps_games = true;
    desk.date = date;
    desk.kept = shelf.Load();
    memory = start;
    memory.date = date.Text();
    memory.kept = desk.kept;
    memory.can_watch = desk.can_watch;
  }

  // After each frame: writes the game that has just ended, if one has.
  void AfterFrame(World& world) {
    auto ended = ReplayDesk::Of(world).TakeGameOver();
    if (!ended || memory.frames == -2) return;
    const auto frames = static_cast<long long>(world.frame_count());
    shelf.Keep(memory, *ended, frames, SceneChecksum(world, *registry));
    backend->GamesKept(shelf.folder(), shelf.Names());
  }
};

PlayerRun::PlayerRun(const GameSetup& setup, const Options& options, Content& content,
                     std::string content_dir, const ComponentRegistry& registry, Backend& backend,
                     const std::vector<ScriptedInput>& script, int first_scene)
    : setup_(setup),
      options_(options),
      content_(content),
      content_dir_(std::move(content_dir)),
      registry_(registry),
      backend_(backend),
      script_(script),
      notice_(std::make_unique<PlayerNotice>()) {
  content_digest_ = ContentDigest(content_dir_);
  StartLive(first_scene);
}

PlayerRun::~PlayerRun() {
  if (ScreenOverlay::Top() == notice_.get()) ScreenOverlay::SetTop(nullptr);
  watch_.reset();
  loop_.reset();
  keeper_.reset();
  world_.reset();
}

World& PlayerRun::world() { return watch_ ? watch_->world() : *world_; }

void PlayerRun::AfterFirstPicture(std::function<void()> f) {
  if (loop_) loop_->AfterFirstPicture(std::move(f));
}

void PlayerRun::StartLive(int scene) {
  if (world_) AdService::Shared().Reset(AdSettings{});
  loop_.reset();
  keeper_.reset();
  world_.reset();
  const bool seed_given =
      std::find(options_.given.begin(), options_.given.end(), std::string("--seed")) != options_.given.end();
  if (!first_world_ && !seed_given) {
    options_.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  live_options_ = options_;
  if (options_.frames >= 0) live_options_.frames = std::max(options_.frames - frames_before_, 0LL);
  const bool keeping = !options_.no_replays;
  AdSettings ads = options_.ads;
  ads.frame_clock = !backend_.realtime() || keeping;
  AdService::Shared().Reset(ads);
  world_ = std::make_unique<World>();
  PrepareWorld(*world_, options_, content_, nullptr);
  playback_ = std::make_unique<Playback>();
  playback_->registry = &registry_;
  ReplayDesk& desk = ReplayDesk::Of(*world_);
  if (keeping) {
    keeper_ = std::make_unique<GameKeeper>();
    keeper_->shelf = ReplayShelf(DataFolder(options_) / "replays");
    keeper_->backend = &backend_;
    keeper_->registry = &registry_;
    desk.can_watch = true;
    keeper_->Begin(*world_, RunStart(options_, content_, content_dir_, backend_, scene, *world_),
                   RunDate(options_));
    playback_->memory = &keeper_->memory;
  } else {
    desk.date = RunDate(options_);
  }
  world_->LoadSceneNow(scene);
  if (setup_.prepare_world) setup_.prepare_world(*world_, options_);
  loop_ = std::make_unique<FrameLoop>(*world_, backend_, live_options_, first_world_ ? script_ : no_script_,
                                      playback_.get());
  first_world_ = false;
  World* world = world_.get();
  loop_->AfterEachFrame([this, world] {
    if (keeper_) keeper_->AfterFrame(*world);
    // A request to watch ends the picture's frames: the switch comes next.
    return !ReplayDesk::Of(*world).watch_requested();
  });
  ScreenOverlay::SetTop(notice_.get());
}

std::string PlayerRun::Refuse(const std::string& why) {
  notice_->Show(why, backend_.Now());
  return why;
}

bool PlayerRun::StartWatch(Recording recording, bool attract) {
  frames_before_ += static_cast<long long>(world_->frame_count());
  AdService::Shared().Reset(AdSettings{});  // nothing of the live world's advertisements outlives it
  loop_.reset();
  keeper_.reset();
  world_.reset();
  watch_ = std::make_unique<ReplayWatch>(setup_, options_, content_, backend_, std::move(recording), attract);
  // The script's events up to now were the live world's.
  watch_cursor_ = 0;
  while (watch_cursor_ < script_.size() && script_[watch_cursor_].frame < frames_before_) ++watch_cursor_;
  return true;
}

std::vector<KeptGame> PlayerRun::Kept() {
  if (!world_) return {};
  return ShownOrder(ReplayDesk::Of(*world_).kept);
}

std::string PlayerRun::WatchKept(int index) {
  if (watch_ || !world_) return "A replay is playing already";
  if (options_.no_replays) return Refuse("Watching games is off in this run (--no-replays)");
  const std::vector<KeptGame> kept = Kept();
  const bool attract = index == ReplayDesk::kAttract;
  if (attract) {
    index = -1;
    for (std::size_t i = 0; i < kept.size(); ++i)
      if (kept[i].slot == "best") index = static_cast<int>(i);
  }
  if (index < 0 || index >= static_cast<int>(kept.size()))
    return Refuse("There is no such kept game to watch");
  const auto file =
      ReplayShelf(DataFolder(options_) / "replays").SlotFile(kept[static_cast<std::size_t>(index)].slot);
  std::string text;
  std::string why;
  std::string message;
  std::optional<Recording> recording;
  if (!ReadWholeFile(file, text, &why, kMaxKeptReplayBytes))
    message = "The kept game cannot be read (" + why + ")";
  else recording = CheckWatchable(text, file.string(), content_digest_, message);
  if (!recording) {
    if (!attract) return Refuse(message);
    Log::Write("The attract mode cannot show the best game: " +
               message);  // the title stays; no message over it
    return message;
  }
  StartWatch(std::move(*recording), attract);
  return {};
}

std::string PlayerRun::Import(const std::string& text, const std::string& name) {
  if (watch_) return "A replay is playing already";
  std::string message;
  auto recording = CheckWatchable(text, name, content_digest_, message);
  if (!recording) return Refuse(message);
  Log::Write("Imported replay " + PrintableText(name));
  StartWatch(std::move(*recording), false);
  return {};
}

std::string PlayerRun::ImportFile(const std::string& path) {
  std::string text;
  std::string why;
  if (!ReadWholeFile(path, text, &why, kMaxKeptReplayBytes))
    return Refuse("This file cannot be read as a replay (" + why + ")");
  return Import(text, path);
}

std::string PlayerRun::Export(int index, std::string& file, ExportTo where) {
  const std::vector<KeptGame> kept = Kept();
  if (index < 0 || index >= static_cast<int>(kept.size())) return "There is no such kept game to export";
  const KeptGame& game = kept[static_cast<std::size_t>(index)];
  const auto from = ReplayShelf(DataFolder(options_) / "replays").SlotFile(game.slot);
  std::string text;
  std::string why;
  if (!ReadWholeFile(from, text, &why, kMaxKeptReplayBytes))
    return Refuse("The kept game cannot be read (" + why + ")");
  const auto to = DataFolder(options_) / ExportName(game);
  if (!WriteFileAtomically(to, text, why)) return Refuse("Exporting the game failed: " + why);
  file = to.string();
  notice_->Show(where == ExportTo::download ? "Downloaded " + ExportName(game)
                                            : "Saved as " + ExportName(game) + " in the data folder",
                backend_.Now());
  return {};
}

bool PlayerRun::Step() {
  notice_->Tick(backend_.Now());
  if (watch_) {
    // --input steers the playback too, on the run's count of frames.
    const bool more = watch_->Step([this](Input& input) {
      ApplyScriptedInput(script_, watch_cursor_, frames_before_, world().screen_height(), input);
    });
    ++frames_before_;
    if (!more) {
      const bool closed = watch_->closed();
      watch_.reset();
      if (closed) return false;
      StartLive(0);  // back to the title
      return options_.frames < 0 || frames_before_ < options_.frames;
    }
    return options_.frames < 0 || frames_before_ < options_.frames;
  }
  if (!loop_->Step()) return false;
  ReplayDesk& desk = ReplayDesk::Of(*world_);
  if (auto request = desk.TakeWatchRequest()) {
    WatchKept(*request);
  } else if (auto request = desk.TakeExportRequest()) {
    std::string file;
    Export(*request, file);
  } else if (const std::string dropped = backend_.TakeDroppedFile(); !dropped.empty()) {
    // Only on the title: a file dropped by mistake never ends a game being played.
    if (world_->scene_name() == content_.SceneName(0)) ImportFile(dropped);
    else Refuse("Drop the replay on the title screen to watch it");
  }
  return true;
}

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
  if (!run.seed)
    run.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());

  std::vector<ScriptedInput> script;
  if (!ReadScript(run, script)) return 2;
  int first_scene = 0;
  if (auto status = PickFirstScene(run, content, first_scene)) return *status;

  std::unique_ptr<Backend> backend = setup.make_backend ? setup.make_backend(run, content) : nullptr;
  if (!backend) return 1;

  if (run.replay_file.empty() && run.record_file.empty()) {
    // The player's run: it can switch into watching kept games and back.
    int status = 0;
    {
      PlayerRun player(setup, run, content, content_dir, registry, *backend, script, first_scene);
      if (backend->realtime()) player.AfterFirstPicture([&content] { content.MakeAssetsInBackground(); });
      while (player.Step()) {
      }
      if (setup.finish) setup.finish(player.world());
      status = WriteOutputs(player.world(), *backend, run, registry);
    }
    AudioSource::SetOutput(nullptr);
    AdService::Shared().Reset(AdSettings{});
    return status;
  }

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
  // Every run but a replay records itself in memory and keeps its games.
  GameKeeper keeper;
  const bool keeping = !playback.replay && !run.no_replays;
  if (keeping) {
    keeper.shelf = ReplayShelf(DataFolder(run) / "replays");
    keeper.backend = backend.get();
    keeper.registry = &registry;
    playback.memory = &keeper.memory;
  }

  AdSettings ads = run.ads;
  // A recorded or replayed run keeps the advertisements on the frame clock
  // even in a window, so that they load in the same frames every time.
  ads.frame_clock = !backend->realtime() || recording || playback.replay || keeping;
  AdService::Shared().Reset(ads);
  World world;
  PrepareWorld(world, run, content, playback.replay);
  const DayDate date = RunDate(run);
  if (!playback.replay) ReplayDesk::Of(world).date = date;
  if (keeping || recording) {
    const Recording start = RunStart(run, content, content_dir, *backend, first_scene, world);
    if (keeping) keeper.Begin(world, start, date);
    Recording file_start = start;
    file_start.date = date.Text();
    file_start.kept = ReplayDesk::Of(world).kept;
    std::string error;
    if (recording && !recorder.Open(run.record_file, file_start, error)) {
      std::fprintf(stderr, "kestrin: %s\n", error.c_str());
      AdService::Shared().Reset(AdSettings{});
      return 1;
    }
  }
  if (playback.replay) {
    // The replay's desk starts as the recorded run's did.
    ReplayDesk& desk = ReplayDesk::Of(world);
    if (auto d = ReadDayDate(replay.date)) desk.date = *d;
    desk.kept = replay.kept;
    desk.can_watch = replay.can_watch;  // its requests to watch are not carried out
  }
  world.LoadSceneNow(first_scene);
  if (setup.prepare_world) setup.prepare_world(world, run);
  // A window shows pictures and plays sound: once its first picture is up,
  // make the rest beside the game, before they are first needed. Headless,
  // only what is drawn (--screenshot) or played is made, when it is.
  std::function<void()> make_the_rest;
  if (backend->realtime()) make_the_rest = [&content] { content.MakeAssetsInBackground(); };
  {
    FrameLoop loop(world, *backend, run, script, &playback);
    loop.AfterFirstPicture(std::move(make_the_rest));
    if (keeping)
      loop.AfterEachFrame([&] {
        keeper.AfterFrame(world);
        return true;
      });
    while (loop.Step()) {
    }
  }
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
  run->finish_ = setup.finish;
  run->setup_ = setup;
  run->player_ = std::make_unique<PlayerRun>(run->setup_, options, run->content_, content_dir, run->registry_,
                                             *run->backend_, run->script_, first_scene);
  // As in RunKestrin; the browser build has no threads and makes one between pictures (Step).
  if (run->backend_->realtime()) {
    Content& content = run->content_;
    run->player_->AfterFirstPicture([&content] { content.MakeAssetsInBackground(); });
  }
  return run;
}

LiveRun::LiveRun(const Options& options) : options_(options), content_(registry_) {}

LiveRun::~LiveRun() {
  player_.reset();
  backend_.reset();
}

int LiveRun::Finish() {
  if (finish_) finish_(world());
  const int status = WriteOutputs(world(), *backend_, options_, registry_);
  AudioSource::SetOutput(nullptr);
  AdService::Shared().Reset(AdSettings{});
  return status;
}

}  // namespace kestrin

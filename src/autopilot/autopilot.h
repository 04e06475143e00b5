#pragma once
// The autopilot: plays the game as a decent player would, through the keys
// a player has. Each frame, before the frame runs (WorldSystem::FeedInput),
// it looks at the world as it stands and holds the movement keys of every
// craft in play (the craft's own move_up ... move_right keys):
//  - dodging: for each of the nine moves (stay, or one of the eight
//    directions) held for kFirstLeg frames, then the best of the nine to
//    the end of kHorizon, it follows every enemy, enemy shot and absorber
//    that can hit the craft (an enemy along its course of the last frame, a
//    shot along its own direction, or at the craft it is about to aim at)
//    and counts how close each comes to the craft's hit area; the closest
//    shaves cost the most, the near future more than the far;
//  - among the safe moves it prefers: a life pickup while the player has
//    fewer lives than the limit, then the air target nearest above it (the
//    gun fires straight up), then a ground target under the reticule (the
//    bombs burst at the reticule), else the lower middle of the screen;
//    and never a place straight above or below another player's craft
//    that its shots would hit, or whose shots would hit it.
// It draws no random numbers and reads no clock, so a game it plays is a
// game of keys like any other: --record keeps them, --replay needs no
// autopilot to play them back.
//
// Modes: off; play (--autopilot: it plays until the run ends); attract (the
// title screen's demo, AttractMode): the demo plays a one-player game with
// the saved values in a sandbox (its score is never the high score) and
// returns to the title (build index 0) on any key or touch of the player,
// a few seconds after its game is over, or after kAttractSeconds.
// The mode's bookkeeping runs at the input stage of the frame (so a replay,
// which has the autopilot's keys in its recording, goes the same way).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world_system.h"
#include "shared/owner.h"

namespace kestrin {

class FizzetAI;
class GameController;
class GameObject;
class LayerMatrix;
class MassDriver;
class TriggerArea;
class PlayerController;
struct Template;

class Autopilot : public WorldSystem {
 public:
  enum class Mode { off, play, attract };

  static constexpr float kAttractSeconds = 90.0f;         // a demo's longest run
  static constexpr float kAttractGameOverSeconds = 4.0f;  // shown before the title returns
  static constexpr int kTitleScene = 0;
  static constexpr int kGameScene = 1;
  static constexpr int kHorizon = 36;   // frames a move is followed ahead
  static constexpr int kFirstLeg = 10;  // frames of the move itself; then the best way on

  // The world's autopilot (installed on first use, off).
  static Autopilot& Of(World& world);

  // Plays whatever craft is in play from the next frame on.
  void EngagePlay();
  // The title's demo: sandboxes the store, one player, loads the game
  // scene; `banner` (may be null) is shown over the demo game.
  void EngageAttract(World& world, const Template* banner);
  Mode mode() const { return mode_; }

  // What the autopilot's game came to, for --autopilot runs and the
  // difficulty report.
  struct Summary {
    long long frames = 0;  // frames played in the game scene
    int score = 0;
    int deaths = 0;
    int area = 1;
    int loops = 0;
    bool game_over = false;
    long long game_over_frame = -1;
  };
  const Summary& summary() const { return summary_; }
  // One line: "Autopilot: score S, deaths D, area A, frames F" and, when
  // the game ended, ", game over at frame G".
  std::string SummaryLine() const;

  void FeedInput(World& world, Input& input) override;
  void InputStage(World& world) override;

  // Four threats that can come near the craft being steered, side by side:
  // where each is, its course a frame, and how far apart its hit area's
  // centre and the craft's must be along each axis to not touch; `frames`:
  // the frames ahead (bits) at which any of the four can come near.
  struct Group {
    alignas(16) float x[4];
    alignas(16) float y[4];
    alignas(16) float vx[4];
    alignas(16) float vy[4];
    alignas(16) float rx[4];
    alignas(16) float ry[4];
    std::uint64_t frames = 0;
  };

 private:
  struct Hazard {
    Vec2 position;
    Vec2 velocity;  // per frame, from the last two frames
    Vec2 half;      // half the hit area's extent
    int layer = 0;
    float aim_speed = 0.0f;  // > 0: a shot that aims itself at a craft next frame
    bool aim_straight = false;
  };
  struct Seen {
    Vec2 position;
    std::uint64_t frame = 0;
    std::uint64_t look = 0;  // the look (FeedInput) that saw it; 0: none
  };
  // What the autopilot reads off an object: its first trigger area, shot
  // behaviour and gun, as its tree version `version` had them.
  struct Parts {
    std::uint64_t version = 0;
    const TriggerArea* area = nullptr;
    const FizzetAI* shot = nullptr;
    const MassDriver* driver = nullptr;
  };
  // The keys to hold for one craft this frame.
  void Steer(World& world, PlayerController& craft, std::vector<Key>& keys);
  void Observe(World& world);
  void EndAttract(World& world);
  struct Known {
    Seen latest, before;  // the last two looks that followed it as a hazard
    Parts parts;
    bool parts_known = false;
    std::uint64_t last_look = 0;
  };
  Known& KnownOf(const GameObject& object);
  Vec2 VelocityOf(const GameObject& object, std::uint64_t frame, Known& known);
  const Parts& PartsOf(const GameObject& object, Known& known);

  Mode mode_ = Mode::off;
  std::vector<Key> held_;  // the keys the autopilot holds down
  std::vector<Key> keys_;  // the keys chosen this frame
  // What the autopilot knows of objects, by object id: open addressing in
  // a table of a power-of-two size kept at most half full. known_ids_[i]
  // is the id whose entry is known_[i] (0: a free place; ids start at 1).
  std::vector<std::uint64_t> known_ids_;
  std::vector<Known> known_;
  std::size_t known_count_ = 0;  // places in use
  std::size_t kept_ = 0;         // entries after the last drop
  // Makes the table `size` places, keeping the entries that `keep` accepts.
  template <class F>
  void RebuildKnown(std::size_t size, F&& keep);
  std::uint64_t look_ = 0;  // FeedInput calls that looked at the world
  std::vector<Hazard> hazards_;
  std::vector<const GameObject*> air_;     // the air targets to hunt (not shots), in their order
  std::vector<Hazard> threats_;            // those that can hit the craft being steered
  std::vector<std::uint32_t> candidates_;  // the threats that can come near at all
  std::vector<std::uint64_t> near_masks_;  // per candidate: the frames (bits) it can come near
  std::vector<Group> groups_;              // the candidates four by four
  std::vector<Vec2> partners_;             // other crafts not to line up with
  const LayerMatrix* layers_ = nullptr;
  int last_move_[2] = {0, 0};  // per owner, the move chosen last frame
  int best_way_[2][9] = {};    // per owner and move, the best way on found last time (tried first)

  // Bookkeeping (input stage).
  Summary summary_;
  Ref<PlayerController> crafts_[2];
  bool had_craft_[2] = {false, false};
  Ref<GameController> game_;
  double attract_started_ = -1.0;
  double game_over_seen_ = -1.0;
  const Template* banner_ = nullptr;
  Ref<GameObject> banner_object_;
};

}  // namespace kestrin

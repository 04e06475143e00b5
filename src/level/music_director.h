#pragma once
// The music's changes with what happens in play, heard only: nothing of
// play reads them.
//  - While a mothership is in the scene (from when it is made below the
//    view until it is gone or destroyed), its own theme plays on this
//    object's audio source instead of the level's music, which starts again
//    from its beginning afterwards. Its first frame sounds the siren, with
//    the warning banner that the effects show from the same frame.
//  - A bonus life for score (a threshold passed and a life added in the same
//    frame) plays a short jingle.
//  - Game over stops the music and plays its jingle; a continue starts the
//    level's music again.
// The level's music is the map scroller's audio source, found at Start. It
// is only stopped and started again here at these changes; its first start
// stays the scroller's.
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AudioSource;
class GameController;
class LifeController;
class ScoreController;

class MusicDirector : public Component {
 public:
  const AudioClip* mothership_siren = nullptr;
  const AudioClip* bonus_life_jingle = nullptr;
  const AudioClip* game_over_jingle = nullptr;

  static void Bind(Binding<MusicDirector>& b);

 protected:
  void Start() override;
  void Update() override;

 private:
  enum class Mood { level, boss, game_over };
  void Change(Mood to);
  void CheckBonusLives();

  Ref<AudioSource> level_music_;
  Ref<AudioSource> own_;
  Ref<GameController> game_controller_;
  struct Player {
    Ref<ScoreController> score;
    int last_score = 0;
    int last_lives = 0;
  };
  std::vector<Player> players_;
  Mood mood_ = Mood::level;
};

}  // namespace kestrin

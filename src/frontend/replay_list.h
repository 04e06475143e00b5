#pragma once
// The title's WATCH list: the kept games (best, the day's daily game, the
// last three; ReplayDesk::kept), each with its score, the area it reached
// and its date, or a line saying there are none yet. Open shows `view`
// (inactive while closed) and fills the rows; while open the list takes the
// menu input:
//   - the mover keys, or any pad's d-pad or stick up and down, choose a row;
//   - `confirm` (or a pad's A), or a tap on a row, watches that game (the
//     runner switches to it; ReplayDesk::RequestWatch);
//   - `export_key` (or a pad's X), or the EXPORT button, copies the chosen
//     game into the data folder as a file of its own (the desktop's
//     sharing; a page offers its own download and hides the button);
//   - `back` (or a pad's B), or CLOSE, closes the list.
// The title leaves its keys alone while TakesInput(), which also holds in
// the frame the list closed.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/ref.h"
#include "platform/ui/text_label.h"
#include "shared/menus.h"

namespace kestrin {

class ReplayList : public TitlePanel {
 public:
  Ref<GameObject> view;
  // One label a row, in the list's order; rows beyond the kept games hide.
  std::vector<Ref<TextLabel>> rows;
  std::vector<Ref<GameObject>> markers;
  Ref<GameObject> empty_line;     // shown when nothing is kept
  Ref<GameObject> export_button;  // hidden where the device cannot keep files for the player
  Key move_up = Key::UpArrow;
  Key move_down = Key::DownArrow;
  Key confirm = Key::Return;
  Key back = Key::Escape;
  Key export_key = Key::E;
  PadButton pad_confirm = PadButton::A;
  PadButton pad_back = PadButton::B;
  PadButton pad_export = PadButton::X;
  const AudioClip* move_clip = nullptr;
  bool is_open = false;
  int selected = 0;
  int count = 0;  // the rows that hold a game

  void Open();
  void Close();
  // Watches the game of `row` (a tap on it).
  void Watch(int row);
  // Exports the chosen game.
  void Export();
  bool TakesInput() const;
  bool IsOpen() const override { return is_open; }

  static void Bind(Binding<ReplayList>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void Refresh();

  std::uint64_t opened_frame_ = 0;
  std::uint64_t closed_frame_ = 0;
  bool closed_once_ = false;
};

}  // namespace kestrin

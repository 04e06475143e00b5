/*
 * Runs the title's list of kept games: opening and closing it, moving the choice, and passing
 * watch and export requests to the ReplayDesk. Refresh is the centre: it reads the desk's games
 * afresh, sets `count`, pulls `selected` back into range and redraws rows and markers. Update
 * calls it each frame the list is open, before confirm and export are tested, so those act on a
 * row that still holds a game.
 */
#include "frontend/replay_list.h"

#include <algorithm>

#include "platform/core/device.h"
#include "platform/core/replay_desk.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

std::string SlotName(const KeptGame& k) {
  if (k.slot == "best") return "BEST";
  if (k.slot == "daily") return "DAILY";
  return "LAST";
}

// Two lines: "BEST        12345" and "AREA 4  2027-01-02".
std::string RowText(const KeptGame& k) {
  std::string line = SlotName(k);
  const std::string score = std::to_string(k.score);
  // Pads the name so the first line is 18 characters wide: "BEST" with 12345 is widened to 18 - 5
  // = 13, then takes the 5 digits. The inner min keeps the unsigned subtraction from wrapping on a
  // very long score, and the max leaves at least one space after the name.
  line.resize(std::max<std::size_t>(line.size() + 1, 18 - std::min<std::size_t>(score.size(), 12)), ' ');
  // An area below 10 gets one more space, so the dates line up for areas of one and two digits.
  return line + score + "\nAREA " + std::to_string(k.area) + (k.area < 10 ? "   " : "  ") + k.date;
}

}  // namespace

void ReplayList::Bind(Binding<ReplayList>& b) {
  b.Field("view", &ReplayList::view);
  b.Field("rows", &ReplayList::rows);
  b.Field("markers", &ReplayList::markers);
  b.Field("empty_line", &ReplayList::empty_line);
  b.Field("export_button", &ReplayList::export_button);
  b.Field("move_up", &ReplayList::move_up);
  b.Field("move_down", &ReplayList::move_down);
  b.Field("confirm", &ReplayList::confirm);
  b.Field("back", &ReplayList::back);
  b.Field("export_key", &ReplayList::export_key);
  b.Field("pad_confirm", &ReplayList::pad_confirm);
  b.Field("pad_back", &ReplayList::pad_back);
  b.Field("pad_export", &ReplayList::pad_export);
  b.Field("move_clip", &ReplayList::move_clip);
  b.State("is_open", &ReplayList::is_open);
  b.State("selected", &ReplayList::selected);
  b.State("count", &ReplayList::count);
  b.Operation("Open", &ReplayList::Open);
  b.Operation("Close", &ReplayList::Close);
  b.Operation("Watch", &ReplayList::Watch);
  b.Operation("Export", &ReplayList::Export);
}

void ReplayList::OnCreate() {
  is_open = false;
  if (view) view->SetActive(false);
}

bool ReplayList::TakesInput() const {
  // closed_frame_ starts at 0, so without closed_once_ a list that was never closed would claim
  // the input in frame 0.
  return is_open || (closed_once_ && closed_frame_ == world().frame_count());
}

void ReplayList::Open() {
  if (is_open) return;
  is_open = true;
  opened_frame_ = world().frame_count();
  selected = 0;
  if (view) view->SetActive(true);
  Refresh();
}

void ReplayList::Close() {
  if (!is_open) return;
  is_open = false;
  closed_once_ = true;
  closed_frame_ = world().frame_count();
  if (view) view->SetActive(false);
}

void ReplayList::Watch(int row) {
  // `count` is the one Refresh last set, so a tap on a row without a game does nothing.
  if (!is_open || row < 0 || row >= count) return;
  selected = row;
  Refresh();
  ReplayDesk::Of(world()).RequestWatch(row);
}

void ReplayList::Export() {
  if (!is_open || selected >= count) return;
  ReplayDesk::Of(world()).RequestExport(selected);
}

void ReplayList::Update() {
  if (!is_open) return;
  if (opened_frame_ == world().frame_count()) return;  // the press that opened the list
  const Input& input = world().input();
  const PadSteering pad = input.PadSteerDown(kAnyPad);
  if (input.GetKeyDown(back) || input.GetPadButtonDown(kAnyPad, pad_back)) {
    Close();
    return;
  }
  if (count > 0 && (input.GetKeyDown(move_up) || pad.up)) {
    // Adding count - 1 instead of subtracting 1 keeps the left side of % from going negative: with
    // 3 games, row 0 goes to (0 + 2) % 3 = 2.
    selected = (selected + count - 1) % count;
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(move_clip);
  } else if (count > 0 && (input.GetKeyDown(move_down) || pad.down)) {
    selected = (selected + 1) % count;
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(move_clip);
  }
  Refresh();
  if (input.GetKeyDown(confirm) || input.GetPadButtonDown(kAnyPad, pad_confirm)) Watch(selected);
  if (input.GetKeyDown(export_key) || input.GetPadButtonDown(kAnyPad, pad_export)) Export();
}

void ReplayList::Refresh() {
  const std::vector<KeptGame> kept = ShownOrder(ReplayDesk::Of(world()).kept);
  // Games beyond the number of row labels are left out, and cannot be chosen either.
  count = static_cast<int>(std::min(kept.size(), rows.size()));
  if (selected >= count) selected = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    const bool used = static_cast<int>(i) < count;
    rows[i]->game_object().SetActive(used);
    if (used) rows[i]->text = RowText(kept[i]);
  }
  for (std::size_t i = 0; i < markers.size(); ++i) {
    // With no games `selected` is 0 and so is `count`; the second test then hides the marker of
    // row 0 too.
    if (markers[i]) markers[i]->SetActive(static_cast<int>(i) == selected && selected < count);
  }
  if (empty_line) empty_line->SetActive(count == 0);
  // A page cannot keep a file for the player in its folder: it offers its
  // own download instead.
  if (export_button) export_button->SetActive(count > 0 && Device::Of(world()).can_quit);
}

}  // namespace kestrin

// The pause menu: its key table, the markers and labels it shows, and what
// pausing stops.
#include <gtest/gtest.h>

#include "frontend/exit_selector.h"
#include "frontend/in_game_menu.h"
#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace kestrin {
namespace {

// Index 0 is an empty title scene; index 1 holds the menu, its texts and
// markers, and one marker with an index outside the menu.
constexpr const char* kTitle = R"({"name": "Splash", "objects": []})";
// The tests look objects up by these names, so a rename here has to be followed there. Marker7 is
// built like the other two but points past the two entries, Resume (0) and Exit (1). Panel sits
// under Texts and is the object that gameMenu names.
constexpr const char* kMenuScene = R"({"name": "Game", "objects": [
  {"name": "Menu", "components": {"MenuController": {"mover_up": "UpArrow", "mover_down": "DownArrow",
                                                     "confirm": "Return"}}},
  {"name": "Texts", "components": {"InGameMenu": {"gameMenu": "Panel"}, "TextLabel": {"text": "PAUSED"}},
   "children": [
     {"name": "Panel", "components": {"UiRect": {"size": [200, 100]}, "UiImage": {}},
      "children": [{"name": "Resume", "components": {"TextLabel": {"text": "RESUME"}}},
                   {"name": "Exit", "components": {"TextLabel": {"text": "EXIT"}}}]}]},
  {"name": "Marker0", "components": {"TextLabel": {"text": ">"}, "ExitSelector": {"index": 0}}},
  {"name": "Marker1", "components": {"TextLabel": {"text": ">"}, "ExitSelector": {"index": 1}}},
  {"name": "Marker7", "components": {"TextLabel": {"text": ">"}, "ExitSelector": {"index": 7}}}
]})";

class PauseMenuTest : public testing::GameSceneTest {
 protected:
  // The order of the two AddSceneJson calls fixes the scene indexes: the title becomes 0 and the
  // menu 1, which LoadMenuScene loads by number.
  void SetUp() override {
    std::vector<std::string> errors;
    content.AddSceneJson(kTitle, "scenes/title.json", errors);
    content.AddSceneJson(kMenuScene, "scenes/menu.json", errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
    world.set_scene_provider(&content);
    LoadMenuScene();
  }
  // Looks the menu up again after each load, because the component found before belongs to the
  // scene that was replaced.
  void LoadMenuScene() {
    world.LoadSceneNow(1);
    menu = world.FindObjectOfType<MenuController>();
    ASSERT_NE(menu, nullptr);
  }
  // A name that is not found counts as not shown. An object that is found must carry a TextLabel,
  // so Panel cannot be asked about here and the tests read its UiRect and UiImage directly.
  bool Shown(const std::string& name) const {
    GameObject* o = world.Find(name);
    return o && o->GetComponent<TextLabel>()->enabled();
  }
  // Which markers show, as a string of 0/1 for Marker0, Marker1, Marker7.
  std::string Markers() const {
    return std::string(Shown("Marker0") ? "1" : "0") + (Shown("Marker1") ? "1" : "0") +
           (Shown("Marker7") ? "1" : "0");
  }
  MenuController* menu = nullptr;
};

TEST_F(PauseMenuTest, StartsHiddenWithEveryTextAndMarkerOff) {
  EXPECT_FALSE(menu->is_displayed);
  EXPECT_FALSE(menu->game_is_paused);
  // All three markers are collected, the one with index 7 included: an index outside the menu
  // keeps a marker from showing, not from being listed.
  EXPECT_EQ(menu->exit_selectors.size(), 3u);
  for (const char* name : {"Texts", "Resume", "Exit"}) EXPECT_FALSE(Shown(name)) << name;
  EXPECT_EQ(Markers(), "000");
  EXPECT_FALSE(world.Find("Panel")->GetComponent<UiRect>()->enabled()) << "a hidden menu takes no taps";
}

TEST_F(PauseMenuTest, ToggleShowsTheTextsWithResumeSelectedAndHidesThemAgain) {
  // No frame runs between a Toggle and its checks, so the texts, panel and markers have to change
  // within the call itself.
  menu->Toggle();
  EXPECT_TRUE(menu->is_displayed);
  EXPECT_TRUE(menu->game_is_paused);
  for (const char* name : {"Texts", "Resume", "Exit"}) EXPECT_TRUE(Shown(name)) << name;
  EXPECT_TRUE(world.Find("Panel")->GetComponent<UiImage>()->enabled());
  EXPECT_EQ(Markers(), "100") << "only the resume marker; an index outside the menu never shows";
  menu->Toggle();
  EXPECT_FALSE(menu->game_is_paused);
  for (const char* name : {"Texts", "Resume", "Exit"}) EXPECT_FALSE(Shown(name)) << name;
  EXPECT_EQ(Markers(), "000");
}

// Each row: the frames of keys pressed after the menu opened, then what the
// menu shows and whether the title scene was asked for.
struct KeyCase {
  const char* what;
  // The outer list is one entry per frame, the inner one the keys that go down together in that
  // frame.
  std::vector<std::vector<Key>> frames;
  bool displayed;
  // The expected exit_selector_index, 0 for resume and 1 for exit. Rows that load the title never
  // compare it, nor displayed.
  int index;
  bool loads_title;
};

TEST_F(PauseMenuTest, KeyTable) {
  // Two entries make the order of handling visible. Down with Return moves 0 to 1 and then
  // confirms exit; confirming first would have resumed at 0. Up with Down must end on 1, since two
  // moves would come back to 0.
  const std::vector<KeyCase> cases = {
      {"confirm at once resumes", {{Key::Return}}, false, 0, false},
      {"down selects exit", {{Key::DownArrow}}, true, 1, false},
      {"up selects exit too", {{Key::UpArrow}}, true, 1, false},
      {"two moves return to resume", {{Key::UpArrow}, {Key::DownArrow}}, true, 0, false},
      {"up, then confirm: exit", {{Key::UpArrow}, {Key::Return}}, true, 1, true},
      {"move and confirm in one frame act on the new entry", {{Key::DownArrow, Key::Return}}, true, 1, true},
      {"both movers in one frame move once", {{Key::UpArrow, Key::DownArrow}}, true, 1, false},
      {"other keys do nothing", {{Key::Space}, {Key::LeftArrow}}, true, 0, false},
  };
  for (const KeyCase& c : cases) {
    LoadMenuScene();  // a fresh scene for each row
    menu->Toggle();
    for (const auto& keys : c.frames) {
      // The same sequence as Step, written out because Step takes an initializer list and the keys
      // here come from a vector. Releasing after the frame lets the same key count as a new press
      // in a later one.
      world.input().BeginFrame();
      for (Key k : keys) world.input().Press(k);
      world.Frame();
      for (Key k : keys) world.input().Release(k);
    }
    // Once the title is loaded the menu has gone with its scene, so the row must end before menu
    // is read again.
    if (c.loads_title) {
      EXPECT_EQ(world.scene_name(), "Splash") << c.what;
      continue;
    }
    EXPECT_EQ(world.scene_name(), "Game") << c.what;
    EXPECT_EQ(menu->is_displayed, c.displayed) << c.what;
    EXPECT_EQ(menu->exit_selector_index, c.index) << c.what;
    if (c.displayed) {
      EXPECT_EQ(Markers(), c.index == 0 ? "100" : "010") << c.what;
    }
  }
}

TEST_F(PauseMenuTest, KeysAreIgnoredWhileHiddenAndReopeningSelectsResume) {
  // If a hidden menu listened, Down would move the index to 1 and Return would then load the
  // title; the index and the scene name together rule out both.
  Step({Key::DownArrow});
  Step({Key::Return});
  EXPECT_FALSE(menu->is_displayed);
  EXPECT_EQ(menu->exit_selector_index, 0);
  EXPECT_EQ(world.scene_name(), "Game");

  menu->Toggle();
  // Leaves the index on 1 before closing, so a reopened menu that kept its old choice would show
  // "010" instead of "100".
  Step({Key::DownArrow});
  menu->Toggle();  // closed from outside (the game controller's key) on exit
  EXPECT_FALSE(menu->game_is_paused);
  menu->Toggle();
  EXPECT_EQ(menu->exit_selector_index, 0);
  EXPECT_EQ(Markers(), "100");
}

TEST_F(PauseMenuTest, CloseMenuHidesItsPanelWithoutResuming) {
  menu->Toggle();
  world.FindObjectOfType<InGameMenu>()->CloseMenu();
  // A panel hidden by Toggle is still found by name with its UiRect disabled; after CloseMenu the
  // lookup itself fails. The pause flag stays set because CloseMenu deals with the panel alone.
  EXPECT_FALSE(world.Find("Panel"));
  EXPECT_TRUE(menu->game_is_paused);
}

}  // namespace
}  // namespace kestrin

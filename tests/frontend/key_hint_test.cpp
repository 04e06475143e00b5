// The screens' key hints, shown only where keys are in use; the title's
// QUIT, gone where the game cannot end itself; and every hint line of the
// shipped screens carrying its KeyHint.
#include "frontend/key_hint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "game_scene_fixture.h"
#include "platform/core/device.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

// Checks when key hints show by feeding input events to a world, running frames and reading
// whether the hint's label is enabled. The behaviour tests share one pattern: set the device or
// menu state, feed events, run a frame if the case needs one, then check the label or object.
// Tests that vary the device build a new world per case, so input used in one case cannot colour
// the next. The last test runs no world and instead walks the shipped JSON for lines that name a
// key without carrying a hint.
class KeyHintTest : public testing::GameSceneTest {
 protected:
  TextLabel* MakeHint() {
    GameObject* o = world.CreateObject("Hint");
    auto* label = o->AddComponent<TextLabel>();
    label->text = "RETURN SELECT";
    o->AddComponent<KeyHint>();
    return label;
  }
};

TEST_F(KeyHintTest, AHintShowsAfterKeysAndHidesAfterTouch) {
  enum Used { key, touch, mouse, pad, driven_key };
  struct Case {
    const char* name;
    bool keyboard_expected;
    std::vector<Used> inputs;
    bool shown;
  } cases[] = {
      {"a desktop before any input", true, {}, true},
      {"a browser before any input", false, {}, false},
      {"a browser after a key", false, {key}, true},
      {"a touch", true, {touch}, false},
      {"a key after a touch", true, {touch, key}, true},
      {"a touch after a key", false, {key, touch}, false},
      {"the mouse counts as neither", false, {key, mouse}, true},
      {"nor does a pad", true, {touch, pad}, false},
      {"nor the autopilot's keys", true, {touch, driven_key}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World fresh;
    GameObject* o = fresh.CreateObject("Line");
    auto* label = o->AddComponent<TextLabel>();
    o->AddComponent<KeyHint>();
    // Set before the first frame, because with no input yet this alone decides the outcome: true
    // shows the hint, false hides it.
    Device::Of(fresh).keyboard_expected = c.keyboard_expected;
    for (Used input : c.inputs) {
      fresh.input().BeginFrame();
      switch (input) {
        case key:
          fresh.input().Press(Key::Return);
          // Press and release fall in the same frame, so even a key no longer held at the frame's
          // end must count as used.
          fresh.input().Release(Key::Return);
          break;
        case touch:
          fresh.input().Pointer(PointerPhase::down, {10, 10}, true);
          break;
        case mouse:
          fresh.input().Pointer(PointerPhase::down, {10, 10}, false);
          break;
        case pad:
          fresh.input().PadButtonEvent(0, PadButton::A, true);
          break;
        case driven_key:
          // Marks the press that follows as driven, so the earlier touch stays the last input that
          // counts and the hint stays hidden.
          fresh.input().BeginDriven();
          fresh.input().Press(Key::UpArrow);
          break;
      }
      fresh.Frame(1.0f / 60.0f);
    }
    // One more frame without events: it gives the cases with an empty input list their only
    // update, and shows that the others keep their state once the input has passed.
    fresh.input().BeginFrame();
    fresh.Frame(1.0f / 60.0f);
    EXPECT_EQ(label->enabled(), c.shown);
  }
}

TEST_F(KeyHintTest, AHintShownAgainWithItsMenuFollowsTheLastInputAtOnce) {
  TextLabel* label = MakeHint();
  GameObject& menu = label->game_object();
  Step();
  EXPECT_TRUE(label->enabled());
  menu.SetActive(false);
  // The touch arrives while the menu is inactive, so the label still holds the enabled state from
  // before.
  world.input().BeginFrame();
  world.input().Pointer(PointerPhase::down, {10, 10}, true);
  world.Frame(1.0f / 60.0f);
  menu.SetActive(true);  // the menu opens: no frame with the old state
  EXPECT_FALSE(label->enabled());
}

TEST_F(KeyHintTest, AMenuThatHidesItsLinesKeepsTheHintHiddenAfterKeys) {
  TextLabel* label = MakeHint();
  auto* rect = label->game_object().AddComponent<UiRect>();
  // The pause menu hides a line by disabling its label and its rectangle.
  label->set_enabled(false);
  rect->set_enabled(false);
  // The key makes the hint wanted, yet the disabled rectangle must win; a hint that looked only at
  // the last input would turn the label back on here.
  Step({Key::Return});
  EXPECT_FALSE(label->enabled()) << "keys in use, but the menu is hidden";
  label->set_enabled(true);
  rect->set_enabled(true);
  Step();
  EXPECT_TRUE(label->enabled());
}

TEST_F(KeyHintTest, QuitIsGoneWhereTheGameCannotEndItself) {
  for (bool can_quit : {true, false}) {
    World fresh;
    Device::Of(fresh).can_quit = can_quit;
    GameObject* quit = fresh.CreateObject("QuitButton");
    quit->AddComponent<QuitButton>();
    fresh.Frame(1.0f / 60.0f);
    EXPECT_EQ(quit->active_self(), can_quit);
  }
}

// Each line of the shipped screens that names a key is a hint.
TEST(ShippedKeyHintsTest, EveryLineThatNamesAKeyIsAKeyHint) {
  namespace fs = std::filesystem;
  // The word boundaries and upper case keep ordinary words out: "RETURN SELECT" matches, "RETURNS"
  // and "ESCAPE" do not, and UP counts only as part of "UP/DOWN".
  const std::regex names_keys(R"(\b(RETURN|SPACE|ESC|TAB|UP/DOWN|LEFT/RIGHT)\b)");
  int hints = 0;
  std::vector<std::string> bare;
  // The lambda receives itself as `self` to recurse, which needs the explicit return type, since a
  // deduced one would not be known yet at the inner calls.
  const auto walk = [&](auto&& self, const nlohmann::json& node, const std::string& file) -> void {
    if (node.is_object()) {
      if (auto c = node.find("components"); c != node.end() && c->is_object()) {
        if (auto label = c->find("TextLabel"); label != c->end() && label->contains("text")) {
          const std::string text = (*label)["text"].get<std::string>();
          if (std::regex_search(text, names_keys)) {
            // The hint must sit in the same components object as the label; one on a parent or
            // child does not count.
            if (c->contains("KeyHint")) {
              ++hints;
            } else {
              bare.push_back(file + ": " + text);
            }
          }
        }
      }
      // Descends into every value, not just a list of children, so nested objects are found under
      // whatever key holds them.
      for (const auto& [k, v] : node.items()) self(self, v, file);
    } else if (node.is_array()) {
      for (const auto& v : node) self(self, v, file);
    }
  };
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(test_support::SourceContent()) / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      walk(walk, nlohmann::json::parse(in), entry.path().filename().string());
    }
  }
  EXPECT_EQ(bare, std::vector<std::string>{});
  // Guards against an empty pass: if the walk found no matching text at all, `bare` would be empty
  // too and the check above would succeed.
  EXPECT_GE(hints, 5) << "title, pause (two scenes), settings and game over";
}

}  // namespace
}  // namespace kestrin

// The shipped menus' panels as a player sees them: a panel drawn over other
// controls covers each of them wholly or leaves it wholly in view (a button
// or a line half under a border reads as a fault), and the texts on a panel
// keep clear of its edges. Checked for each panel in the state that shows
// it: the title's settings panel, the pause menu over the game-over
// display, and the final panel once the continue countdown has run out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "flow/continue_info.h"
#include "flow/game_controller.h"
#include "frontend/menu_controller.h"
#include "frontend/settings_menu.h"
#include "platform/ads/ad_service.h"
#include "platform/core/key_value_store.h"
#include "platform/core/world.h"
#include "platform/draw/font.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

constexpr float kTextMargin = 10.0f;  // screen pixels between a panel's edge and its texts

struct Box {
  float x0, y0, x1, y1;
  bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
  bool Apart(const Box& o) const { return x1 <= o.x0 || x0 >= o.x1 || y1 <= o.y0 || y0 >= o.y1; }
};

Box BoxOf(const ScreenRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// What the player sees of an object: the ink of its text, or its image.
struct Shown {
  std::string name;
  Box box;
  int sorting_order;
  const GameObject* object;
};

bool Visible(const Component* c) { return c->enabled() && c->game_object().active_in_hierarchy(); }

std::vector<Shown> WhatIsShown(const World& world) {
  std::vector<Shown> out;
  for (const UiRect* rect : world.FindObjectsOfType<UiRect>()) {
    const GameObject& o = rect->game_object();
    const Box r = BoxOf(rect->screen_rect());
    if (const auto* label = o.GetComponent<TextLabel>(); label && Visible(label) && !label->text.empty()) {
      const auto lines = Font::Lines(label->text);
      int widest = 0;
      for (auto line : lines) widest = std::max(widest, Font::LineWidth(line));
      const float w = static_cast<float>(widest) * label->size;
      const float h = static_cast<float>(Font::TextHeight(static_cast<int>(lines.size()))) * label->size;
      const float cx = (r.x0 + r.x1) / 2;
      const float cy = (r.y0 + r.y1) / 2;
      out.push_back({o.name(), {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}, label->sorting_order, &o});
    } else if (const auto* image = o.GetComponent<UiImage>(); image && Visible(image)) {
      out.push_back({o.name(), r, image->sorting_order, &o});
    }
  }
  return out;
}

bool Below(const GameObject* o, const GameObject* ancestor) {
  for (const GameObject* p = o; p; p = p->parent()) {
    if (p == ancestor) return true;
  }
  return false;
}

// Everything drawn under `panel` is covered by it wholly or not at all; the
// texts on it keep kTextMargin from its edges.
void ExpectCleanPanel(const World& world, const std::string& panel_name) {
  SCOPED_TRACE(panel_name);
  const GameObject* panel = world.Find(panel_name);
  ASSERT_NE(panel, nullptr);
  const Box p = BoxOf(panel->GetComponent<UiRect>()->screen_rect());
  const int order = panel->GetComponent<UiImage>()->sorting_order;
  for (const Shown& s : WhatIsShown(world)) {
    if (Below(s.object, panel)) {
      if (s.object->GetComponent<TextLabel>()) {
        const Box inner{p.x0 + kTextMargin, p.y0 + kTextMargin, p.x1 - kTextMargin, p.y1 - kTextMargin};
        EXPECT_TRUE(s.box.Inside(inner))
            << s.name << " is within " << kTextMargin << " px of the panel's edge: "
            << std::min({s.box.x0 - p.x0, p.x1 - s.box.x1, s.box.y0 - p.y0, p.y1 - s.box.y1}) << " px";
      }
      continue;
    }
    // Above the panel, or a backdrop the whole panel sits on.
    if (s.sorting_order >= order || p.Inside(s.box)) continue;
    EXPECT_TRUE(s.box.Inside(p) || s.box.Apart(p)) << s.name << " is partly under the panel's border";
  }
}

class PanelLayoutTest : public ::testing::Test {
 protected:
  PanelLayoutTest() {
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_panel_layout");
    AdSettings ads;
    ads.fill = 0.0f;
    AdService::Shared().Reset(ads);
  }
  ~PanelLayoutTest() override {
    world.reset();
    AdService::Shared().Reset(AdSettings{});
    fs::remove_all(scratch);
  }
  void Start(const std::string& scene) {
    world = std::make_unique<World>();
    world->set_store(std::make_unique<KeyValueStore>(scratch / "save.json"));
    world->set_content(&shipped.content);
    world->set_scene_provider(&shipped.content);
    world->LoadSceneNow(shipped.content.SceneIndex(scene));
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->input().BeginFrame();
      world->Frame(1.0f / 60.0f);
    }
  }
  // The game-over display as the last death brings it up.
  void ShowGameOver() {
    GameController::instance->is_game_over = true;
    GameController::instance->GameOverText->SetActive(true);
    Frames(1);
  }

  test_support::ShippedContent shipped;
  fs::path scratch;
  std::unique_ptr<World> world;
};

TEST_F(PanelLayoutTest, TheTitlesSettingsPanelCoversTheButtonsBelowItWhole) {
  Start("Splash");
  world->FindObjectOfType<SettingsMenu>()->Open();
  Frames(1);
  ExpectCleanPanel(*world, "SettingsFrame");
}

TEST_F(PanelLayoutTest, ThePauseMenuOverTheGameOverDisplay) {
  Start("Game");
  ShowGameOver();
  world->FindObjectOfType<MenuController>()->Toggle();
  Frames(1);
  ExpectCleanPanel(*world, "PausePanel");
}

TEST_F(PanelLayoutTest, TheFinalPanelHidesTheContinuePromptAndLeavesGameOverInView) {
  Start("Game");
  ShowGameOver();
  EXPECT_FALSE(world->FindObjectOfType<ContinueInfo>()->gameOverUI->active_self());
  Frames(60 * 10);
  ASSERT_NE(world->Find("FinalPanel"), nullptr) << "shown once the countdown ran out";
  ExpectCleanPanel(*world, "FinalPanel");
  const Box panel = BoxOf(world->Find("FinalPanel")->GetComponent<UiRect>()->screen_rect());
  for (const Shown& s : WhatIsShown(*world)) {
    if (s.name == "ContinuePrompt") {
      EXPECT_TRUE(s.box.Inside(panel)) << "no offer to continue once time is up";
    }
    if (s.name == "GameOverTitle") {
      EXPECT_TRUE(s.box.Apart(panel));
    }
  }
}

}  // namespace
}  // namespace kestrin

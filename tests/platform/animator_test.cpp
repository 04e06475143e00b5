// Animator states from content pick the sprite frames by parameter.
#include <gtest/gtest.h>

#include "platform/draw/animator.h"
#include "platform/makers/art_loader.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// Drives an Animator through content rather than by hand: the constructor loads a one-pixel sprite
// with three frames, AddTemplate wraps a list of states in a template, and a test then
// instantiates it, sets parameters and steps the world. The Animator sits on the root and the
// SpriteRenderer on a child, so a state has to reach a renderer below its own object. Parameters
// take effect in the next world.Frame, so each change is followed by one before Shown is read. The
// bad-state cases stop at the errors AddTemplate returns.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : content(registry) {
    Log::SetEcho(false);
    RegisterPlatformComponents(registry);
    std::vector<std::string> errors;
    const char* art = "sprite gunner\npalette\n  a #ffffff\nframe\n  a\nframe\n  a\nframe\n  a\n";
    for (auto& s : ArtLoader::Read({{"art/gunner.txt", art}}, errors)) content.AddSprite(std::move(s));
    world.set_content(&content);
  }
  std::vector<std::string> AddTemplate(const std::string& states, const std::string& name = "Gunner") {
    std::vector<std::string> errors;
    // `states` is spliced in as raw JSON, so it must be a whole list, brackets included. Text that
    // does not parse would break the template around it.
    content.AddTemplateJson(R"({"name": ")" + name + R"(", "children": [{"name": "Body", "components": {
        "SpriteRenderer": {"sprite": "gunner"}}}], "components": {"Animator": {
        "floats": {"AimDelay": 0.4}, "states": )" +
                                states + "}}}",
                            "templates/gunner.json", errors);
    return errors;
  }
  // The test must have pointed `renderer` at the instance's renderer first: it starts out null and
  // is not checked here.
  std::string Shown() const { return renderer->sprite ? renderer->sprite->name : "none"; }

  ComponentRegistry registry;
  Content content;
  World world;
  SpriteRenderer* renderer = nullptr;
};

TEST_F(AnimatorTest, TheFirstStateWhoseConditionHoldsPicksTheFrames) {
  ASSERT_TRUE(AddTemplate(R"([
      {"name": "aim", "when": "BrumelIsAiming", "frames": ["gunner/1", "gunner/2"], "fps": 10},
      {"name": "slow", "when": "Speed < 0.5", "frames": ["gunner/2"]},
      {"name": "idle", "frames": ["gunner/0"]}])")
                  .empty());
  GameObject* g = content.Instantiate(world, "Gunner", {0, 0, 0});
  auto* animator = g->GetComponent<Animator>();
  renderer = g->GetComponentInChildren<SpriteRenderer>();
  EXPECT_EQ(animator->GetFloat("AimDelay"), 0.4f);  // set by the content
  animator->SetFloat("Speed", 1.0f);
  // No bool is set yet and Speed 1 is not below 0.5, so both conditions fail and the state without
  // a "when" is reached. It has to stand last, as it would hide the states after it.
  world.Frame(0.05f);
  EXPECT_EQ(Shown(), "gunner/0");

  animator->SetBool("BrumelIsAiming", true);
  world.Frame(0.05f);  // enters "aim": its first frame
  EXPECT_EQ(Shown(), "gunner/1");
  world.Frame(0.05f);
  // At 10 fps a frame lasts 0.1 s, and the time counts from the step that entered the state, so
  // two steps of 0.05 s are needed.
  world.Frame(0.05f);  // 0.1 s in: the second frame
  EXPECT_EQ(Shown(), "gunner/2");
  world.Frame(0.1f);  // 0.2 s: looped back
  EXPECT_EQ(Shown(), "gunner/1");

  animator->SetBool("BrumelIsAiming", false);
  animator->SetFloat("Speed", 0.25f);
  world.Frame(0.05f);
  EXPECT_EQ(Shown(), "gunner/2");
  animator->SetFloat("Speed", 2.0f);
  world.Frame(0.05f);
  EXPECT_EQ(Shown(), "gunner/0");
}

TEST_F(AnimatorTest, BadStatesAreContentErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"name": "a", "frames": ["nope"]}])", "no sprite named \"nope\""},
      {R"([{"name": "a", "frames": ["gunner"], "when": "Speed >"}])", "expected \"Name > number\""},
      {R"([{"name": "a"}])", "state \"a\" has no \"frames\""},
      {R"([{"name": "a", "frames": ["gunner"], "speed": 2}])", "unknown state key \"speed\""},
  };
  int n = 0;
  for (const auto& [states, message] : cases) {
    SCOPED_TRACE(states);
    // Numbered names, Gunner1 and on, keep the cases apart, as they all share one Content.
    const auto errors = AddTemplate(states, "Gunner" + std::to_string(++n));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("templates/gunner.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace kestrin

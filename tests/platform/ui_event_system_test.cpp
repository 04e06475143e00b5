// Pointer routing to UI rectangles and the buttons that call operations
// named in the content.
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

class Counter : public Component {
 public:
  int total = 0;
  std::string said;
  void Bump() { ++total; }
  void Add(int n) { total += n; }
  void Say(std::string s) { said = s; }
  static void Bind(Binding<Counter>& b) {
    b.Operation("Bump", &Counter::Bump);
    b.Operation("Add", &Counter::Add);
    b.Operation("Say", &Counter::Say);
  }
};

class Recorder : public Component, public PointerHandler {
 public:
  std::vector<std::string> heard;
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  static void Bind(Binding<Recorder>&) {}

 private:
  void Note(const char* what, const PointerEventData& e) {
    heard.push_back(std::string(what) + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
                    std::to_string(static_cast<int>(e.position.y)) +
                    (e.pointer ? " #" + std::to_string(e.pointer) : std::string()));
  }
};

// A full-screen panel with a 100 x 100 button in its middle; the button's
// label (a child without handlers) lies over it.
const char* kPanel = R"({
  "name": "Panel",
  "components": {
    "UiRect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
    "Counter": {},
    "Recorder": {}
  },
  "children": [{
    "name": "Button",
    "components": {
      "UiRect": {"anchored_position": [0, 100], "size": [100, 100]},
      "UiImage": {"color": "#3c78d8", "sorting_order": 1},
      "Recorder": {},
      "UiButton": {"event": "click", "target": "Panel", "call": "Counter.Add", "argument": 3},
      "UiButton 2": {"event": "pointer_down", "target": "Panel", "call": "Counter.Say", "argument": "Up"}
    },
    "children": [{
      "name": "Label",
      "components": {
        "UiRect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
        "TextLabel": {"text": "GO", "sorting_order": 2}
      }
    }]
  }]
})";

class UiEventSystemTest : public ::testing::Test {
 protected:
  UiEventSystemTest() : content(registry) {
    Log::SetEcho(false);
    RegisterPlatformComponents(registry);
    registry.Register<Counter>("Counter");
    registry.Register<Recorder>("Recorder");
    world.set_content(&content);
  }
  std::vector<std::string> AddPanel(const std::string& json) {
    std::vector<std::string> errors;
    content.AddTemplateJson(json, "templates/panel.json", errors);
    return errors;
  }
  void Frame(std::vector<PointerEvent> events) {
    world.input().BeginFrame();
    for (const auto& e : events) world.input().Pointer(e.phase, e.position, e.touch, e.pointer);
    world.Frame();
  }

  ComponentRegistry registry;
  Content content;
  World world;
};

TEST_F(UiEventSystemTest, PressDragAndReleaseGoToTheRectThatWasPressed) {
  ASSERT_TRUE(AddPanel(kPanel).empty());
  GameObject* panel = content.Instantiate(world, "Panel", {0, 0, 0});
  GameObject* button = panel->FindChild("Button");
  auto* counter = panel->GetComponent<Counter>();
  auto& on_button = button->GetComponent<Recorder>()->heard;
  auto& on_panel = panel->GetComponent<Recorder>()->heard;

  // The button spans x 175..274, y 450..549 (screen pixels from the bottom).
  EXPECT_EQ(button->GetComponent<UiRect>()->screen_rect().x, 175.0f);
  EXPECT_EQ(button->GetComponent<UiRect>()->screen_rect().y, 450.0f);
  // The label on top has no handlers: its press reaches the button.
  EXPECT_EQ(UiEventSystem::HitTest(world, {225, 500}), button->FindChild("Label"));

  Frame({{PointerPhase::down, {225, 500}}});
  EXPECT_EQ(counter->said, "Up");             // the pointer-down button, with its text argument
  Frame({{PointerPhase::move, {300, 300}}});  // dragged off the button: still its drag
  Frame({{PointerPhase::up, {300, 300}}});    // released elsewhere: no click
  EXPECT_EQ(on_button, (std::vector<std::string>{"down 225,500", "drag 300,300", "up 300,300"}));
  EXPECT_TRUE(on_panel.empty());
  EXPECT_EQ(counter->total, 0);

  // A press and release on the button in one frame is a click.
  Frame({{PointerPhase::down, {180, 460}}, {PointerPhase::up, {190, 470}}});
  EXPECT_EQ(counter->total, 3);

  // Beside the button the panel hears it; moves with no press go nowhere.
  Frame({{PointerPhase::move, {10, 10}}, {PointerPhase::down, {10, 10}}, {PointerPhase::up, {10, 10}}});
  EXPECT_EQ(on_panel, (std::vector<std::string>{"down 10,10", "up 10,10", "click 10,10"}));

  // A hidden button takes nothing; the panel under it does.
  button->SetActive(false);
  Frame({{PointerPhase::down, {225, 500}}, {PointerPhase::up, {225, 500}}});
  EXPECT_EQ(counter->total, 3);
  EXPECT_EQ(on_panel.back(), "click 225,500");
}

// A button's argument reaches the operation converted as it takes it; one it
// cannot take is logged and the operation is not called.
TEST_F(UiEventSystemTest, AnArgumentIsConvertedForTheOperationOrRefused) {
  struct Case {
    const char* call;
    const char* argument;  // JSON, or nullptr for none
    int total;
    std::string said;
    std::string log;  // "" when the call goes through
  };
  const Case cases[] = {
      {"Counter.Add", "3", 3, "", ""},
      {"Counter.Add", "2.75", 2, "", ""},  // a number is cut to a whole one
      {"Counter.Add", "true", 1, "", ""},
      {"Counter.Add", "\"three\"", 0, "", "Counter.Add cannot take the argument \"three\""},
      {"Counter.Add", nullptr, 0, "", "Counter.Add cannot take the argument null"},
      {"Counter.Add", "[1, 2]", 0, "", "Counter.Add cannot take the argument [1,2]"},
      {"Counter.Say", "\"Up\"", 0, "Up", ""},
      {"Counter.Say", "5", 0, "", "Counter.Say cannot take the argument 5"},
      {"Counter.Bump", "\"ignored\"", 1, "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + (c.argument ? c.argument : "(none)"));
    const std::string name = "Press" + std::to_string(n++);
    const std::string argument = c.argument ? std::string(", \"argument\": ") + c.argument : "";
    ASSERT_TRUE(AddPanel(R"({"name": ")" + name +
                         R"(", "components": {"Counter": {}, "UiButton": {"call": ")" + c.call + "\"" +
                         argument + "}}}")
                    .empty());
    GameObject* o = content.Instantiate(world, name, {0, 0, 0});
    Log::Clear();
    o->GetComponent<UiButton>()->Fire();
    const auto* counter = o->GetComponent<Counter>();
    EXPECT_EQ(counter->total, c.total);
    EXPECT_EQ(counter->said, c.said);
    if (c.log.empty()) {
      EXPECT_TRUE(Log::Lines().empty());
    } else {
      ASSERT_EQ(Log::Lines().size(), 1u);
      EXPECT_EQ(Log::Lines()[0], "UiButton on " + o->name() + ": " + c.log);
    }
  }
}

TEST_F(UiEventSystemTest, TwoFingersHoldTwoObjectsAtOnce) {
  ASSERT_TRUE(AddPanel(kPanel).empty());
  GameObject* panel = content.Instantiate(world, "Panel", {0, 0, 0});
  GameObject* button = panel->FindChild("Button");
  auto* counter = panel->GetComponent<Counter>();
  auto& on_button = button->GetComponent<Recorder>()->heard;
  auto& on_panel = panel->GetComponent<Recorder>()->heard;

  // Finger 0 on the panel, finger 1 on the button; each drag and release
  // goes to what that finger pressed, in the order they happened.
  Frame({{PointerPhase::down, {10, 10}, true, 0}, {PointerPhase::down, {225, 500}, true, 1}});
  Frame({{PointerPhase::move, {40, 10}, true, 0}, {PointerPhase::move, {230, 505}, true, 1}});
  Frame({{PointerPhase::up, {230, 505}, true, 1}});
  Frame({{PointerPhase::move, {60, 10}, true, 0}, {PointerPhase::up, {60, 10}, true, 0}});
  EXPECT_EQ(on_panel,
            (std::vector<std::string>{"down 10,10", "drag 40,10", "drag 60,10", "up 60,10", "click 60,10"}));
  EXPECT_EQ(on_button, (std::vector<std::string>{"down 225,500 #1", "drag 230,505 #1", "up 230,505 #1",
                                                 "click 230,505 #1"}));
  EXPECT_EQ(counter->total, 3) << "the second finger's click pressed the button";

  // A finger that never went down moves nothing; another's release is its own.
  on_panel.clear();
  Frame({{PointerPhase::down, {10, 10}, true, 0},
         {PointerPhase::move, {20, 20}, true, 2},
         {PointerPhase::up, {20, 20}, true, 2}});
  Frame({{PointerPhase::up, {10, 10}, true, 0}});
  EXPECT_EQ(on_panel, (std::vector<std::string>{"down 10,10", "up 10,10", "click 10,10"}));
}

TEST_F(UiEventSystemTest, ButtonCallsAreCheckedWhenTheContentLoads) {
  int n = 0;
  auto with_call = [&n](const std::string& call) {
    return R"({"name": "B)" + std::to_string(++n) +
           R"(", "components": {"UiRect": {}, "UiButton": {"call": )" + call + "}}}";
  };
  const std::pair<std::string, std::string> cases[] = {
      {R"("Counter.Nope")", "Counter has no operation \"Nope\" (it has: Bump, Add, Say)"},
      {R"("Nobody.Bump")", "no component class named \"Nobody\""},
      {R"("Bump")", "expected \"Class.Operation\", not \"Bump\""},
  };
  for (const auto& [call, message] : cases) {
    SCOPED_TRACE(call);
    const auto errors = AddPanel(with_call(call));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("templates/panel.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace kestrin

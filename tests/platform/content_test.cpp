// Content loading: templates and scenes from JSON, instantiation timing and
// naming, references within a tree, and the error messages for bad content.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "platform/content/content.h"
#include "platform/content/json.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// Gives the loader a component with a field of each kind the tests need, and records when its
// creation hooks run. The fixture registers it as "Gauge", so JSON text passed to AddTemplate ends
// up in its fields through Bind once Content::Instantiate or a scene load builds the object.
// OnCreate and Start leave marks that show which values were present and when. The error tests
// compare the messages gathered while loading and create no objects. The nesting test at the end
// uses the platform components alone, since depth has nothing to do with fields.
class Gauge : public Component {
 public:
  // OnCreate compares with this default of 3, so the two must change together.
  int count = 3;
  float rate = 0.5f;
  std::string label;
  Key key = Key::None;
  Ref<GameObject> target;
  Ref<Gauge> partner;
  // Holds the same pointer that FindTemplate gives for the name; it is a template to build from,
  // not an object in the world.
  const Template* spawn = nullptr;
  std::vector<float> steps;
  int lives = 3;
  float interval = 1.0f;
  std::vector<float> delays;
  enum class Mode { idle, busy } mode = Mode::idle;
  bool created_with_fields = false;
  int started = 0;

  // The strings are the JSON keys, and they also appear in error paths and in the dump. A member
  // not listed here, such as created_with_fields, stays out of both.
  static void Bind(Binding<Gauge>& b) {
    b.Field("count", &Gauge::count);
    b.Field("rate", &Gauge::rate);
    b.Field("label", &Gauge::label);
    b.Field("key", &Gauge::key);
    b.Field("target", &Gauge::target);
    b.Field("partner", &Gauge::partner);
    b.Field("spawn", &Gauge::spawn);
    b.Field("steps", &Gauge::steps);
    // Both ends of a range are allowed values.
    b.Field("lives", &Gauge::lives).Range(1, 99);
    b.Field("interval", &Gauge::interval).Range(0.05, 60);
    // On a list the range holds for each item, not for the length.
    b.Field("delays", &Gauge::delays).Range(0, 10);
    // The names stand in the order of the enumerators, so a new mode needs its name at the same
    // place.
    b.Enum("mode", &Gauge::mode, {"idle", "busy"});
    // The count of Start calls shows up in the dump beside the fields, though no template here
    // sets it.
    b.State("started", &Gauge::started);
  }

 protected:
  // True only if `count` or `label` already differs from its default at this moment, which proves
  // the JSON was applied before creation. A Gauge left at its defaults, like the Barrel's, gives
  // false.
  void OnCreate() override { created_with_fields = count != 3 || !label.empty(); }
  void Start() override { ++started; }
};

class ContentTest : public ::testing::Test {
 protected:
  // Content is given the registry while it is still empty. Kinds registered afterwards are found
  // all the same, as long as that happens before a template uses them.
  ContentTest() : content(registry) {
    RegisterPlatformComponents(registry);
    registry.Register<Gauge>("Gauge");
    world.set_content(&content);
    Log::SetEcho(false);
  }
  // The list is new on every call, so a result holds the errors of this JSON alone. The path is
  // only a label for the messages; no such file is read.
  std::vector<std::string> AddTemplate(const std::string& json) {
    std::vector<std::string> errors;
    content.AddTemplateJson(json, "templates/t.json", errors);
    return errors;
  }
  // Declared ahead of `content`, which is constructed from it and is destroyed first.
  ComponentRegistry registry;
  Content content;
  World world;
};

TEST_F(ContentTest, InstanceIsBuiltWithFieldsBeforeCreationAndNamedAsClone) {
  // "Barrel" is named by the root's fields before the text reaches the children, and "spawn" names
  // the very template being added, so neither name can depend on reading order.
  ASSERT_EQ(AddTemplate(R"({"name": "Turret", "tag": "Enemy",
      "components": {"Gauge": {"count": 7, "rate": 1.25, "label": "hi", "key": "LeftShift",
                               "target": "Barrel", "partner": "Barrel", "steps": [1, 2.5],
                               "mode": "busy", "spawn": "Turret"}},
      "children": [{"name": "Barrel", "position": [0, 1], "components": {"Gauge": {}}}]})"),
            std::vector<std::string>{});
  GameObject* o = content.Instantiate(world, "Turret", {2, 3, 0});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), "Turret(Clone)");
  EXPECT_EQ(o->tag(), "Enemy");
  EXPECT_EQ(o->position(), Vec3(2, 3, 0));
  auto* g = o->GetComponent<Gauge>();
  EXPECT_TRUE(g->created_with_fields);
  EXPECT_EQ(g->count, 7);
  EXPECT_FLOAT_EQ(g->rate, 1.25f);
  EXPECT_EQ(g->key, Key::LeftShift);
  EXPECT_EQ(g->mode, Gauge::Mode::busy);
  EXPECT_EQ(g->steps, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(g->spawn, content.FindTemplate("Turret"));
  ASSERT_TRUE(g->target);
  EXPECT_EQ(g->target->name(), "Barrel");
  // The child's [0, 1] is relative to its parent: (2, 3, 0) plus (0, 1, 0). A z left out counts as
  // 0.
  EXPECT_EQ(g->target->position(), Vec3(2, 4, 0));
  // The JSON gives an object's name for a component reference too; the field's type decides which
  // component of that object is taken.
  EXPECT_EQ(g->partner.get(), g->target->GetComponent<Gauge>());

  // A second instance points at its own child, not the first one's.
  GameObject* o2 = content.Instantiate(world, "Turret", {0, 0, 0});
  EXPECT_NE(o2->GetComponent<Gauge>()->target.get(), g->target.get());

  // Instantiate runs OnCreate but not Start, which waits for the next frame.
  EXPECT_EQ(g->started, 0);
  world.Frame();
  EXPECT_EQ(g->started, 1);
}

TEST_F(ContentTest, ErrorsNameFileJsonPathAndExpectation) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each case holds one mistake under its own template name. Indices in the messages count from 0,
  // so "item 1" is the second. 2147483647 still fits an int and so gets as far as the range check,
  // while "many" fails on its type and is given no range message.
  const Case cases[] = {
      {R"({"name": "A", "components": {"Nope": {}}})",
       "templates/t.json: /components/Nope: unknown component \"Nope\""},
      {R"({"name": "B", "components": {"Gauge": {"cuont": 1}}})",
       "templates/t.json: /components/Gauge/cuont: unknown field of Gauge"},
      {R"({"name": "C", "components": {"Gauge": {"count": 1.5}}})",
       "templates/t.json: /components/Gauge/count: expected an integer"},
      {R"({"name": "D", "children": [{"components": {"Gauge": {"rate": "fast"}}}]})",
       "templates/t.json: /children/0/components/Gauge/rate: expected a number"},
      {R"({"name": "E", "components": {"Gauge": {"key": "Enter"}}})",
       "templates/t.json: /components/Gauge/key: expected a key name such as \"RightArrow\""},
      {R"({"name": "F", "components": {"Gauge": {"target": "Ghost"}}})",
       "templates/t.json: /components/Gauge/target: no object named \"Ghost\" here"},
      {R"({"name": "G", "components": {"Gauge": {"partner": "Plain"}}, "children": [{"name": "Plain"}]})",
       "templates/t.json: /components/Gauge/partner: object \"Plain\" has no component of the expected kind"},
      {R"({"name": "H", "components": {"Gauge": {"mode": "asleep"}}})",
       "templates/t.json: /components/Gauge/mode: expected one of \"idle\", \"busy\""},
      {R"({"name": "I", "components": {"Gauge": {"steps": [1, "x"]}}})",
       "templates/t.json: /components/Gauge/steps: item 1: expected a number"},
      {R"({"name": "J", "components": {"Gauge": {"spawn": "Nothing"}}})",
       "templates/t.json: /components/Gauge/spawn: no template named \"Nothing\""},
      {R"({"name": "K", "positon": [0, 0]})",
       "templates/t.json: /positon: unknown key (expected one of name, tag, layer, active, "
       "position, scale, components, children, template)"},
      // Values that size work carry a range; outside it they are errors.
      {R"({"name": "R1", "components": {"Gauge": {"lives": 2147483647}}})",
       "templates/t.json: /components/Gauge/lives: expected a value from 1 to 99, got 2147483647"},
      {R"({"name": "R2", "components": {"Gauge": {"lives": 0}}})",
       "templates/t.json: /components/Gauge/lives: expected a value from 1 to 99, got 0"},
      {R"({"name": "R3", "components": {"Gauge": {"interval": 0}}})",
       "templates/t.json: /components/Gauge/interval: expected a value from 0.05 to 60, got 0"},
      {R"({"name": "R4", "components": {"Gauge": {"interval": -1.5}}})",
       "templates/t.json: /components/Gauge/interval: expected a value from 0.05 to 60, got -1.5"},
      {R"({"name": "R5", "components": {"Gauge": {"delays": [1, 20]}}})",
       "templates/t.json: /components/Gauge/delays: item 1: expected a value from 0 to 10, got 20"},
      {R"({"name": "R6", "components": {"Gauge": {"lives": "many"}}})",
       "templates/t.json: /components/Gauge/lives: expected an integer"},
      // Each key of an object reports under its own name.
      {R"({"name": "L", "position": [0, 0], "scale": [1]})",
       "templates/t.json: /scale: expected a list of two or three numbers"},
  };
  for (const Case& c : cases) {
    const auto errors = AddTemplate(c.json);
    // One mistake must give one message, with no follow-up errors from the same field.
    ASSERT_EQ(errors.size(), 1u) << c.json;
    // The whole text is compared, so any change of wording in the loader has to be made here as
    // well.
    EXPECT_EQ(errors[0], c.error);
  }
}

TEST_F(ContentTest, RangeBoundsThemselvesAreAccepted) {
  EXPECT_TRUE(
      AddTemplate(R"({"name": "Lo", "components": {"Gauge": {"lives": 1, "interval": 0.05, "delays": [0]}}})")
          .empty());
  EXPECT_TRUE(
      AddTemplate(R"({"name": "Hi", "components": {"Gauge": {"lives": 99, "interval": 60, "delays": [10]}}})")
          .empty());
}

TEST_F(ContentTest, ManyErrorsAreAllReported) {
  const auto errors = AddTemplate(
      R"({"name": "M", "components": {"Gauge": {"count": "x", "rate": [], "bogus": 1}, "Nope": {}}})");
  // One each for "count", "rate", "bogus" and "Nope": a bad field stops neither the fields after
  // it nor the next component.
  EXPECT_EQ(errors.size(), 4u);
}

TEST_F(ContentTest, RepeatedPhysicsLayerNameIsReported) {
  // The process id keeps test runs going on side by side out of each other's folders. Ids are used
  // again, so anything left under the same name is removed first.
  const auto dir =
      std::filesystem::temp_directory_path() / ("kestrin_layers_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(dir / "physics.json") << R"({"layers": ["Default", "Enemy", "Enemy"]})";
  std::vector<std::string> errors;
  // "content" takes the place of the real folder in the messages, which keeps the expected text
  // free of the temporary path.
  content.Load(dir, "content", errors);
  // Removed ahead of the checks, because a failed ASSERT leaves the test at once.
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(errors.empty());
  // The index is that of the repeat, the third entry, not of the first "Enemy". Only the first
  // error is compared, as this folder holds nothing but the layers.
  EXPECT_EQ(errors[0], "content/physics.json: /layers/2: layer \"Enemy\" is named twice");
}

TEST_F(ContentTest, FolderLoadReportsSyntaxErrorsWithLine) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kestrin_content_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "scenes/build.json") << R"({"scenes": ["one.json"]})";
  // The stray comma is on the fourth line after four spaces and a brace, hence column 6.
  std::ofstream(dir / "scenes/one.json") << "{\n  \"name\": \"One\",\n  \"objects\": [\n    {,}\n  ]\n}\n";
  std::ofstream(dir / "templates/x.json") << R"({"name": "X", "components": {"Gauge": {"count": true}}})";
  // The number fills columns 16 to 20, and the report gives its last one.
  std::ofstream(dir / "templates/y.json") << "{\n  \"name\": \"Y\",\n  \"position\": [1e999, 0]\n}\n";
  std::vector<std::string> errors;
  EXPECT_FALSE(content.Load(dir, "content", errors));
  ASSERT_EQ(errors.size(), 3u);
  // A number too large for a double names its line too.
  EXPECT_EQ(errors[0], "content/templates/y.json: line 3, column 20: number overflow parsing '1e999'");
  EXPECT_EQ(errors[1],
            "content/scenes/one.json: line 4, column 6: syntax error while parsing "
            "object key - unexpected ','; expected string literal");
  EXPECT_EQ(errors[2], "content/templates/x.json: /components/Gauge/count: expected an integer");
  std::filesystem::remove_all(dir);
}

TEST_F(ContentTest, SceneObjectsResolveNamesAcrossTheScene) {
  ASSERT_EQ(AddTemplate(R"({"name": "Icon", "components": {"Gauge": {"count": 9}}})"),
            std::vector<std::string>{});
  std::vector<std::string> errors;
  // Boss names an object that is listed after it and is inactive, so references have to be
  // resolved once all the scene's objects exist and without regard to their being active.
  ASSERT_TRUE(content.AddSceneJson(R"({"name": "S", "objects": [
      {"name": "Boss", "components": {"Gauge": {"target": "Display"}}},
      {"name": "Display", "active": false},
      {"template": "Icon", "position": [1, 2]}]})",
                                   "scenes/s.json", errors))
      << (errors.empty() ? "" : errors[0]);
  world.set_scene_provider(&content);
  // Scene 0 is the one just added, the only one there is.
  world.LoadSceneNow(0);
  EXPECT_EQ(world.scene_name(), "S");
  GameObject* boss = world.Find("Boss");
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(boss->GetComponent<Gauge>()->target);
  EXPECT_FALSE(boss->GetComponent<Gauge>()->target->active_self());
  GameObject* icon = world.Find("Icon");
  // Unlike Instantiate, placing a template in a scene adds no "(Clone)", so Find works with the
  // plain name.
  ASSERT_NE(icon, nullptr) << "a placed template keeps its own name";
  EXPECT_EQ(icon->position(), Vec3(1, 2, 0));
  EXPECT_EQ(icon->GetComponent<Gauge>()->count, 9);
}

TEST_F(ContentTest, DumpShowsBoundFields) {
  ASSERT_EQ(AddTemplate(R"({"name": "D", "components": {"Gauge": {"count": 2}}})"),
            std::vector<std::string>{});
  content.Instantiate(world, "D", {0, 0, 0});
  // One frame runs Start once and moves the frame counter to 1; both numbers are checked below.
  world.Frame();
  const Json dump = DumpWorld(world, registry);
  const Json& gauge = dump["objects"][0]["components"]["Gauge"];
  EXPECT_EQ(gauge["enabled"], true);
  EXPECT_EQ(gauge["count"], 2);
  // Not set in the template, so the dump shows the default. 0.5 is exact in binary, so the float
  // equals the double.
  EXPECT_EQ(gauge["rate"], 0.5);
  EXPECT_EQ(gauge["mode"], "idle");
  EXPECT_EQ(gauge["started"], 1);
  EXPECT_EQ(dump["frame"], 1);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// A template `levels` objects deep, each the only child of the one above.
std::string NestedTemplate(const std::string& name, int levels) {
  // The root and levels - 1 nested objects are opened, then the leaf goes inside the innermost.
  // The tree is therefore levels + 1 objects deep: with levels 1 it is a root and a leaf.
  std::string json = R"({"name": ")" + name + R"(", "children": [)";
  for (int i = 1; i < levels; ++i) json += R"({"name": "n", "children": [)";
  json += R"({"name": "leaf"})";
  // Closes the list and the object of each opened level; the leaf has closed itself.
  for (int i = 0; i < levels; ++i) json += "]}";
  return json;
}

TEST(ContentDepthTest, TemplatesNestedTooDeepAreOneErrorNotACrash) {
  ComponentRegistry registry;
  RegisterPlatformComponents(registry);
  Content content(registry);
  std::vector<std::string> errors;
  // With the leaf counted, this is exactly kMaxObjectDepth objects deep.
  content.AddTemplateJson(NestedTemplate("Deep", Content::kMaxObjectDepth - 1), "templates/deep.json",
                          errors);
  EXPECT_EQ(errors, std::vector<std::string>{}) << "the deepest nesting allowed";

  content.AddTemplateJson(NestedTemplate("Deeper", 100), "templates/deeper.json", errors);
  // The list is shared with the first template and must have been empty until now for this count
  // to hold. The tree is 101 deep, yet the levels beyond the limit add no errors of their own.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("templates/deeper.json: "), std::string::npos);
  // The path in front of this text repeats a step for each level, so only its end is compared.
  EXPECT_NE(errors[0].find("/children: objects nest more than 64 deep"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace kestrin

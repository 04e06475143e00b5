// The world's searches answer from lists kept up to date as objects and
// components come and go. They must give exactly what a walk over every
// object in creation order gives: checked here against such a walk after
// every step of a long seeded run of creations, additions to older objects,
// renames, retags, (de)activations and destructions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/component_lookup.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};

const std::vector<std::string> kNames = {"a", "b", "c", "d"};
const std::vector<std::string> kTags = {"Untagged", "Player", "enemy"};

// The searches as a walk over every object would answer them.
struct Walk {
  const World& world;

  bool Live(const GameObject& o) const { return o.active_in_hierarchy(); }
  GameObject* Find(const std::string& name) const {
    for (const auto& o : world.objects()) {
      if (o->name() == name && Live(*o)) return o.get();
    }
    return nullptr;
  }
  std::vector<GameObject*> WithTag(const std::string& tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : world.objects()) {
      if (o->tag() == tag && Live(*o)) found.push_back(o.get());
    }
    return found;
  }
  template <class T>
  std::vector<T*> OfType() const {
    std::vector<T*> found;
    for (const auto& o : world.objects()) {
      if (!Live(*o)) continue;
      for (T* t : o->GetComponents<T>()) found.push_back(t);
    }
    return found;
  }
};

template <class T>
T* FirstOf(const std::vector<T*>& v) {
  return v.empty() ? nullptr : v.front();
}

bool g_ask_other = false;

void ExpectSameAnswers(const World& world, const std::string& where) {
  const Walk walk{world};
  for (const std::string& name : kNames) EXPECT_EQ(world.Find(name), walk.Find(name)) << where;
  for (const std::string& tag : kTags) {
    EXPECT_EQ(world.FindGameObjectsWithTag(tag), walk.WithTag(tag)) << where << " tag " << tag;
    EXPECT_EQ(world.FindWithTag(tag), FirstOf(walk.WithTag(tag))) << where << " tag " << tag;
  }
  EXPECT_EQ(world.FindObjectsOfType<Base>(), walk.OfType<Base>()) << where;
  EXPECT_EQ(world.FindObjectsOfType<Derived>(), walk.OfType<Derived>()) << where;
  EXPECT_EQ(world.FindObjectOfType<Base>(), FirstOf(walk.OfType<Base>())) << where;
  if (g_ask_other) {
    EXPECT_EQ(world.FindObjectsOfType<Other>(), walk.OfType<Other>()) << where;
    EXPECT_EQ(world.FindObjectOfType<Other>(), FirstOf(walk.OfType<Other>())) << where;
  }
}

// Destroys from a hook: searches run while the destruction pass is under way.
class SearchingOnDestroy : public Component {
 protected:
  void OnDestroy() override { ExpectSameAnswers(world(), "during the destruction pass"); }
};

TEST(WorldSearchTest, ListsGiveWhatAWalkOverEveryObjectGives) {
  Log::SetEcho(false);
  World world;
  g_ask_other = false;
  // Ask for Base before anything exists and for Other only later, so both a
  // list kept from the start and one gathered from a full world are tried.
  EXPECT_EQ(world.FindObjectOfType<Base>(), nullptr);
  SeededRandom r(11);
  std::vector<Ref<GameObject>> made;
  auto pick = [&]() -> GameObject* {
    for (int tries = 0; tries < 8 && !made.empty(); ++tries) {
      if (GameObject* o = made[static_cast<std::size_t>(r.Range(0, static_cast<int>(made.size())))].get()) {
        return o;
      }
    }
    return nullptr;
  };
  for (int step = 0; step < 3000; ++step) {
    const int op = r.Range(0, 12);
    GameObject* o = pick();
    switch (op) {
      case 0:
      case 1: {
        GameObject* parent = r.Range(0, 3) == 0 ? o : nullptr;
        GameObject* fresh = world.CreateObject(kNames[static_cast<std::size_t>(r.Range(0, 4))], parent);
        made.emplace_back(fresh);
        if (r.Range(0, 2) == 0) fresh->AddComponent<Base>();
        if (r.Range(0, 2) == 0) fresh->AddComponent<Derived>();
        if (r.Range(0, 4) == 0) fresh->AddComponent<SearchingOnDestroy>();
        break;
      }
      case 2:  // a component added later to an older object
        if (o) {
          if (r.Range(0, 2) == 0) {
            o->AddComponent<Other>();
          } else {
            o->AddComponent<Derived>();
          }
        }
        break;
      case 3:
        if (o) o->set_tag(kTags[static_cast<std::size_t>(r.Range(0, 3))]);
        break;
      case 4:
        if (o) o->set_name(kNames[static_cast<std::size_t>(r.Range(0, 4))]);
        break;
      case 5:
        if (o) o->SetActive(!o->active_self());
        break;
      case 6:
        if (o) world.Destroy(o);
        break;
      case 7:
        if (o && !o->components().empty()) {
          world.Destroy(
              o->components()[static_cast<std::size_t>(r.Range(0, static_cast<int>(o->components().size())))]
                  .get());
        }
        break;
      case 8:
        if (o && !o->components().empty()) {
          Component* c = o->components().front().get();
          c->set_enabled(!c->enabled());
        }
        break;
      default:
        world.Frame();
        break;
    }
    if (step == 1500) g_ask_other = true;
    ExpectSameAnswers(world, "step " + std::to_string(step));
    if (::testing::Test::HasFailure()) return;
  }
}

// A lookup kept on an object answers what its search would, after any run
// of additions, destructions and moves of components and children.
TEST(WorldSearchTest, KeptLookupsGiveWhatTheirSearchesGive) {
  Log::SetEcho(false);
  World world;
  SeededRandom r(5);
  struct Kept {
    Ref<GameObject> object;
    ComponentLookup<Base> own;
    ComponentLookup<Base> tree;
  };
  std::vector<Kept> kept;
  auto pick = [&]() -> GameObject* {
    if (kept.empty()) return nullptr;
    return kept[static_cast<std::size_t>(r.Range(0, static_cast<int>(kept.size())))].object.get();
  };
  for (int step = 0; step < 3000; ++step) {
    GameObject* o = pick();
    GameObject* other = pick();
    switch (r.Range(0, 8)) {
      case 0:
      case 1: {
        GameObject* fresh = world.CreateObject("o", r.Range(0, 3) != 0 ? o : nullptr);
        kept.push_back({Ref<GameObject>(fresh), {}, {}});
        if (r.Range(0, 3) == 0) fresh->AddComponent<Other>();
        if (r.Range(0, 3) == 0) fresh->AddComponent<Derived>();
        break;
      }
      case 2:
        if (o) o->AddComponent<Base>();
        break;
      case 3:
        if (o && r.Range(0, 3) == 0) world.Destroy(o);
        break;
      case 4:
        if (o && !o->components().empty()) {
          world.Destroy(
              o->components()[static_cast<std::size_t>(r.Range(0, static_cast<int>(o->components().size())))]
                  .get());
        }
        break;
      case 5: {
        // A move under another object, or to the top; never under itself.
        bool below = false;
        for (GameObject* p = other; p && o; p = p->parent()) below = below || p == o;
        if (o && !below) o->SetParent(r.Range(0, 4) == 0 ? nullptr : other);
        break;
      }
      case 6:
        if (o) o->SetActive(!o->active_self());  // hidden ones count: nothing changes
        break;
      default:
        world.Frame();
        break;
    }
    std::erase_if(kept, [](const Kept& k) { return !k.object; });
    for (Kept& k : kept) {
      const GameObject& object = *k.object;
      ASSERT_EQ(k.own.First(object), object.GetComponent<Base>()) << "step " << step;
      ASSERT_EQ(k.tree.FirstInTree(object), object.GetComponentInChildren<Base>(true)) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace kestrin

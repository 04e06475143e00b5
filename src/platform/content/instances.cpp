// Building what the content describes into a world: instances of templates
// and the scenes of the build list.
#include "platform/content/content.h"
#include "platform/physics/physics.h"

namespace kestrin {

// --- Instances and scenes ---------------------------------------------------------

GameObject* Content::BuildTree(World& world, const ObjectDesc& desc, GameObject* parent, InstanceContext& ic,
                               std::vector<std::pair<Component*, const CompDesc*>>& pending) const {
  if (desc.template_ref) {
    // A placed template: its own names resolve within its own tree.
    InstanceContext inner;
    std::vector<std::pair<Component*, const CompDesc*>> inner_pending;
    GameObject* o = BuildTree(world, desc.template_ref->root, parent, inner, inner_pending);
    // These setters run here instead of joining pending because inner ends with this branch. They
    // also have to come before set_name below, while the root still carries the template's own
    // name.
    for (auto& [c, cd] : inner_pending) {
      for (const auto& set : cd->setters) set(*c, inner);
    }
    o->set_name(desc.name);
    // Without a position of its own, the placement keeps the one from the template's root: a root
    // at (1, 2, 0) stays there instead of moving to the default.
    if (desc.has_position) o->set_local_position(desc.position);
    // Only false overrides, since desc.active is also true when the key was absent; a template
    // root that is itself inactive stays inactive.
    if (!desc.active) o->SetActive(false);
    // The outer context gets just the placed root; objects inside the template stay in inner. The
    // children below belong to the placing file, so they use ic and pending.
    ic.objects.push_back(o);
    for (const auto& child : desc.children) BuildTree(world, child, o, ic, pending);
    return o;
  }
  GameObject* o = world.CreateObject(desc.name, parent);
  o->set_tag(desc.tag);
  o->set_layer(desc.layer);
  o->set_local_position(desc.position);
  o->set_local_scale(desc.scale);
  o->SetActive(desc.active);
  ic.objects.push_back(o);
  for (const auto& cd : desc.components) {
    // ReadComponents keeps an entry with a null class for an unknown name, so that CompileObject's
    // running index still matches the JSON keys.
    if (!cd.cls) continue;
    Component* c = o->AddComponent(cd.cls->create());
    c->set_enabled(cd.enabled);
    // Setters wait until the whole tree exists, as a field may refer to an object built later. The
    // pointer goes into desc.components, so that vector must not change before they have run.
    pending.emplace_back(c, &cd);
  }
  for (const auto& child : desc.children) BuildTree(world, child, o, ic, pending);
  return o;
}

GameObject* Content::Instantiate(World& world, const Template& t, Vec3 position, GameObject* parent) const {
  world.BeginConstruction();
  InstanceContext ic;
  std::vector<std::pair<Component*, const CompDesc*>> pending;
  GameObject* root = BuildTree(world, t.root, parent, ic, pending);
  // Field values first: a reference inside the template may name its root
  // by the template's name, which the instance only loses afterwards.
  for (auto& [c, cd] : pending) {
    for (const auto& set : cd->setters) set(*c, ic);
  }
  root->set_name(t.root.name + "(Clone)");
  // A world position, set once the parent is attached; it replaces the local position BuildTree
  // gave the root.
  root->set_position(position);
  world.FinishConstruction({root});
  return root;
}

GameObject* Content::Instantiate(World& world, const std::string& template_name, Vec3 position) const {
  const Template* t = FindTemplate(template_name);
  return t ? Instantiate(world, *t, position) : nullptr;
}

GameObject* Instantiate(World& world, const Template* t, Vec3 position, GameObject* parent) {
  // BuildScene gives a world its content, so before that this returns null even for a valid
  // template.
  if (!t || !world.content()) return nullptr;
  return world.content()->Instantiate(world, *t, position, parent);
}

int Content::SceneIndex(const std::string& name) const {
  for (std::size_t i = 0; i < build_list_.size(); ++i) {
    if (build_list_[i]->name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Content::SceneName(int index) const {
  if (index < 0 || index >= SceneCount()) return {};
  return build_list_[static_cast<std::size_t>(index)]->name;
}

void Content::BuildScene(World& world, int index) {
  if (index < 0 || index >= SceneCount()) return;
  const SceneDesc& scene = *build_list_[static_cast<std::size_t>(index)];
  // Set before anything is built, so the free Instantiate already works for code that runs during
  // construction.
  world.set_content(this);
  ApplyLayerMatrix(LayerMatrix::Of(world));
  world.BeginConstruction();
  // One context and one pending list serve all roots, so a field of the first object can refer to
  // the last one.
  InstanceContext ic;
  std::vector<std::pair<Component*, const CompDesc*>> pending;
  std::vector<GameObject*> roots;
  for (const auto& desc : scene.objects) roots.push_back(BuildTree(world, desc, nullptr, ic, pending));
  for (auto& [c, cd] : pending) {
    for (const auto& set : cd->setters) set(*c, ic);
  }
  world.FinishConstruction(roots);
}

}  // namespace kestrin

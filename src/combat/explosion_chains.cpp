#include "combat/explosion_chains.h"

#include <map>
#include <set>

#include "platform/content/content.h"
#include "platform/content/text_files.h"

namespace kestrin {
namespace {

// The components that create a template when their object bursts or goes.
struct Maker {
  const char* cls;
  const char* field;
};
constexpr Maker kMakers[] = {
    {"ExplosionMaker", "explosion_prefab"},
    {"BombableObject", "explosion_prefab"},
    {"GunnableObject", "explosion_prefab"},
};

// Template name -> the templates it leaves, each with the component that does.
using Leaves = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

}  // namespace

void ValidateExplosionChains(const Content& content, std::vector<std::string>& errors) {
  Leaves leaves;
  std::map<std::string, std::string> file_of;
  for (const Maker& m : kMakers) {
    content.ForEachComponentOf(
        m.cls, [&](const std::string& file, const ObjectDesc&, const CompDesc& component) {
          const StoredValue made = Content::FieldValue(component, m.field);
          if (!made.is_string()) return;
          // Only templates are followed: a scene object is placed once.
          for (const auto& [name, t] : content.templates()) {
            if (t->file != file) continue;
            leaves[name].emplace_back(made.get_string(), std::string(m.cls) + "/" + m.field);
            file_of[name] = file;
          }
        });
  }
  // From each template, a search along everything it leaves; reaching the
  // template again closes a loop. Each loop is reported once, at its first
  // template by name.
  std::set<std::string> reported;
  for (const auto& [start, edges] : leaves) {
    if (reported.count(start) > 0) continue;
    std::map<std::string, std::string> came_from;  // template -> the one that left it
    std::vector<std::string> todo{start};
    std::string last;  // the template that leaves start, once found
    while (!todo.empty() && last.empty()) {
      const std::string at = todo.back();
      todo.pop_back();
      const auto it = leaves.find(at);
      if (it == leaves.end()) continue;
      for (const auto& [next, via] : it->second) {
        if (next == start) {
          last = at;
          break;
        }
        if (came_from.emplace(next, at).second) todo.push_back(next);
      }
    }
    if (last.empty()) continue;
    std::vector<std::string> loop{start};
    for (std::string at = last; at != start; at = came_from[at]) loop.insert(loop.begin() + 1, at);
    std::string chain;
    for (const std::string& name : loop) {
      chain += ShownWord(name) + " -> ";
      reported.insert(name);
    }
    chain += ShownWord(start);
    errors.push_back(file_of[start] + ": " + edges.front().second + ": \"" + ShownWord(start) +
                     "\" leaves itself again when it goes (" + chain + "): its objects would multiply");
  }
}

}  // namespace kestrin

/*
 * Keeps two independent name-to-value maps, so a bool and a float may share a name; setters add or
 * overwrite an entry, getters only look one up, and Bind offers both maps as computed JSON
 * objects.
 */
#pragma once
// Animator parameters: named bools and floats that behaviours set and
// content-defined states read to pick sprite frames.
#include <map>
#include <string>

#include "platform/binding.h"
#include "platform/component.h"

namespace kestrin {

class Animator : public Component {
 public:
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  // A name that was never set reads as false. Using find instead of operator[] keeps a mere query
  // from adding an entry that Bind would then list.
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }

  template <class B>
  static void Bind(B& b) {
    b.Computed("bools", [](const Animator& a) {
      Json j = Json::object();
      for (const auto& [k, v] : a.bools_) j[k] = v;
      return j;
    });
    b.Computed("floats", [](const Animator& a) {
      Json j = Json::object();
      for (const auto& [k, v] : a.floats_) j[k] = DumpFloat(v);
      return j;
    });
  }

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
};

}  // namespace kestrin

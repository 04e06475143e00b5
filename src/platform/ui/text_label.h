#pragma once
// Text in the game's bitmap font. TextLabel is screen-space text placed by
// the UiRect on its object (or, without one, at its object's position seen
// through the camera); TextMesh is world-space text that moves with its
// object. Both are hidden while disabled.
#include <string>

#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

enum class TextAlignment { left, center, right };

class TextLabel : public Component {
 public:
  std::string text;
  Color color;
  float size = 2.0f;  // screen pixels per font pixel
  TextAlignment alignment = TextAlignment::center;
  int sorting_order = 0;

  template <class B>
  static void Bind(B& b) {
    b.Field("text", &TextLabel::text);
    b.Field("color", &TextLabel::color);
    b.Field("size", &TextLabel::size);
    b.Enum("alignment", &TextLabel::alignment, {"left", "center", "right"});
    b.Field("sorting_order", &TextLabel::sorting_order);
  }
};

class TextMesh : public Component {
 public:
  std::string text;
  Color color;
  float character_size = 0.08f;  // world units per font pixel
  TextAlignment alignment = TextAlignment::center;
  int sorting_order = 0;

  template <class B>
  static void Bind(B& b) {
    b.Field("text", &TextMesh::text);
    b.Field("color", &TextMesh::color);
    b.Field("character_size", &TextMesh::character_size);
    b.Enum("alignment", &TextMesh::alignment, {"left", "center", "right"});
    b.Field("sorting_order", &TextMesh::sorting_order);
  }
};

}  // namespace kestrin

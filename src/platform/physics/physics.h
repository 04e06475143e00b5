#pragma once
// Trigger physics. Areas are unrotated boxes and circles with an offset on
// their object, scaled with it. At each fixed step the world's enabled areas
// on active objects are paired (a uniform grid of cells about an area's
// size, then an exact overlap test) for the layer pairs that the layer
// matrix allows. The pairs are diffed with the previous step's:
//   new pair      -> OnContactBegin to both sides
//   kept pair     -> OnContactStay to both sides
//   missing pair  -> OnContactEnd to both sides still present
// A few hundred areas, or boxes that are not finite or inside out, go
// through a sort-and-sweep instead, along whichever axis the areas are
// spread wider on this step.
// Events go out in the order of the pair's (lower id, higher id) area ids,
// the lower-id side first; that order is the areas' creation order, so it is
// the same on every run. When an object is destroyed, the other side of each
// of its contacts hears the end during the destruction pass, while the
// destroyed object is still in place.
//
// This header is what components and content use: the areas and the layer
// matrix. The step itself (class Physics, its scratch and the calls the
// world's destruction pass makes) is internal/physics_step.h, which only the
// physics layer sees.
#include <array>
#include <bitset>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrin {

class World;

struct Aabb {
  float min_x, min_y, max_x, max_y;
};

class TriggerArea : public Component {
 public:
  enum class Shape { box, circle };
  Vec2 offset;

  virtual Shape shape() const = 0;
  Aabb Bounds() const;
  Vec2 Center() const;
  bool Overlaps(const TriggerArea& other) const;
  // Disabling an area needs no hook of its own: it stops taking part, and
  // the next step's diff reports its ends.

 private:
  // Joins the world's physics as the world takes it in.
  void Registered() override;
};

class BoxArea : public TriggerArea {
 public:
  Vec2 size{1.0f, 1.0f};
  Shape shape() const override { return Shape::box; }
  Vec2 ScaledHalfSize() const;
  template <class B>
  static void Bind(B& b) {
    b.Field("offset", &BoxArea::offset);
    // A box of no size or a negative one touches nothing; 1e300 would be inf.
    b.Field("size", &BoxArea::size).Range(0.001, 1000);
  }
};

class CircleArea : public TriggerArea {
 public:
  float radius = 0.5f;
  Shape shape() const override { return Shape::circle; }
  float ScaledRadius() const;
  template <class B>
  static void Bind(B& b) {
    b.Field("offset", &CircleArea::offset);
    b.Field("radius", &CircleArea::radius).Range(0.001, 1000);
  }
};

// Which layers' areas meet: all of them, until content's physics.json says
// otherwise as a scene loads. The world's physics holds it.
class LayerMatrix {
 public:
  static constexpr int kMaxLayers = 32;

  // The world's (its physics is installed on first use).
  static LayerMatrix& Of(World& world);

  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const { return matrix_[a & 31][b & 31]; }

 protected:
  LayerMatrix();
  ~LayerMatrix() = default;
  std::array<std::bitset<kMaxLayers>, kMaxLayers> matrix_;
};

}  // namespace kestrin

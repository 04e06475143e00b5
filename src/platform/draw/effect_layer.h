#pragma once
// Feedback drawn beside the world's own drawables: flashes, particles, text
// that rises and fades, a shake of the view. An effect layer holds no
// objects and no components, so it never shows in the scene dump or its
// checksum, and nothing of play can read it: it only watches and draws.
//
// The renderer asks the layer of the world it draws (EffectLayer::For):
//   - Shake, once per picture: screen pixels the world (not the user
//     interface) is drawn shifted by;
//   - DrawOffset, per sprite renderer: world units its picture is drawn
//     shifted by (a craft flying in from below the screen);
//   - DrawOverWorld, after the world's drawables, before the interface;
//   - DrawUnderUi and DrawOverUi, before and after the interface.
// Positions given to the painter are screen pixels from the top left.
#include <string>

#include "platform/content/assets.h"
#include "platform/core/math.h"

namespace kestrin {

class GameObject;
class SpriteRenderer;
class TextLabel;
class World;

class EffectPainter {
 public:
  virtual ~EffectPainter() = default;
  virtual float pixels_per_unit() const = 0;
  virtual Vec2 ToScreen(Vec3 world) const = 0;  // with the shake
  virtual Vec2 screen_size() const = 0;
  virtual void Fill(float x0, float y0, float x1, float y1, const Color& colour) = 0;
  // `alignment` 0 left, 1 centre, 2 right of `anchor`; `pixel` screen pixels per font pixel.
  virtual void Text(const std::string& text, Vec2 anchor, float pixel, int alignment,
                    const Color& colour) = 0;
  // A picture centred on `centre` (screen pixels), `scale` times its size;
  // `silhouette` draws its shape in the tint's colour alone.
  virtual void Picture(const Sprite& sprite, Vec2 centre, float scale, const Color& tint,
                       bool silhouette) = 0;
  // What the renderer draws for `r`, again, as a silhouette in `colour`.
  virtual void Silhouette(const SpriteRenderer& r, const Color& colour) = 0;
  // The label's text drawn where the renderer puts it, shifted by
  // (dx, dy) font pixels, in `colour`: an outline is eight of these under it.
  virtual void LabelCopy(const TextLabel& label, int dx, int dy, const Color& colour) = 0;
};

class EffectLayer {
 public:
  virtual ~EffectLayer();
  virtual Vec2 Shake() const { return {}; }
  virtual Vec2 DrawOffset(const GameObject& /*object*/) const { return {}; }
  virtual void DrawOverWorld(EffectPainter& /*painter*/) const {}
  virtual void DrawUnderUi(EffectPainter& /*painter*/) const {}
  virtual void DrawOverUi(EffectPainter& /*painter*/) const {}

  // The layer of `world` (null: none). One world has at most one; a layer
  // leaves when it is destroyed.
  static const EffectLayer* For(const World& world);
  static void Attach(const World& world, EffectLayer* layer);

 private:
  const World* world_ = nullptr;
};

}  // namespace kestrin

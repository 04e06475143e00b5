#pragma once
// Draws the world into a picture at the world's screen size: the main
// camera's background, then the world's sprite renderers, tiled backgrounds
// and text meshes back to front (larger z is farther; then lower sorting
// order first; then creation order), then the user interface (images and
// text labels) by sorting order and creation order. Disabled or inactive
// things are not drawn.
//
// Every destination rectangle is rounded to whole pixels and clipped at
// whole texels; pictures are scaled nearest-neighbour (the texel under the
// centre of each pixel, stepped in 16.16 fixed point) and blended in 8-bit
// integer arithmetic, so every build makes the same picture bit for bit.
// It draws into pixels it is given and needs no graphics library.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/content/assets.h"
#include "platform/core/math.h"

namespace kestrin {

class Camera;
class Component;
class EffectLayer;
class TextLabel;
class World;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the world into `pixels`: ARGB8888, `width` x `height`, rows top
  // first and `width` apart.
  void Draw(const World& world, std::uint32_t* pixels, int width, int height);

  // The world-space drawables (SpriteRenderer, TiledBackground, TextMesh)
  // in the order they are drawn, first drawn first.
  static std::vector<const Component*> WorldDrawOrder(const World& world);
  // The user-interface drawables (UiImage, TextLabel) in drawing order.
  static std::vector<const Component*> UiDrawOrder(const World& world);

 private:
  struct View {
    Vec2 centre;                  // camera position
    float pixels_per_unit;        // screen pixels per world unit
    float width, height;          // screen size
    Vec2 ToScreen(Vec3 p) const;  // pixels from the top left
  };
  struct Key {
    const Sprite* sprite;
    std::uint32_t id;
    int flip;
    bool operator<(const Key& o) const {
      return sprite != o.sprite ? sprite < o.sprite : id != o.id ? id < o.id : flip < o.flip;
    }
  };
  // A picture ready to copy: ARGB8888 texels, rows top first.
  struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    bool opaque = false;  // every texel fully opaque: copied without blending
  };
  struct Rect {
    int x, y, w, h;
  };
  // `silhouette`: the picture's shape in white, its alpha kept.
  const Texture* TextureFor(const Sprite& sprite, bool flip_x, bool flip_y, bool silhouette);
  const Texture& GlyphTexture();
  // Draws `texture` (w x h texels) over the float rectangle, top-left
  // origin, clipped to the screen at whole texels.
  void Blit(const Texture* texture, int w, int h, float x0, float y0, float x1, float y1, const Color& tint);
  // What Blit would draw: the texels, the pixels they cover and whether
  // they are copied (not blended). False when nothing would be drawn.
  struct Placement {
    Rect src, dst;
    bool copy;
  };
  bool Place(const Texture* texture, int w, int h, float x0, float y0, float x1, float y1, const Color& tint,
             Placement& out) const;
  void FillRect(float x0, float y0, float x1, float y1, const Color& colour);
  // The pixel operations: the `src` texels of `t` scaled onto `dst` and
  // tinted, blended or copied; a rectangle filled; both inside `clip_`.
  void Copy(const Texture& t, const Rect& src, const Rect& dst, const Color& tint, bool blend);
  void Fill(const Rect& r, std::uint32_t r8, std::uint32_t g8, std::uint32_t b8, std::uint32_t a8,
            bool blend);
  void DrawText(const std::string& text, Vec2 anchor, float pixel, int alignment, const Color& colour);
  // Where and how a sprite renderer's picture is drawn; false when not.
  bool PlaceSprite(const View& view, const class SpriteRenderer& r, const Texture*& texture,
                   Placement& placement, bool silhouette = false);
  // Where a label's text is anchored (screen pixels from the top left);
  // false when it is not drawn.
  static bool LabelAnchor(const TextLabel& label, const View& view, bool world_view, Vec2& anchor);
  void DrawSprite(const View& view, const class SpriteRenderer& r);
  // Whether the sprite is copied over every pixel of the screen, hiding
  // whatever was drawn before it.
  bool CoversScreen(const View& view, const class SpriteRenderer& r);
  void DrawTiled(const View& view, const class TiledBackground& t);
  // The stages of Draw, in order.
  static View ViewOf(const class Camera* camera, int width, int height);
  void ClearToCamera(const class Camera* camera);
  void DrawWorld(const View& view, const std::vector<const Component*>& order);
  void DrawUi(const World& world, const View& view, bool world_view);
  void DrawOverlay(const View& view);

  // What the effect layer draws with (effect_layer.h).
  class Painter;
  friend class Painter;
  const EffectLayer* layer_ = nullptr;  // during Draw: the world's effect layer, if any

  std::map<Key, std::unique_ptr<Texture>> textures_;  // null: a sprite that cannot be drawn
  Texture glyphs_;
  std::uint32_t* pixels_ = nullptr;
  Rect clip_{0, 0, 0, 0};
  std::vector<int> columns_;  // Copy's texel column for each pixel column
  int screen_w_ = 0;
  int screen_h_ = 0;
};

}  // namespace kestrin

#pragma once
// Draws the world into an SDL renderer at the world's screen size: the main
// camera's background, then the world's sprite renderers, tiled backgrounds
// and text meshes back to front (larger z is farther; then lower sorting
// order first; then creation order), then the user interface (images and
// text labels) by sorting order and creation order. Disabled or inactive
// things are not drawn.
//
// Every destination rectangle is rounded to whole pixels here and clipped
// at whole texels, so the software canvas and any other SDL renderer make
// the same picture.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/content/assets.h"
#include "platform/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace kestrin {

class Camera;
class Component;
class World;

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* renderer);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Draw(const World& world);

  // The world-space drawables (SpriteRenderer, TiledBackground, TextMesh)
  // in the order they are drawn, first drawn first.
  static std::vector<const Component*> WorldDrawOrder(const World& world);
  // The user-interface drawables (UiImage, TextLabel) in drawing order.
  static std::vector<const Component*> UiDrawOrder(const World& world);

 private:
  struct View {
    Vec2 centre;              // camera position
    float pixels_per_unit;    // screen pixels per world unit
    float width, height;      // screen size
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
  SDL_Texture* TextureFor(const Sprite& sprite, bool flip_x, bool flip_y);
  SDL_Texture* GlyphTexture();
  // Draws `texture` (w x h texels) over the float rectangle, top-left
  // origin, clipped to the screen at whole texels.
  void Blit(SDL_Texture* texture, int w, int h, float x0, float y0, float x1, float y1, const Color& tint);
  void FillRect(float x0, float y0, float x1, float y1, const Color& colour);
  void DrawText(const std::string& text, Vec2 anchor, float pixel, int alignment, const Color& colour);
  void DrawSprite(const View& view, const class SpriteRenderer& r);
  void DrawTiled(const View& view, const class TiledBackground& t);
  // The stages of Draw, in order.
  View ClearToCamera(const class Camera* camera);
  void DrawWorld(const World& world, const View& view);
  void DrawUi(const World& world, const View& view, bool world_view);
  void DrawOverlay(const View& view);

  SDL_Renderer* renderer_;
  std::map<Key, SDL_Texture*> textures_;
  std::map<SDL_Texture*, bool> opaque_;  // every texel fully opaque: copied without blending
  SDL_Texture* glyphs_ = nullptr;
  int screen_w_ = 0;
  int screen_h_ = 0;
};

}  // namespace kestrin

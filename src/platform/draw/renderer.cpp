#include "platform/draw/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/camera.h"
#include "platform/draw/font.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/draw/tiled_background.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"
#include "platform/draw/screen_overlay.h"
#include "platform/draw/effect_layer.h"

namespace kestrin {
namespace {

// Sprite pixels are 0xRRGGBBAA; the canvas and textures are ARGB8888.
std::uint32_t ToArgb(std::uint32_t rgba) { return (rgba >> 8) | (rgba << 24); }

std::uint32_t Channel(float v) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

// The pixel a picture's edge lands on. A picture that moves half a pixel a
// frame (the map) sits on a half every other frame, where float noise would
// tip plain rounding either way; rounding up from just below the half, the
// same way on both sides of zero, gives the same pattern every time.
int SnapEdge(float v) { return static_cast<int>(std::floor(v + 0.5f + 1.0f / 64.0f)); }

// Whether a texel covers a whole number of pixels (to within float noise).
bool Whole(float v) { return std::abs(v - std::round(v)) < 1e-4f && v >= 1.0f; }

struct Entry {
  const Component* component;
  float z;
  int order;
  std::uint64_t object_id;
  int kind;  // which list it came from, in the order a walk over one object collects them
  std::uint64_t component_id;
};

// The enabled components of class T on active objects that are not being
// destroyed. `z` of an object is its world position's z.
template <class T>
void Collect(const World& world, int kind, bool use_z, std::vector<Entry>& out) {
  const GameObject* last = nullptr;
  float z = 0.0f;
  bool live = false;
  std::uint64_t index = 0;
  world.ComponentsOfType<T>().ForEach([&](Component* c) {
    const GameObject& o = c->game_object();
    if (&o != last) {
      last = &o;
      live = !o.destroy_requested() && o.active_in_hierarchy();
      if (live && use_z) z = o.position().z;
    }
    const T* t = static_cast<const T*>(c);
    if (live && t->enabled()) out.push_back({t, z, t->sorting_order, o.id(), kind, index});
    ++index;  // creation order of the list: components of one object stay in their order
  });
}

// Draw order, made total by the order a walk over the objects would have
// collected them in (object, then list, then place on the object).
template <class Less>
std::vector<const Component*> Sorted(std::vector<Entry>& entries, Less less) {
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (less(a, b)) return true;
    if (less(b, a)) return false;
    if (a.object_id != b.object_id) return a.object_id < b.object_id;
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.component_id < b.component_id;
  });
  std::vector<const Component*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.component);
  return out;
}

}  // namespace

Vec2 Renderer::View::ToScreen(Vec3 p) const {
  return {(p.x - centre.x) * pixels_per_unit + width * 0.5f,
          height * 0.5f - (p.y - centre.y) * pixels_per_unit};
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::vector<const Component*> Renderer::WorldDrawOrder(const World& world) {
  std::vector<Entry> entries;
  Collect<SpriteRenderer>(world, 0, true, entries);
  Collect<TiledBackground>(world, 1, true, entries);
  Collect<TextMesh>(world, 2, true, entries);
  return Sorted(entries, [](const Entry& a, const Entry& b) {
    if (a.z != b.z) return a.z > b.z;  // farther first
    return a.order < b.order;
  });
}

std::vector<const Component*> Renderer::UiDrawOrder(const World& world) {
  std::vector<Entry> entries;
  Collect<UiImage>(world, 0, false, entries);
  Collect<TextLabel>(world, 1, false, entries);
  return Sorted(entries, [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

const Renderer::Texture* Renderer::TextureFor(const Sprite& sprite, bool flip_x, bool flip_y,
                                              bool silhouette) {
  if (sprite.width <= 0 || sprite.height <= 0) return nullptr;
  const Key key{&sprite, sprite.texture_id, (flip_x ? 1 : 0) | (flip_y ? 2 : 0) | (silhouette ? 4 : 0)};
  if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  // The first draw of a picture paints it (Sprite::pixels).
  const std::vector<std::uint32_t>& pixels = sprite.pixels();
  if (pixels.size() != static_cast<std::size_t>(sprite.width) * sprite.height) return nullptr;
  // Flipped copies are made once, so drawing never flips.
  auto texture = std::make_unique<Texture>();
  texture->width = sprite.width;
  texture->height = sprite.height;
  texture->argb.resize(pixels.size());
  for (int y = 0; y < sprite.height; ++y) {
    for (int x = 0; x < sprite.width; ++x) {
      const int sx = flip_x ? sprite.width - 1 - x : x;
      const int sy = flip_y ? sprite.height - 1 - y : y;
      std::uint32_t argb = ToArgb(pixels[static_cast<std::size_t>(sy) * sprite.width + sx]);
      if (silhouette) argb |= 0x00FFFFFFu;  // the shape in white, for a tint to colour
      texture->argb[static_cast<std::size_t>(y) * sprite.width + x] = argb;
    }
  }
  texture->opaque =
      std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFu) == 0xFFu; });
  return (textures_[key] = std::move(texture)).get();
}

const Renderer::Texture& Renderer::GlyphTexture() {
  if (glyphs_.width > 0) return glyphs_;
  const int w = Font::kGlyphCount * Font::kGlyphWidth;
  const int h = Font::kGlyphHeight;
  glyphs_.argb.assign(static_cast<std::size_t>(w) * h, 0u);
  for (int g = 0; g < Font::kGlyphCount; ++g) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < Font::kGlyphWidth; ++x) {
        if (Font::Ink(g, x, y))
          glyphs_
              .argb[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(g) * Font::kGlyphWidth + x] =
              0xFFFFFFFFu;
      }
    }
  }
  glyphs_.width = w;
  glyphs_.height = h;
  return glyphs_;
}

namespace {

// x * y / 255 for 8-bit values, rounded down.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y) { return x * y / 255u; }

// One source texel (ARGB) over one destination pixel: the source tinted by
// (mr, mg, mb, ma), then blended by its alpha over the destination
// (destination = source x alpha + destination x (1 - alpha)), or copied.
inline std::uint32_t Tinted(std::uint32_t s, std::uint32_t d, std::uint32_t mr, std::uint32_t mg,
                            std::uint32_t mb, std::uint32_t ma, bool blend) {
  std::uint32_t sa = s >> 24;
  std::uint32_t sr = (s >> 16) & 0xFFu;
  std::uint32_t sg = (s >> 8) & 0xFFu;
  std::uint32_t sb = s & 0xFFu;
  sr = Mul255(sr, mr);
  sg = Mul255(sg, mg);
  sb = Mul255(sb, mb);
  sa = Mul255(sa, ma);
  if (!blend) return (sa << 24) | (sr << 16) | (sg << 8) | sb;
  if (sa < 255u) {
    sr = Mul255(sr, sa);
    sg = Mul255(sg, sa);
    sb = Mul255(sb, sa);
  }
  const std::uint32_t keep = 255u - sa;
  const std::uint32_t dr = sr + Mul255(keep, (d >> 16) & 0xFFu);
  const std::uint32_t dg = sg + Mul255(keep, (d >> 8) & 0xFFu);
  const std::uint32_t db = sb + Mul255(keep, d & 0xFFu);
  const std::uint32_t da = sa + Mul255(keep, d >> 24);
  return (da << 24) | (dr << 16) | (dg << 8) | db;
}

}  // namespace

void Renderer::Copy(const Texture& t, const Rect& src, const Rect& dst, const Color& tint, bool blend) {
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
  const int x_begin = std::max(dst.x, clip_.x);
  const int x_end = std::min(dst.x + dst.w, clip_.x + clip_.w);
  const int y_begin = std::max(dst.y, clip_.y);
  const int y_end = std::min(dst.y + dst.h, clip_.y + clip_.h);
  if (x_begin >= x_end || y_begin >= y_end) return;
  // Texel steps in 16.16 fixed point; pixel k of the rectangle samples at
  // step / 2 + k * step, so the texels spread evenly over the pixels.
  const std::uint64_t step_x = (static_cast<std::uint64_t>(src.w) << 16) / static_cast<std::uint64_t>(dst.w);
  const std::uint64_t step_y = (static_cast<std::uint64_t>(src.h) << 16) / static_cast<std::uint64_t>(dst.h);
  columns_.resize(static_cast<std::size_t>(x_end - x_begin));
  for (int x = x_begin; x < x_end; ++x) {
    const std::uint64_t pos = step_x / 2 + static_cast<std::uint64_t>(x - dst.x) * step_x;
    columns_[static_cast<std::size_t>(x - x_begin)] = src.x + static_cast<int>(pos >> 16);
  }
  const std::uint32_t mr = Channel(tint.r);
  const std::uint32_t mg = Channel(tint.g);
  const std::uint32_t mb = Channel(tint.b);
  const std::uint32_t ma = Channel(tint.a);
  const bool plain = mr == 255u && mg == 255u && mb == 255u && ma == 255u;
  const int n = x_end - x_begin;
  int last_row = -1;
  for (int y = y_begin; y < y_end; ++y) {
    const std::uint64_t pos = step_y / 2 + static_cast<std::uint64_t>(y - dst.y) * step_y;
    const int texel_row = src.y + static_cast<int>(pos >> 16);
    const std::uint32_t* row = t.argb.data() + static_cast<std::size_t>(texel_row) * t.width;
    std::uint32_t* out = pixels_ + static_cast<std::size_t>(y) * screen_w_ + x_begin;
    if (!blend && texel_row == last_row) {
      // A scaled-up picture: this row is the one above it again.
      std::memcpy(out, out - screen_w_, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
      continue;
    }
    last_row = texel_row;
    if (plain && !blend) {
      for (int i = 0; i < n; ++i) out[i] = row[columns_[static_cast<std::size_t>(i)]];
    } else if (plain) {
      for (int i = 0; i < n; ++i) {
        const std::uint32_t s = row[columns_[static_cast<std::size_t>(i)]];
        const std::uint32_t a = s >> 24;
        if (a == 255u) {
          out[i] = s;
        } else if (a != 0u) {
          out[i] = Tinted(s, out[i], 255u, 255u, 255u, 255u, true);
        }
      }
    } else {
      for (int i = 0; i < n; ++i) {
        out[i] = Tinted(row[columns_[static_cast<std::size_t>(i)]], out[i], mr, mg, mb, ma, blend);
      }
    }
  }
}

void Renderer::Fill(const Rect& r, std::uint32_t r8, std::uint32_t g8, std::uint32_t b8, std::uint32_t a8,
                    bool blend) {
  const int x_begin = std::max(r.x, clip_.x);
  const int x_end = std::min(r.x + r.w, clip_.x + clip_.w);
  const int y_begin = std::max(r.y, clip_.y);
  const int y_end = std::min(r.y + r.h, clip_.y + clip_.h);
  if (x_begin >= x_end || y_begin >= y_end) return;
  const std::uint32_t solid = (a8 << 24) | (r8 << 16) | (g8 << 8) | b8;
  for (int y = y_begin; y < y_end; ++y) {
    std::uint32_t* out = pixels_ + static_cast<std::size_t>(y) * screen_w_;
    for (int x = x_begin; x < x_end; ++x)
      out[x] = blend ? Tinted(solid, out[x], 255u, 255u, 255u, 255u, true) : solid;
  }
}

bool Renderer::Place(const Texture* texture, int w, int h, float x0, float y0, float x1, float y1,
                     const Color& tint, Placement& out) const {
  if (!texture || w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0 || tint.a <= 0.0f) return false;
  // Keep only the texels that reach the screen, so a large picture mostly
  // off the screen costs what its visible part costs.
  const float sx = (x1 - x0) / static_cast<float>(w);
  const float sy = (y1 - y0) / static_cast<float>(h);
  const int i0 = std::clamp(static_cast<int>(std::floor((0.0f - x0) / sx)), 0, w);
  const int i1 = std::clamp(static_cast<int>(std::ceil((static_cast<float>(screen_w_) - x0) / sx)), 0, w);
  const int j0 = std::clamp(static_cast<int>(std::floor((0.0f - y0) / sy)), 0, h);
  const int j1 = std::clamp(static_cast<int>(std::ceil((static_cast<float>(screen_h_) - y0) / sy)), 0, h);
  if (i1 <= i0 || j1 <= j0) return false;
  int left, right, top, bottom;
  if (Whole(sx) && Whole(sy)) {
    // Crisp pixel art: the picture's corner is snapped once and every texel
    // keeps its whole number of pixels, wherever the picture is.
    const int tx = static_cast<int>(std::round(sx));
    const int ty = static_cast<int>(std::round(sy));
    left = SnapEdge(x0) + i0 * tx;
    right = SnapEdge(x0) + i1 * tx;
    top = SnapEdge(y0) + j0 * ty;
    bottom = SnapEdge(y0) + j1 * ty;
  } else {
    left = Round(x0 + static_cast<float>(i0) * sx);
    right = Round(x0 + static_cast<float>(i1) * sx);
    top = Round(y0 + static_cast<float>(j0) * sy);
    bottom = Round(y0 + static_cast<float>(j1) * sy);
  }
  if (right <= left || bottom <= top) return false;
  // Opaque pictures (maps, backgrounds) are copied, not blended: the same
  // result, several times faster.
  out = {
      {i0, j0, i1 - i0, j1 - j0}, {left, top, right - left, bottom - top}, texture->opaque && tint.a >= 1.0f};
  return true;
}

void Renderer::Blit(const Texture* texture, int w, int h, float x0, float y0, float x1, float y1,
                    const Color& tint) {
  Placement p;
  if (Place(texture, w, h, x0, y0, x1, y1, tint, p)) Copy(*texture, p.src, p.dst, tint, !p.copy);
}

void Renderer::FillRect(float x0, float y0, float x1, float y1, const Color& colour) {
  const Rect r{Round(x0), Round(y0), Round(x1) - Round(x0), Round(y1) - Round(y0)};
  if (r.w <= 0 || r.h <= 0 || colour.a <= 0.0f) return;
  Fill(r, Channel(colour.r), Channel(colour.g), Channel(colour.b), Channel(colour.a), colour.a < 1.0f);
}

// `anchor` is in screen pixels from the top left; the text is centred on it
// vertically and placed left of, around or right of it by `alignment`
// (0 left, 1 centre, 2 right). `pixel` is screen pixels per font pixel.
void Renderer::DrawText(const std::string& text, Vec2 anchor, float pixel, int alignment,
                        const Color& colour) {
  if (text.empty() || pixel <= 0.0f) return;
  const Texture& glyphs = GlyphTexture();
  const auto lines = Font::Lines(text);
  const float top = std::round(anchor.y - Font::TextHeight(static_cast<int>(lines.size())) * pixel * 0.5f);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const float width = static_cast<float>(Font::LineWidth(lines[l])) * pixel;
    float left = anchor.x;
    if (alignment == 1) left -= width * 0.5f;
    if (alignment == 2) left -= width;
    left = std::round(left);
    const float y = top + static_cast<float>(l) * Font::kLineHeight * pixel;
    for (std::size_t i = 0; i < lines[l].size(); ++i) {
      const char c = lines[l][i];
      if (c == ' ') continue;
      const int g = Font::GlyphIndex(c);
      const float x = left + static_cast<float>(i) * Font::kAdvance * pixel;
      // One glyph out of the strip: clip the source by hand.
      const int sx0 = g * Font::kGlyphWidth;
      const Rect src{sx0, 0, Font::kGlyphWidth, Font::kGlyphHeight};
      const int dx0 = Round(x);
      const int dy0 = Round(y);
      const Rect dst{dx0, dy0, Round(x + Font::kGlyphWidth * pixel) - dx0,
                     Round(y + Font::kGlyphHeight * pixel) - dy0};
      if (dst.x >= screen_w_ || dst.y >= screen_h_ || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) continue;
      Copy(glyphs, src, dst, colour, true);
    }
  }
}

bool Renderer::PlaceSprite(const View& view, const SpriteRenderer& r, const Texture*& texture,
                           Placement& placement, bool silhouette) {
  if (!r.sprite) return false;
  const Sprite& s = *r.sprite;
  const Vec3 scale = r.game_object().lossy_scale();
  const bool flip_x = r.flip_x != (scale.x < 0.0f);
  const bool flip_y = r.flip_y != (scale.y < 0.0f);
  const Vec2 size = s.WorldSize();
  const float w = size.x * std::abs(scale.x);
  const float h = size.y * std::abs(scale.y);
  if (w <= 0.0f || h <= 0.0f) return false;
  const float px = flip_x ? 1.0f - s.pivot.x : s.pivot.x;
  const float py = flip_y ? 1.0f - s.pivot.y : s.pivot.y;
  Vec3 p = r.game_object().position();
  if (layer_) {
    const Vec2 offset = layer_->DrawOffset(r.game_object());
    p = {p.x + offset.x, p.y + offset.y, p.z};
  }
  const Vec2 top_left = view.ToScreen({p.x - px * w, p.y + (1.0f - py) * h, 0.0f});
  texture = TextureFor(s, flip_x, flip_y, silhouette);
  return Place(texture, s.width, s.height, top_left.x, top_left.y, top_left.x + w * view.pixels_per_unit,
               top_left.y + h * view.pixels_per_unit, r.color, placement);
}

void Renderer::DrawSprite(const View& view, const SpriteRenderer& r) {
  const Texture* texture = nullptr;
  Placement p;
  if (PlaceSprite(view, r, texture, p)) Copy(*texture, p.src, p.dst, r.color, !p.copy);
}

bool Renderer::CoversScreen(const View& view, const SpriteRenderer& r) {
  // Most sprites are far smaller than the screen: a cheap look first.
  if (!r.sprite) return false;
  const Vec3 scale = r.game_object().lossy_scale();
  const Vec2 size = r.sprite->WorldSize();
  if (size.x * std::abs(scale.x) * view.pixels_per_unit < view.width - 1.0f ||
      size.y * std::abs(scale.y) * view.pixels_per_unit < view.height - 1.0f) {
    return false;
  }
  const Texture* texture = nullptr;
  Placement p;
  return PlaceSprite(view, r, texture, p) && p.copy && p.src.w > 0 && p.src.h > 0 && p.dst.x <= clip_.x &&
         p.dst.y <= clip_.y && p.dst.x + p.dst.w >= clip_.x + clip_.w &&
         p.dst.y + p.dst.h >= clip_.y + clip_.h;
}

void Renderer::DrawTiled(const View& view, const TiledBackground& t) {
  if (!t.sprite || t.tiling.x <= 0.0f || t.tiling.y <= 0.0f) return;
  const Sprite& s = *t.sprite;
  const Texture* texture = TextureFor(s, false, false, false);
  float x0, y0, x1, y1;  // the surface, screen pixels from the top left
  if (t.size.x <= 0.0f || t.size.y <= 0.0f) {
    x0 = 0.0f;
    y0 = 0.0f;
    x1 = view.width;
    y1 = view.height;
  } else {
    const Vec3 p = t.game_object().position();
    const Vec3 scale = t.game_object().lossy_scale();
    const float w = t.size.x * std::abs(scale.x);
    const float h = t.size.y * std::abs(scale.y);
    const Vec2 tl = view.ToScreen({p.x - w * 0.5f, p.y + h * 0.5f, 0.0f});
    x0 = tl.x;
    y0 = tl.y;
    x1 = tl.x + w * view.pixels_per_unit;
    y1 = tl.y + h * view.pixels_per_unit;
  }
  const Rect clip{Round(x0), Round(y0), Round(x1) - Round(x0), Round(y1) - Round(y0)};
  if (clip.w <= 0 || clip.h <= 0) return;
  const float tile_w = (x1 - x0) / t.tiling.x;
  const float tile_h = (y1 - y0) / t.tiling.y;
  // Only the fraction of the offset matters; take it in double, since the
  // offset grows without bound.
  const double ox =
      static_cast<double>(t.texture_offset.x) - std::floor(static_cast<double>(t.texture_offset.x));
  const double oy =
      static_cast<double>(t.texture_offset.y) - std::floor(static_cast<double>(t.texture_offset.y));
  const Rect screen = clip_;
  clip_.x = std::max(screen.x, clip.x);
  clip_.y = std::max(screen.y, clip.y);
  clip_.w = std::min(screen.x + screen.w, clip.x + clip.w) - clip_.x;
  clip_.h = std::min(screen.y + screen.h, clip.y + clip.h) - clip_.y;
  const int columns = static_cast<int>(std::ceil(t.tiling.x)) + 1;
  const int rows = static_cast<int>(std::ceil(t.tiling.y)) + 1;
  for (int j = 0; j <= rows; ++j) {
    // Texture row k starts (from the bottom) at fraction (k - offset) / tiling.
    const float bottom = y1 - static_cast<float>((j - oy) * tile_h);
    for (int i = 0; i <= columns; ++i) {
      const float left = x0 + static_cast<float>((i - ox) * tile_w);
      Blit(texture, s.width, s.height, left, bottom - tile_h, left + tile_w, bottom, t.color);
    }
  }
  clip_ = screen;
}

bool Renderer::LabelAnchor(const TextLabel& label, const View& view, bool world_view, Vec2& anchor) {
  if (const UiRect* rect = label.game_object().GetComponent<UiRect>()) {
    const ScreenRect r = rect->screen_rect();
    const float x = label.alignment == TextAlignment::left     ? r.x
                    : label.alignment == TextAlignment::center ? r.x + r.width * 0.5f
                                                               : r.x + r.width;
    anchor = {x, view.height - (r.y + r.height * 0.5f)};
    return true;
  }
  if (!world_view) return false;
  anchor = view.ToScreen(label.game_object().position());
  return true;
}

// The renderer's drawing, lent to the effect layer for one stage.
class Renderer::Painter : public EffectPainter {
 public:
  Painter(Renderer& renderer, const View& view) : r_(renderer), view_(view) {}
  float pixels_per_unit() const override { return view_.pixels_per_unit; }
  Vec2 ToScreen(Vec3 world) const override { return view_.ToScreen(world); }
  Vec2 screen_size() const override { return {view_.width, view_.height}; }
  void Fill(float x0, float y0, float x1, float y1, const Color& colour) override {
    r_.FillRect(x0, y0, x1, y1, colour);
  }
  void Text(const std::string& text, Vec2 anchor, float pixel, int alignment, const Color& colour) override {
    r_.DrawText(text, anchor, pixel, alignment, colour);
  }
  void Picture(const Sprite& sprite, Vec2 centre, float scale, const Color& tint, bool silhouette) override {
    const Vec2 size = sprite.WorldSize();
    const float w = size.x * scale * view_.pixels_per_unit;
    const float h = size.y * scale * view_.pixels_per_unit;
    r_.Blit(r_.TextureFor(sprite, false, false, silhouette), sprite.width, sprite.height, centre.x - w * 0.5f,
            centre.y - h * 0.5f, centre.x + w * 0.5f, centre.y + h * 0.5f, tint);
  }
  void Silhouette(const SpriteRenderer& sr, const Color& colour) override {
    const GameObject& o = sr.game_object();
    if (!sr.enabled() || !o.active_in_hierarchy()) return;
    const Texture* texture = nullptr;
    Placement p;
    if (r_.PlaceSprite(view_, sr, texture, p, true)) r_.Copy(*texture, p.src, p.dst, colour, true);
  }
  void LabelCopy(const TextLabel& label, int dx, int dy, const Color& colour) override {
    Vec2 anchor;
    if (!label.enabled() || !label.game_object().active_in_hierarchy() ||
        !LabelAnchor(label, view_, true, anchor)) {
      return;
    }
    anchor = {anchor.x + static_cast<float>(dx) * label.size, anchor.y + static_cast<float>(dy) * label.size};
    r_.DrawText(label.text, anchor, label.size, static_cast<int>(label.alignment), colour);
  }

 private:
  Renderer& r_;
  const View& view_;
};

void Renderer::Draw(const World& world, std::uint32_t* pixels, int width, int height) {
  pixels_ = pixels;
  screen_w_ = width;
  screen_h_ = height;
  clip_ = {0, 0, width, height};
  const Camera* camera = Camera::Main(world);
  layer_ = EffectLayer::For(world);
  View view = ViewOf(camera, width, height);
  const View still = view;  // the interface does not shake
  if (layer_ && view.pixels_per_unit > 0.0f) {
    const Vec2 shake = layer_->Shake();
    view.centre = {view.centre.x - shake.x / view.pixels_per_unit,
                   view.centre.y + shake.y / view.pixels_per_unit};
  }
  // World-placed drawables need a camera with a size to place them.
  const bool world_view = camera && camera->orthographic_size > 0.0f;
  std::vector<const Component*> order;
  if (world_view) order = WorldDrawOrder(world);
  // Whatever lies behind an opaque picture that fills the screen (a map
  // under the play) is hidden: drawing starts at the last such picture.
  std::size_t first = order.size();
  while (first > 0) {
    const auto* s = dynamic_cast<const SpriteRenderer*>(order[first - 1]);
    if (s && CoversScreen(view, *s)) break;
    --first;
  }
  if (first == 0) {
    ClearToCamera(camera);
  } else {
    order.erase(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(first - 1));
  }
  DrawWorld(view, order);
  if (layer_) {
    Painter painter(*this, view);
    layer_->DrawOverWorld(painter);
    Painter still_painter(*this, still);
    layer_->DrawUnderUi(still_painter);
    DrawUi(world, still, world_view);
    layer_->DrawOverUi(still_painter);
  } else {
    DrawUi(world, still, world_view);
  }
  DrawOverlay(still);
  layer_ = nullptr;
}

// How world units map to the screen.
Renderer::View Renderer::ViewOf(const Camera* camera, int width, int height) {
  View view{};
  if (camera) {
    const Vec3 c = camera->position();
    view.centre = {c.x, c.y};
    view.pixels_per_unit = static_cast<float>(height) / (2.0f * camera->orthographic_size);
  }
  view.width = static_cast<float>(width);
  view.height = static_cast<float>(height);
  return view;
}

// Clears to the main camera's background (black without one).
void Renderer::ClearToCamera(const Camera* camera) {
  const Color background = camera ? camera->background : Color{0.0f, 0.0f, 0.0f, 1.0f};
  const std::uint32_t fill =
      0xFF000000u | (Channel(background.r) << 16) | (Channel(background.g) << 8) | Channel(background.b);
  std::fill(pixels_, pixels_ + static_cast<std::size_t>(screen_w_) * screen_h_, fill);
}

// Sprites, tiled backgrounds and world text, back to front.
void Renderer::DrawWorld(const View& view, const std::vector<const Component*>& order) {
  for (const Component* c : order) {
    if (auto* s = dynamic_cast<const SpriteRenderer*>(c)) {
      DrawSprite(view, *s);
    } else if (auto* t = dynamic_cast<const TiledBackground*>(c)) {
      DrawTiled(view, *t);
    } else if (auto* m = dynamic_cast<const TextMesh*>(c)) {
      const Vec3 scale = m->game_object().lossy_scale();
      DrawText(m->text, view.ToScreen(m->game_object().position()),
               m->character_size * std::abs(scale.y) * view.pixels_per_unit, static_cast<int>(m->alignment),
               m->color);
    }
  }
}

// The user interface by sorting order, over the world. A label without a
// rectangle sits at its world position, when there is a world view.
void Renderer::DrawUi(const World& world, const View& view, bool world_view) {
  for (const Component* c : UiDrawOrder(world)) {
    const UiRect* rect = c->game_object().GetComponent<UiRect>();
    if (auto* image = dynamic_cast<const UiImage*>(c)) {
      if (!rect) continue;
      const ScreenRect r = rect->screen_rect();
      const float top = view.height - (r.y + r.height);
      if (image->sprite) {
        Blit(TextureFor(*image->sprite, false, false, false), image->sprite->width, image->sprite->height,
             r.x, top, r.x + r.width, top + r.height, image->color);
      } else {
        FillRect(r.x, top, r.x + r.width, top + r.height, image->color);
      }
    } else if (auto* label = dynamic_cast<const TextLabel*>(c)) {
      Vec2 anchor;
      if (!LabelAnchor(*label, view, world_view, anchor)) continue;
      DrawText(label->text, anchor, label->size, static_cast<int>(label->alignment), label->color);
    }
  }
}

// Platform overlays (advertisements) cover everything the game draws.
void Renderer::DrawOverlay(const View& view) {
  for (const ScreenOverlay* overlay : {ScreenOverlay::Current(), ScreenOverlay::Top()}) {
    if (!overlay) continue;
    std::vector<OverlayShape> shapes;
    overlay->CollectShapes(screen_w_, screen_h_, shapes);
    for (const OverlayShape& s : shapes) {
      const float top = view.height - (s.y + s.height);
      if (s.text.empty()) {
        FillRect(s.x, top, s.x + s.width, top + s.height, s.colour);
      } else {
        DrawText(s.text, {s.x + s.width * 0.5f, top + s.height * 0.5f}, s.text_size, 1, s.colour);
      }
    }
  }
}

}  // namespace kestrin

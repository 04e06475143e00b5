// Effects: how each effect is drawn (effects.h says what they are).
#include <algorithm>
#include <cmath>

#include "combat/armour.h"
#include "effects/effects.h"
#include "enemies/ilmar_vastrel_ai.h"
#include "flow/high_score_controller.h"
#include "flow/life_icon.h"
#include "flow/score_text.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "shared/menus.h"
#include "player/player_controller.h"

namespace kestrin {
namespace {

constexpr Color kInk{0x0d / 255.0f, 0x0b / 255.0f, 0x14 / 255.0f, 1.0f};
constexpr Color kWhite{0xf4 / 255.0f, 0xf4 / 255.0f, 0xec / 255.0f, 1.0f};
constexpr Color kYellow{0xf8 / 255.0f, 0xe0 / 255.0f, 0x70 / 255.0f, 1.0f};
constexpr Color kAmber{0xf2 / 255.0f, 0xb2 / 255.0f, 0x34 / 255.0f, 1.0f};
constexpr Color kRed{0xc0 / 255.0f, 0x30 / 255.0f, 0x2a / 255.0f, 1.0f};
constexpr Color kSlate{0x2e / 255.0f, 0x34 / 255.0f, 0x48 / 255.0f, 1.0f};

// The clamp is on the factor, not the result, so callers may pass a ramp that runs past 0 or 1, as
// the ghosts and popups do.
Color Faded(Color c, float a) { return {c.r, c.g, c.b, c.a * std::clamp(a, 0.0f, 1.0f)}; }

// Eight ink copies, one font pixel off in each direction, go down first and the text covers their
// middle. The ink takes the text's alpha so that both fade together.
void OutlinedText(EffectPainter& painter, const std::string& text, Vec2 at, float pixel, int alignment,
                  const Color& colour) {
  const Color ink = Faded(kInk, colour.a);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) {
        painter.Text(text, {at.x + static_cast<float>(dx) * pixel, at.y + static_cast<float>(dy) * pixel},
                     pixel, alignment, ink);
      }
    }
  }
  painter.Text(text, at, pixel, alignment, colour);
}

// Fades in over the first frames of `total` and out over the last.
float InOut(int left, int total, int edge = 12) {
  // With `total` 120 and `edge` 12, `left` 120 gives 0, 114 gives 0.5, 108 down to 12 gives 1, and
  // 6 gives 0.5 again.
  const int shown = total - left;
  return std::min({1.0f, static_cast<float>(shown) / static_cast<float>(edge),
                   static_cast<float>(left) / static_cast<float>(edge)});
}

// A strip across the screen with a rule at its top and bottom.
void Strip(EffectPainter& painter, float top, float bottom, const Color& rule, float alpha) {
  const float w = painter.screen_size().x;
  painter.Fill(0.0f, top, w, bottom, Faded(kInk, 0.72f * alpha));
  painter.Fill(0.0f, top, w, top + 2.0f, Faded(rule, alpha));
  painter.Fill(0.0f, bottom - 2.0f, w, bottom, Faded(rule, alpha));
}

}  // namespace

Vec2 Effects::Shake() const { return reduce_motion_ ? Vec2{} : shake_; }

// Moves the drawing alone: the craft's real position is untouched. Once craft_age_ reaches
// kFlyInFrames, or when the craft is gone, nothing is shifted.
Vec2 Effects::DrawOffset(const GameObject& object) const {
  if (craft_age_ >= kFlyInFrames) return {};
  const PlayerController* craft = craft_.get();
  if (!craft) return {};
  // Walking up the parents lets parts attached to the craft fly in with it; an object with no
  // craft above it gets no offset.
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (o == &craft->game_object()) return {0.0f, FlyInOffset(craft_age_)};
  }
  return {};
}

void Effects::DrawOverWorld(EffectPainter& painter) const {
  const float ppu = painter.pixels_per_unit();
  auto screen = [&](Vec2 p) { return painter.ToScreen({p.x, p.y, 0.0f}); };
  if (!reduce_motion_) {
    for (const Ghost& g : ghosts_) {
      // A ghost keeps the sprite and place because its target is gone by now. Alpha falls with the
      // frames left: 3 gives 1.1, clamped to 1, then 0.85, then 0.6.
      painter.Picture(*g.sprite, screen(g.centre), g.scale, Faded(kWhite, 0.35f + 0.25f * g.left), true);
    }
    for (const Flash& f : flashes_) {
      const GameObject* target = f.target.get();
      // The target can vanish while its flash still runs, so it is looked up afresh for each draw.
      if (!target || target->destroy_requested()) continue;
      for (const SpriteRenderer* r : FlashingParts(*target)) {
        painter.Silhouette(*r, Faded(kWhite, 0.8f));
      }
    }
  }
  const Content* content = world_ ? world_->content() : nullptr;
  for (const Blast& b : blasts_) {
    if (b.delay > 0 || !content) continue;
    // Five frames a picture: age 12 shows picture 2, and from age 25 on the last one, 5, is held.
    const int frame = std::min(b.age / 5, 5);
    if (const Sprite* s = content->FindSprite("explosion/" + std::to_string(frame))) {
      painter.Picture(*s, screen(b.p), b.scale, kWhite, false);
    }
  }
  for (const Ring& r : rings_) {
    // A negative age means the ring is still waiting to start; sparks use the same rule.
    if (r.age < 0) continue;
    const float t = static_cast<float>(r.age) / static_cast<float>(r.life);
    // Eases out: the ring grows fast and then slows, so at half its life it already has 75% of its
    // radius.
    const float radius = r.radius * ppu * (1.0f - (1.0f - t) * (1.0f - t));
    const Color colour = Faded(t < 0.4f ? kWhite : kYellow, 1.0f - t);
    const Vec2 c = screen(r.p);
    // Pixel blocks around the circle, about three pixels apart.
    const int blocks = std::max(8, static_cast<int>(radius * 2.0f));
    for (int i = 0; i < blocks; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(blocks);
      // Centres are rounded to whole pixels so that the blocks stay two pixels square as the ring
      // grows.
      const float x = std::round(c.x + std::cos(a) * radius);
      const float y = std::round(c.y + std::sin(a) * radius);
      painter.Fill(x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f, colour);
    }
  }
  for (const Spark& s : sparks_) {
    if (s.age < 0) continue;
    const int fading_from = s.life * 2 / 3;  // whole frames: a spark fades over its last third
    // For a life of 20 the fade starts after age 13 and leaves about 0.22 at age 19. The added 1
    // keeps the last frames faintly visible and the divisor above zero.
    const float fade =
        1.0f - std::max(0.0f, static_cast<float>(s.age - fading_from)) / (s.life / 3.0f + 1.0f);
    const Vec2 p = screen(s.p);
    const float x = std::round(p.x);
    const float y = std::round(p.y);
    painter.Fill(x, y, x + s.size, y + s.size, Faded(s.colour, fade));
  }
  for (const Popup& p : popups_) {
    // Full strength up to age 32, half at 40, nothing from 48 on.
    const float fade = std::min(1.0f, static_cast<float>(48 - p.age) / 16.0f);
    OutlinedText(painter, p.text, screen(p.p), p.size, 1, Faded(p.size > 2.0f ? kYellow : kAmber, fade));
  }
  if (!reduce_motion_ && world_ && (lives_flash_left_[0] > 0 || lives_flash_left_[1] > 0)) {
    for (const LifeIcon* icon : world_->FindObjectsOfType<LifeIcon>()) {
      // The mask keeps the index inside the two-entry array whatever number the owner has.
      const int left = lives_flash_left_[static_cast<int>(icon->owner) & 1];
      // Blinks in six-frame steps as the count runs down: 12 to 17 is lit, 6 to 11 is dark, and
      // the last frames are lit.
      if (left <= 0 || (left / 6) % 2 != 0) continue;
      for (const SpriteRenderer* r : icon->game_object().GetComponentsInChildren<SpriteRenderer>()) {
        painter.Silhouette(*r, Faded(kYellow, 0.9f));
      }
    }
  }
}

void Effects::DrawUnderUi(EffectPainter& painter) const {
  if (!world_) return;
  // An ink outline under the score and high score, so they read over every map.
  auto outline = [&](const TextLabel* label) {
    if (!label || label->text.empty()) return;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx != 0 || dy != 0) painter.LabelCopy(*label, dx, dy, kInk);
      }
    }
  };
  for (const ScoreText* t : world_->FindObjectsOfType<ScoreText>()) outline(t->GetComponent<TextLabel>());
  for (const HighScoreController* h : world_->FindObjectsOfType<HighScoreController>()) {
    outline(h->GetComponent<TextLabel>());
  }
}

void Effects::DrawOverUi(EffectPainter& painter) const {
  if (!world_) return;
  const Vec2 size = painter.screen_size();
  const float mid = size.x * 0.5f;
  // The title draws its high score at most and returns, so no banner, warning or bar can appear
  // over it.
  if (scene_ == "Splash") {
    // A panel open over the title (settings, the WATCH list) hides it.
    const auto* settings = world_->FindObjectOfType<SettingsPanel>();
    const auto* replays = world_->FindObjectOfType<TitlePanel>();
    if ((settings && settings->TakesInput()) || (replays && replays->IsOpen())) return;
    const int best = world_->store().GetInt("highscore", 0);
    if (best > 0) OutlinedText(painter, "HIGH SCORE " + std::to_string(best), {mid, 342.0f}, 2.0f, 1, kAmber);
    return;
  }
  if (banner_left_ > 0) {
    const float a = InOut(banner_left_, kBannerFrames);
    Strip(painter, 262.0f, 342.0f, kAmber, a);
    OutlinedText(painter, "AREA " + std::to_string(banner_area_), {mid, 288.0f}, 4.0f, 1, Faded(kAmber, a));
    OutlinedText(painter, PlaceName(banner_area_), {mid, 322.0f}, 2.0f, 1, Faded(kWhite, a));
  }
  if (warning_left_ > 0) {
    const float a = InOut(warning_left_, kWarningFrames);
    // Counts elapsed frames, not frames left, so the words start lit: 0 to 14 on, 15 to 29 off.
    // The strip stays up throughout, and with reduced motion the words do too.
    const bool lit = reduce_motion_ || ((kWarningFrames - warning_left_) / 15) % 2 == 0;
    Strip(painter, 372.0f, 428.0f, kRed, a);
    if (lit) {
      // "WARNING — MOTHERSHIP": the font has no long dash, so it is a bar.
      const float pixel = 3.0f;
      // A letter takes six font pixels, less the gap after the last one: 7 * 6 * 3 - 3 = 123. The
      // other parts are 177 and 69, so the line is 369 wide and starts 184.5 left of the middle.
      const float word1 = 7 * 6 * pixel - pixel;
      const float word2 = 10 * 6 * pixel - pixel;
      const float dash = 4 * 6 * pixel - pixel;
      const float left = mid - (word1 + dash + word2) * 0.5f;
      OutlinedText(painter, "WARNING", {left, 400.0f}, pixel, 0, Faded(kRed, a));
      const float d0 = left + word1 + 2 * pixel;
      // The ink reaches one font pixel past the red bar on all sides, to match the outlined words.
      // The bar is 57 wide, with 6 pixels between it and the word on either side.
      painter.Fill(d0 - pixel, 400.0f - 2 * pixel, d0 + dash - 3 * pixel, 400.0f + pixel, Faded(kInk, a));
      painter.Fill(d0, 400.0f - pixel, d0 + dash - 4 * pixel, 400.0f, Faded(kRed, a));
      OutlinedText(painter, "MOTHERSHIP", {left + word1 + dash, 400.0f}, pixel, 0, Faded(kRed, a));
    }
  }
  if (const IlmarVastrelAI* m = mothership_.get(); m && !m->game_object().destroy_requested()) {
    const Armour* bridge = m->GetComponent<Armour>();
    const float y = m->position().y;
    // Keeps the bar hidden while the mothership is far above or below the play area.
    if (bridge && y > -10.0f && y < 10.0f) {
      // More hits than hit points count as an empty bar, not a negative one.
      const int left = std::max(0, bridge->hit_points - bridge->hits_taken);
      const float top = 132.0f;
      const float cell = 40.0f;
      const float gap = 6.0f;
      // The gap after the last cell is taken off so the row centres: 4 hit points give 4 * 46 - 6
      // = 178. With one hit taken, cells 0 to 2 are red and cell 3 is slate.
      const float width = bridge->hit_points * (cell + gap) - gap;
      const float x0 = mid - width * 0.5f;
      OutlinedText(painter, "BRIDGE", {mid, top - 12.0f}, 2.0f, 1, kWhite);
      painter.Fill(x0 - 3.0f, top - 3.0f, x0 + width + 3.0f, top + 13.0f, kInk);
      for (int i = 0; i < bridge->hit_points; ++i) {
        const float x = x0 + static_cast<float>(i) * (cell + gap);
        painter.Fill(x, top, x + cell, top + 10.0f, i < left ? kRed : kSlate);
        if (i < left) painter.Fill(x, top, x + cell, top + 2.0f, kAmber);
      }
    }
  }
  if (high_score_left_ > 0) {
    // The fade-in is right only while high_score_left_ starts from this same 150.
    const float a = InOut(high_score_left_, 150);
    // Swaps colour every ten frames but never goes dark; with reduced motion it stays yellow.
    const bool lit = reduce_motion_ || (high_score_left_ / 10) % 2 == 0;
    OutlinedText(painter, "NEW HIGH SCORE", {mid, 200.0f}, 3.0f, 1, Faded(lit ? kYellow : kAmber, a));
  }
}

}  // namespace kestrin

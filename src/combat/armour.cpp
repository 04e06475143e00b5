/*
 * Counts separate hitters against hit_points and shows each hit that leaves the target standing.
 * TakeHit only answers whether the target is broken, so removing it is up to the caller. ShowHit
 * starts a timed flash, which Update runs down and ends.
 */
#include "combat/armour.h"

#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/draw/animator.h"
#include "platform/draw/sprite_renderer.h"
#include "shared/feedback.h"

namespace kestrin {

void Armour::Bind(Binding<Armour>& b) {
  b.Field("hit_points", &Armour::hit_points).Range(1, 99);
  b.Field("flash_color", &Armour::flash_color);
  b.Field("flash_time", &Armour::flash_time);
  b.Field("hit_clip", &Armour::hit_clip);
  b.Field("hit_effect", &Armour::hit_effect);
  b.Field("damage_marks", &Armour::damage_marks);
  b.State("hits_taken", &Armour::hits_taken);
}

void Armour::OnCreate() {
  hits_taken = 0;
  if (auto* r = GetComponent<SpriteRenderer>()) normal_color_ = r->color;
}

bool Armour::TakeHit(GameObject& hitter) {
  for (const Ref<GameObject>& h : hitters_) {
    if (h == &hitter) return Broken();
  }
  // A new hitter after the break is not recorded, so hits_taken stops at hit_points and hitters_
  // stops growing.
  if (Broken()) return true;
  hitters_.push_back(&hitter);
  ++hits_taken;
  if (!Broken()) ShowHit();
  return Broken();
}

void Armour::ShowHit() {
  if (auto* animator = GetComponent<Animator>()) {
    animator->SetFloat(kDamageParameter, static_cast<float>(hits_taken));
  }
  if (auto* r = GetComponent<SpriteRenderer>(); r && flash_time > 0.0f) {
    // A hit during a flash must not save the colour, or flash_color would be kept as the normal
    // one and stay on.
    if (flash_left_ <= 0.0f) normal_color_ = r->color;
    r->color = flash_color;
    flash_left_ = flash_time;
  }
  if (hit_clip) {
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(hit_clip);
  }
  // With hit_points 3, hits 1 and 2 switch on marks 0 and 1; hit 3 breaks the target and never
  // gets here.
  const std::size_t mark = static_cast<std::size_t>(hits_taken) - 1;
  if (mark < damage_marks.size() && damage_marks[mark]) damage_marks[mark]->SetActive(true);
  if (hit_effect) Instantiate(world(), hit_effect, game_object().position());
  Feedback::Of(world()).Hit(game_object());
}

void Armour::Update() {
  if (flash_left_ <= 0.0f) return;
  flash_left_ -= world().delta_time();
  if (flash_left_ <= 0.0f) {
    if (auto* r = GetComponent<SpriteRenderer>()) r->color = normal_color_;
  }
}

}  // namespace kestrin

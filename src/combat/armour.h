#pragma once
// Armour plating on a target that takes several hits. Bomb bursts (on a
// ground target) and gun shots (on an air target) each count one hit, once
// per burst or shot however long it overlaps; the target is destroyed by the
// hit that brings hits_taken to hit_points. Every hit before that is shown:
// the sprite flashes flash_color for flash_time, the Animator on the object
// gets the float "Damage" (hits taken so far, so its states can show the
// damage growing), hit_clip plays on the object's AudioSource and hit_effect
// is created where the target stands, and the next of damage_marks (objects
// of the template kept inactive until then: smoke, fire, torn plates) is
// switched on.
//
// BombableObject, GunnableObject, ExplosionPhysics and MassDriver all ask
// TakeHit with the same hitter; the first to ask counts the hit and the
// others get the same answer, so the order of the contact hooks does not
// matter. Without Armour (or with hit_points 1) one hit destroys a target.
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kestrin {

class GameObject;

class Armour : public Component {
 public:
  static constexpr const char* kDamageParameter = "Damage";

  int hit_points = 1;
  int hits_taken = 0;
  Color flash_color{1.0f, 0.55f, 0.45f, 1.0f};
  float flash_time = 0.12f;
  const AudioClip* hit_clip = nullptr;
  const Template* hit_effect = nullptr;
  std::vector<Ref<GameObject>> damage_marks;  // the first hit shows the first

  // Counts hitter's hit once; true when the target is broken by now and
  // must go. An already counted hitter only gets the answer again.
  bool TakeHit(GameObject& hitter);
  // The counted hits have used up the plating.
  bool Broken() const { return hits_taken >= hit_points; }

  static void Bind(Binding<Armour>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void ShowHit();

  std::vector<Ref<GameObject>> hitters_;  // at most hit_points entries
  float flash_left_ = 0.0f;
  Color normal_color_;
};

}  // namespace kestrin

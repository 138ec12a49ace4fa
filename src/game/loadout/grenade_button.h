#pragma once
// The mission's GRENADE control. While a grenade is carried it takes one in hand (the first in
// the bag, its grid slot kept so the throw empties it) and a second press puts it back for the
// weapon that was in hand; the fire control throws it. With none carried the control is
// dimmed, and a press does nothing but show why.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class Inventory;
class WeaponManager;

class GrenadeButton : public engine::Cloneable<GrenadeButton> {
 public:
  Inventory* inventory = nullptr;          // looked up at start when not set
  WeaponManager* weaponManager = nullptr;  // looked up at start when not set
  engine::ui::Image* face = nullptr;       // the control's picture, dimmed with none carried
  engine::ui::Text* caption = nullptr;
  engine::Animator* nogrenade = nullptr;   // the notice: no grenade carried
  float dimmed_alpha = 0.35f;              // [Limit: 0..1] of the face and caption when dimmed

  bool ready() const { return ready_; }
  // The control's click.
  void press();

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void show_ready(bool on);
  bool ready_ = true;
  bool shown_ = false;  // the look has been set once
  float face_alpha_ = 1;
  float caption_alpha_ = 1;
};

}  // namespace game

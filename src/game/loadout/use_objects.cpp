/*
 * Turns what the player looks at into something to pick up. Each step casts one ray, updates the
 * cursor, name and phone button, then either takes the target at once on the use key or binds it
 * to the button for a later press. Both routes end in take_item or take_weapon, which check the
 * target again. The start method has to run first, as it fills in references and builds the
 * button's action.
 */
#include "game/loadout/use_objects.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/loadout/inventory.h"
#include "game/loadout/item.h"
#include "game/common/notice.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_pickup.h"
#include "game/presentation/sound_manager.h"
#include "game/profile/save_load_inventory.h"
#include "kit/input_bindings.h"
#include "kit/key_input.h"
#include "kit/shared_state.h"

namespace game {

namespace {
// Items and weapon pickups both need this tag; without it an object's components are not even
// looked at.
constexpr std::string_view kItemTag = "Item";

void show(engine::SceneObject* o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace

bool UseObjects::mobile() const {
  engine::Engine* e = engine();
  return e && kit::shared(*e).useMobileInput;
}

bool UseObjects::use_key_down() const {
  engine::Engine* e = engine();
  return e && input && kit::bound_key_down(*e, input->Use);
}

void UseObjects::start() {
  engine::Engine* e = engine();
  if (!e) return;
  if (!useCursor) useCursor = e->find("UseCursor", true);
  if (useCursor && !useText) useText = useCursor->get_component_in_children<engine::ui::Text>(true);
  show(useCursor, false);
  if (!inventory) inventory = e->find_component<Inventory>(true);
  if (!input) input = kit::InputBindings::find(*e);
  // The button is looked up and hidden in mobile mode only; otherwise one that was set is left
  // alone.
  if (mobile() && !useButton)
    if (engine::SceneObject* b = e->find("UseButton", true)) useButton = b->get_component<engine::ui::Button>();
  if (mobile() && useButton) useButton->object().set_active(false);
  if (!sli) sli = e->find_component<SaveLoadInventory>(true);
  if (!sounds) sounds = sound_manager_of(*e);
  // Made here, not copied: a copy of this component must act for itself.
  use_action_ = [this] { take_bound(); };
}

void UseObjects::hide_prompt() {
  show(useCursor, false);
  if (mobile() && useButton) useButton->object().set_active(false);
  if (useText) useText->text.clear();
}

void UseObjects::step() {
  engine::Engine* e = engine();
  if (!e) return;
  const engine::Transform& eye = transform();
  std::optional<engine::RaycastHit> hit = e->system<engine::Physics>().raycast(eye.position(), eye.forward(), distance);
  if (!hit) return hide_prompt();
  // Only the object hit counts: an untagged one in the way ends the search, and nothing behind it
  // is considered.
  if (!hit->object->compare_tag(kItemTag)) {
    use = {};
    return hide_prompt();
  }
  use = hit->object;
  show(useCursor, true);
  if (mobile() && useButton) useButton->object().set_active(true);

  engine::SceneObject& seen = *hit->object;
  // Tested before the weapon pickup, so an object carrying both components is treated as an item.
  if (Item* item = seen.get_component<Item>()) {
    if (useText) useText->text = item->title;
    // Held weakly because a button press may come frames later, when the object could be gone.
    engine::Weak<Item> target(item);
    if (mobile()) {
      bind_button(target, {});
      use = {};
    } else if (use_key_down()) {
      take_item(target);
      use = {};
    }
  } else if (WeaponPickup* pickup = seen.get_component<WeaponPickup>()) {
    if (useText) useText->text = pickup->weaponNameToEquip;
    engine::Weak<WeaponPickup> target(pickup);
    if (mobile()) {
      bind_button({}, target);
      use = {};
    } else if (use_key_down()) {
      take_weapon(target);
    }
  }
}

// Callers fill one argument and leave the other empty. Storing both drops the earlier target, so
// after a pickup is bound take_bound, which tries the item first, cannot take an item seen before
// it.
void UseObjects::bind_button(engine::Weak<Item> item, engine::Weak<WeaponPickup> pickup) {
  if (!useButton) return;
  bound_item_ = item;
  bound_pickup_ = pickup;
  // The button's one action takes whatever was bound last. Rebinding every frame reuses the
  // list's storage and a listener that fits in place, so looking at an item allocates nothing.
  useButton->on_click.assign(1, use_action_);
}

void UseObjects::take_bound() {
  if (bound_item_.get()) take_item(bound_item_);
  else if (bound_pickup_.get()) take_weapon(bound_pickup_);
}

void UseObjects::take_item(engine::Weak<Item> target) {
  Item* item = target.get();
  // Gone, or taken already by an earlier press bound to it.
  if (!item || !item->object().active_in_hierarchy() || !inventory) return;
  // GiveItem returns nothing, so success is read back from the carried list.
  inventory->GiveItem(*item);
  // A refused item stays where it lies.
  const bool taken = inventory->CheckForItem(*item) != nullptr;
  // This notice is optional, and show_notice would log a warning for a null one.
  if (!taken && itemfulload) show_notice(itemfulload);
  if (sounds) taken ? sounds->Pickup() : sounds->Refused();
}

void UseObjects::take_weapon(engine::Weak<WeaponPickup> target) {
  WeaponPickup* pickup = target.get();
  if (!pickup || !pickup->object().active_in_hierarchy() || !sli) return;
  const int n = sli->which_slot_is_free();
  // Slots are numbered 1 and 2; any other answer counts as both being taken.
  if (n != 1 && n != 2) {
    show_notice(wepfulload);
    if (sounds) sounds->Refused();
    return;
  }
  (n == 1 ? sli->weapon1_Ammo : sli->weapon2_Ammo) = pickup->ammoInWeaponCount;
  (n == 1 ? sli->weapon_color1 : sli->weapon_color2) = pickup->chosen_color;
  sli->set_slot_color(n, pickup->chosen_color);
  pickup->add_weapon_to_inventory(n);
  WeaponManager* m = pickup->weaponManager;
  // Asked after the add: if slot n is still reported, it was not filled. Returning here also skips
  // equipping, hiding and the pickup sound.
  if (!m || m->which_slot_int() == n) {
    // No held weapon of that name took the slot (logged there): the pickup stays in the world
    // rather than vanish with nothing in hand.
    return;
  }
  pickup->equipnewpikcup(n);
  pickup->object().set_active(false);
  // True for slot 1 and false for slot 2.
  m->weapon_prime1 = n == 1;
  if (sounds) sounds->Pickup();
}

void UseObjects::remap_refs(engine::RefRemap& r) {
  r(useCursor);
  r(useText);
  r(input);
  r(inventory);
  r(useButton);
  r(sli);
  r(wepfulload);
  r(itemfulload);
  r(sounds);
}

}  // namespace game

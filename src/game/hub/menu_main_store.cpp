// The store page: four items and two weapons drawn at random each visit, buying them, and
// buying back the weapons and items the player carries.
#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"
#include "game/common/notice.h"
#include "game/hub/menu_main.h"
#include "game/hub/store_rules.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_colors.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_pickup.h"
#include "game/presentation/sound_manager.h"
#include "game/profile/save_load_inventory.h"
#include "kit/weapon.h"
#include "kit/interaction_panel.h"
#include "kit/item_inventory.h"

namespace game {

namespace {

// Null in gives null out, as does an object without an Image, so callers can pass a child lookup
// straight in and test just the result.
engine::ui::Image* image_of(engine::SceneObject* obj) { return obj ? obj->get_component<engine::ui::Image>() : nullptr; }

// Follows the same null rule as image_of.
engine::ui::Text* text_of(engine::SceneObject* obj) { return obj ? obj->get_component<engine::ui::Text>() : nullptr; }

// The label on child `i` of a slot's icon.
engine::ui::Text* label_of(engine::SceneObject* icon, std::size_t i) { return icon ? text_of(icon->child(i)) : nullptr; }

// A slot without that label is skipped silently, so slots may leave out labels they do not show.
void set_label(engine::SceneObject* icon, std::size_t i, std::string s) {
  if (engine::ui::Text* t = label_of(icon, i)) t->text = std::move(s);
}

// The size is set together with the sprite because the buy and sell panels use one icon for both
// items and weapons, which have different sizes.
void set_icon(engine::ui::Image* img, const engine::ui::SpriteRef& sprite, engine::Vec2 size) {
  if (!img) return;
  img->sprite = sprite;
  if (auto* rt = img->object().get_component<engine::ui::RectTransform>()) rt->set_size(size);
}

// How many catalogue entries a draw may pick from: the store's range, or fewer when the
// catalogue is shorter (logged).
int draw_range(std::size_t catalogue, int wanted, const char* what) {
  // If the store wants 8 entries and the catalogue holds 5, the result is 5. An empty catalogue
  // gives 0, which callers must check before drawing.
  if (static_cast<int>(catalogue) >= wanted) return wanted;
  engine::log::warning(std::string("MenuMain: the ") + what + " catalogue holds " + std::to_string(catalogue) +
                       " entries, fewer than the store draws from (" + std::to_string(wanted) + ")");
  return static_cast<int>(catalogue);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Messages

void MenuMain::show_store_message(engine::Animator* message) {
  // One message at a time: they share a place on screen, and two fading through each other
  // cannot be read. A message still up is run to the end of its fade at once.
  for (engine::Animator* other : {insuffunds, purchasefunds, wepfulload, itemfulload, soldmessage})
    if (other && other != message && other->current_state_name() == kNoticeFadeState) other->play(kNoticeFadeState, -1, 1);
  show_notice(message);
  // A completed purchase or sale gets the pickup sound; the other messages, which report a
  // refusal, get the refused sound.
  if (SoundManager* sounds = sound_manager_of(*engine()))
    message == purchasefunds || message == soldmessage ? sounds->Pickup() : sounds->Refused();
}

// ---------------------------------------------------------------------------------------------
// Stock

void MenuMain::randomize_items_and_weapons() {
  // The catalogues live in the profile component, so there is no stock without it. For items and
  // then for weapons, one loop picks the entries and a second fills in the slots.
  if (!sli) return;
  engine::Random& random = engine()->random();
  // Fixing the sizes first makes the indexed writes below valid whatever length the scene gave
  // these lists.
  items_for_sale_random.resize(kItemSlotCount, nullptr);
  weapons_for_sale_random.resize(kWeaponSlotCount, nullptr);

  const int item_range = draw_range(sli->all_items.size(), kItemCatalogueDraw, "item");
  // Draws are independent, so the same item can fill two slots. The index relies on range()
  // leaving out its upper bound.
  for (int k = 0; k < kItemSlotCount; ++k)
    items_for_sale_random[static_cast<std::size_t>(k)] =
        item_range > 0 ? sli->all_items[static_cast<std::size_t>(random.range(0, item_range))] : nullptr;

  // Stops at the shorter of the two, so a scene with fewer than kItemSlotCount slots just shows
  // fewer items.
  for (int k = 0; k < kItemSlotCount && k < static_cast<int>(store_slots.size()); ++k) {
    const Item* item = items_for_sale_random[static_cast<std::size_t>(k)];
    engine::SceneObject* icon = store_slots[static_cast<std::size_t>(k)] ? store_slots[static_cast<std::size_t>(k)]->child(0) : nullptr;
    if (!item || !icon) continue;
    set_icon(image_of(icon), item->icon, kItemIconSize);
    // yes_buy finds the item again by comparing this label's text with the titles, so it must stay
    // exactly the catalogue title. Decorating it here would break the lookup.
    set_label(icon, 0, item->title);
    // The price is drawn separately from the item and is kept nowhere but in this label. The buy
    // panel copies the text and pay() turns it back into a number.
    set_label(icon, 2, std::string(kItemPriceLabels[static_cast<std::size_t>(random.range(0, static_cast<int>(kItemPriceLabels.size())))]));
  }

  const int weapon_range = draw_range(sli->all_weapons.size(), kWeaponCatalogueDraw, "weapon");
  for (int k = 0; k < kWeaponSlotCount; ++k)
    weapons_for_sale_random[static_cast<std::size_t>(k)] =
        weapon_range > 0 ? sli->all_weapons[static_cast<std::size_t>(random.range(0, weapon_range))] : nullptr;

  for (int k = 0; k < kWeaponSlotCount; ++k) {
    // Weapons come after the items in store_slots: with four item slots, k = 0 is slot 4 and k = 1
    // is slot 5.
    const std::size_t slot = static_cast<std::size_t>(kItemSlotCount + k);
    const WeaponPickup* weapon = weapons_for_sale_random[static_cast<std::size_t>(k)];
    if (!weapon || slot >= store_slots.size() || !store_slots[slot]) continue;
    engine::SceneObject* icon = store_slots[slot]->child(0);
    set_icon(image_of(icon), weapon->icon, kWeaponIconSize);
    // The tint is drawn while stocking, so the player sees the colour before buying; the buy panel
    // then copies it from this icon.
    random_gun_color(store_slots[slot]);
    // This is the key yes_buy searches the weapon catalogue with, so it has to match
    // weaponNameToEquip exactly. No price is written for a weapon, so the label keeps the one it
    // has.
    set_label(icon, 0, weapon->weaponNameToEquip);
    const WeaponManager* manager = sli->weaponmanger;
    // The pickup is not asked for its kind; that comes from the manager's weapon of the same name.
    // If none is found, the slot is treated as a ranged weapon and shows its ammo count.
    const kit::Weapon* held = manager ? manager->held_weapon(weapon->weaponNameToEquip) : nullptr;
    const bool melee = held && held->kind == kit::WeaponKind::melee;
    set_label(icon, 1, melee ? std::string(kMeleeQuantityLabel) : std::to_string(weapon->ammoInWeaponCount));
    // The captions are indexed from 0 for the first weapon slot, not by the position in
    // store_slots. Setting both states lets a caption come back when a ranged weapon replaces a
    // melee one.
    if (static_cast<std::size_t>(k) < store_rounds_captions.size() && store_rounds_captions[static_cast<std::size_t>(k)])
      store_rounds_captions[static_cast<std::size_t>(k)]->set_active(!melee);
  }
}

// Tints the icon on the slot's first child, not the slot itself, and hands the slot back even when
// there was no icon to tint.
engine::SceneObject* MenuMain::random_gun_color(engine::SceneObject* slot) {
  if (engine::ui::Image* img = image_of(slot ? slot->child(0) : nullptr))
    img->color = to_color(random_weapon_color(engine()->random()));
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Buying

void MenuMain::buy_item() {
  // These two flags choose the branch yes_buy takes later, so they must be set whenever the panel
  // opens.
  is_weapon = false;
  is_item = true;
  if (buyitempanel) buyitempanel->set_active(true);
  show_purchase_source(false);
}

void MenuMain::buy_weapon() {
  is_weapon = true;
  is_item = false;
  if (buyitempanel) buyitempanel->set_active(true);
  show_purchase_source(true);
}

// Copies picture, tint and labels from the pressed slot into the panel. The slot number is not
// passed on, so yes_buy works from these copies alone.
void MenuMain::show_purchase_source(bool weapon) {
  // The pressed buy button is the selected control; its slot's icon is the parent's first child.
  const auto* ui = engine()->find_system<engine::ui::UiSystem>();
  // This has to run while the buy button is still the selected control; once the selection moves,
  // its parent no longer leads to the slot.
  engine::SceneObject* pressed = ui ? ui->selected() : nullptr;
  engine::SceneObject* source = pressed && pressed->parent() ? pressed->parent()->child(0) : nullptr;
  const engine::ui::Image* src = image_of(source);
  if (!src) {
    engine::log::warning("MenuMain: the buy panel opened without a pressed store slot");
    return;
  }
  if (buyitempanel_icon) {
    set_icon(buyitempanel_icon, src->sprite, weapon ? kWeaponIconSize : kItemIconSize);
    // More than decoration: yes_buy reads the purchased weapon's tint back from this icon.
    buyitempanel_icon->color = src->color;
  }
  auto copy = [&](engine::ui::Text* to, std::size_t i) {
    if (const engine::ui::Text* from = label_of(source, i); to && from) to->text = from->text;
  };
  // The label order is shared with the stock pass: child 0 is the name, 1 the quantity and 2 the
  // price.
  copy(buyitempanel_name, 0);
  copy(buyitempanel_quantity, 1);
  copy(buyitempanel_price, 2);
}

// Nothing needs undoing, because no money moves before yes_buy.
void MenuMain::no_buy() {
  if (buyitempanel) buyitempanel->set_active(false);
}

bool MenuMain::pay(const std::string& price_label) {
  // An unreadable price is kept apart from a price of zero: it refuses the purchase and is logged,
  // with no message for the player.
  const std::optional<int> price = read_price(price_label);
  if (!price) {
    engine::log::error("MenuMain: the price \"" + price_label + "\" is not \"$\" and a number; nothing bought");
    return false;
  }
  // Having exactly the price is enough: 250 against "$250" goes through and leaves 0, while 249 is
  // refused.
  if (money < *price) {
    show_store_message(insuffunds);
    return false;
  }
  // Changes the hub's working copy alone; yes_buy must still copy it into the profile and save.
  money -= *price;
  show_money();
  show_store_message(purchasefunds);
  return true;
}

void MenuMain::yes_buy() {
  // Closing the panel only deactivates it. Its labels and icon keep their contents and are read
  // below.
  if (buyitempanel) buyitempanel->set_active(false);
  if (!sli) return;
  const std::string price_label = buyitempanel_price ? buyitempanel_price->text : std::string();
  const std::string name = buyitempanel_name ? buyitempanel_name->text : std::string();

  if (is_weapon) {
    // Room is checked before money: a player short of both sees only the capacity message.
    if (!sli->is_weapon_empty()) {
      show_store_message(wepfulload);
      return;
    }
    if (!pay(price_label)) return;
    // Takes the first entry whose name matches the label, skipping null entries in the catalogue.
    const auto found = std::find_if(sli->all_weapons.begin(), sli->all_weapons.end(),
                                    [&](const WeaponPickup* w) { return w && w->weaponNameToEquip == name; });
    if (found != sli->all_weapons.end()) {
      WeaponPickup& weapon = **found;
      // The weapon keeps the tint it had in the store.
      const engine::Color tint = buyitempanel_icon ? buyitempanel_icon->color : engine::Color{};
      // Tint, ammo count and slot number must all refer to the same slot. If slot 2 is the free
      // one, weapon_color2 and weapon2_Ammo are set and 2 is passed on.
      int slot = 1;
      if (sli->which_slot_is_free() == 1) {
        sli->weapon_color1 = tint;
        if (sli->PrimaryItem1) sli->PrimaryItem1->color = tint;
        sli->weapon1_Ammo = weapon.ammoInWeaponCount;
      } else if (sli->which_slot_is_free() == 2) {
        sli->weapon_color2 = tint;
        if (sli->PrimaryItem2) sli->PrimaryItem2->color = tint;
        sli->weapon2_Ammo = weapon.ammoInWeaponCount;
        slot = 2;
      }
      // Comes after the slot's state is set and which_slot_is_free has been asked, since placing
      // the weapon takes up the slot those answers were about.
      sli->add_weapon_inventory(weapon, slot);
    } else {
      engine::log::warning("MenuMain: no weapon named \"" + name + "\" in the catalogue");
    }
    // The balance is copied after the weapon is added, so one save covers both the payment and the
    // purchase.
    sli->MoneyCash = money;
    sli->SaveInventory();
  } else if (is_item) {
    // As with weapons, room is checked first, so a full inventory costs nothing.
    if (!sli->is_item_empty()) {
      show_store_message(itemfulload);
      return;
    }
    if (!pay(price_label)) return;
    // Matches on the title the stock pass put in the label; if two entries share a title, the
    // first is taken.
    const auto found = std::find_if(sli->all_items.begin(), sli->all_items.end(),
                                    [&](const Item* i) { return i && i->title == name; });
    if (found != sli->all_items.end())
      sli->add_item_inventory(**found);
    else
      engine::log::warning("MenuMain: no item titled \"" + name + "\" in the catalogue");
    // Same order as for a weapon: add the item, copy the balance, then save once.
    sli->MoneyCash = money;
    sli->SaveInventory();
  }
}

// ---------------------------------------------------------------------------------------------
// Selling

void MenuMain::sell_weapon(int slot) {
  // Opening the panel records what is on offer; the sale itself happens in yes_sell, which reads
  // these flags and which_wep_slot.
  is_weapon = true;
  is_item = false;
  which_wep_slot = slot;
  if (sellitempanel) sellitempanel->set_active(true);
  // The pressed sell button's row holds the slot's picture as its second child.
  const auto* ui = engine()->find_system<engine::ui::UiSystem>();
  engine::SceneObject* pressed = ui ? ui->selected() : nullptr;
  engine::SceneObject* source = pressed && pressed->parent() ? pressed->parent()->child(1) : nullptr;
  if (const engine::ui::Image* src = image_of(source)) {
    if (sellitempanel_icon) {
      set_icon(sellitempanel_icon, src->sprite, kWeaponIconSize);
      sellitempanel_icon->color = src->color;
    }
    // Just the name is copied from the row; quantity and price are fixed texts set below.
    if (const engine::ui::Text* name = label_of(source, 0); name && sellitempanel_name) sellitempanel_name->text = name->text;
  } else {
    engine::log::warning("MenuMain: the sell panel opened without a pressed weapon slot");
  }
  if (sellitempanel_quantity) sellitempanel_quantity->text = std::string(kSaleQuantityLabel);
  // This label is display only. yes_sell pays kWeaponSalePay without reading it, so the two
  // constants must be changed together.
  if (sellitempanel_price) sellitempanel_price->text = std::string(kWeaponSaleLabel);
}

void MenuMain::sell_item() {
  is_weapon = false;
  is_item = true;
  if (sellitempanel) sellitempanel->set_active(true);
  // The panel holds a kit item; the cast gives null both when nothing is selected and when the
  // selection is not a game Item.
  const Item* item = iit ? dynamic_cast<const Item*>(iit->selected_item) : nullptr;
  if (!item) {
    engine::log::warning("MenuMain: the sell panel opened with no item selected");
  } else {
    set_icon(sellitempanel_icon, item->icon, kItemIconSize);
    if (sellitempanel_name) sellitempanel_name->text = item->title;
  }
  if (sellitempanel_quantity) sellitempanel_quantity->text = std::string(kSaleQuantityLabel);
  // As for weapons, the amount paid is a separate constant, kItemSalePay, that has to agree with
  // this text.
  if (sellitempanel_price) sellitempanel_price->text = std::string(kItemSaleLabel);
}

// Cancelling changes neither money nor inventory, as both wait for yes_sell.
void MenuMain::no_sell() {
  if (sellitempanel) sellitempanel->set_active(false);
}

void MenuMain::yes_sell() {
  if (!sli) return;
  if (is_weapon) {
    // Only a slot that holds a weapon is paid for.
    WeaponManager* manager = sli->weaponmanger;
    // The range tests must come before the slot is read. With three slots, 0 to 2 pass, while 3 or
    // -1 stops the expression before the vector is indexed.
    const bool held = manager && which_wep_slot >= 0 && which_wep_slot < static_cast<int>(manager->slots.size()) &&
                      !manager->slots[static_cast<std::size_t>(which_wep_slot)].free();
    if (held) {
      money += kWeaponSalePay;
      show_money();
      // The slot number recorded by sell_weapon is used again here, so the weapon dropped is the
      // one checked above.
      manager->DropWeaponSlotFromStore(which_wep_slot);
    } else {
      engine::log::warning("MenuMain: weapon slot " + std::to_string(which_wep_slot) + " holds nothing to sell");
    }
    if (sellitempanel) sellitempanel->set_active(false);
  } else if (is_item) {
    // Only an item still carried is paid for (the panel keeps its selection after a removal).
    bool carried = false;
    // Compares pointers, not titles, so a second item with the same title does not count as the
    // selected one.
    if (iit && iit->selected_item && iit->inventory)
      for (kit::InventoryItem* i : iit->inventory->carried_items()) carried = carried || i == iit->selected_item;
    if (carried) {
      money += kItemSalePay;
      show_money();
      // Runs after the carried check. A second confirmation with the same selection then no longer
      // finds the item among those carried and pays nothing.
      iit->remove_selected();
    } else {
      engine::log::warning("MenuMain: the item offered for sale is not carried");
    }
    if (sellitempanel) sellitempanel->set_active(false);
  }
  show_store_message(soldmessage);
  // Copying the balance after the branches puts the payment and the removal into the same save; if
  // nothing was paid, the balance is written unchanged.
  sli->MoneyCash = money;
  sli->SaveInventory();
}

}  // namespace game

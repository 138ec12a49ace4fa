// The hub scene: the world map under its camera, the save component and loadout, the pages,
// panels, messages and pop-ups, the overlays and the loading screen, all wired to MenuMain.
#include "content/hub/hub_scene.h"
#include "content/save_notice.h"

#include <string>

#include "content/catalogue/items.h"
#include "content/catalogue/weapons.h"
#include "content/fades.h"
#include "content/hub/hub_art.h"
#include "content/hub/hub_ui.h"
#include "content/hub/hub_world_map.h"
#include "content/loading_screen.h"
#include "content/music.h"
#include "content/player/player.h"
#include "content/settings/settings_page.h"
#include "content/ui_parts.h"
#include "engine/anim/animator.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/adverts_code.h"
#include "game/hub/fit_to_canvas.h"
#include "game/hub/menu_main.h"
#include "game/hub/store_rules.h"
#include "game/hub/selected_item_label.h"
#include "game/loadout/inventory.h"
#include "game/loadout/weapon_manager.h"
#include "game/loadout/weapon_slot_inventory.h"
#include "game/presentation/camera_handler.h"
#include "game/profile/save_load_inventory.h"
#include "game/scenes/fade.h"
#include "game/settings/settings_panel.h"
#include "kit/interaction_panel.h"
#include "kit/inventory_grid.h"
#include "kit/vitals.h"
#include "kit/weapon_sway.h"

namespace content {

namespace {

namespace ui = engine::ui;
namespace palette = ui_parts::palette;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using hub::caption_of;
using hub::container;
using hub::from_bottom_left;
using hub::from_bottom_right;
using hub::from_top_left;
using hub::from_top_right;
using hub::hidden_group;
using ui_parts::ButtonStyle;
using ui_parts::centred;
using ui_parts::kMargin;
using ui_parts::Place;

// --- layout at the 1280 × 720 reference ---
constexpr float kScreenW = 1280;
constexpr float kScreenH = 720;
constexpr float kBandW = 4000;    // bars drawn this wide reach the sides of any screen
constexpr float kHeaderH = 104;   // rank, page title, money
constexpr float kNavH = 64;       // tabs and the exits
constexpr float kPageTop = kHeaderH + kNavH + 8;
constexpr float kPageH = 720 - kPageTop;

const Color kGold = Color::from_bytes(240, 196, 92);
const Color kWell = Color::from_bytes(92, 98, 108);
const Color kDim = Color::from_bytes(0, 0, 0, 170);

// Weapon slot prices: the purchase reads them back from these labels. Above the $50 a sale
// pays, so buying to sell never earns.
constexpr const char* kWeaponSlotPrices[2] = {"$150", "$250"};

ui::Text& text(SceneObject& parent, std::string name, std::string s, int size, const Place& p,
               ui::TextAnchor align = ui::TextAnchor::middle_left, Color color = palette::kText, bool bold = false) {
  ui::Text& t = ui_parts::label(parent, std::move(name), std::move(s), size, p, align, color);
  if (bold) t.font_style = ui::FontStyle::bold;
  return t;
}

ui::Button& hub_button(SceneObject& parent, std::string name, std::string caption, const Place& p, ButtonStyle style,
                   std::function<void()> on_click, int font = 22) {
  ui::Button& b = ui_parts::button(parent, std::move(name), std::move(caption), p, style, std::move(on_click));
  if (ui::Text* c = caption_of(b.object())) c->font_size = font;
  return b;
}

// A window with a title and an accent rule, inside a dimmed full-screen backdrop.
SceneObject& modal(SceneObject& parent, std::string name, std::string title, Vec2 size, SceneObject** window_out) {
  ui::Image& dim = ui_parts::full_screen_image(parent, std::move(name), kDim, true);
  ui::Image& window = ui_parts::panel(dim.object(), "Window", palette::kPanel, centred({0, 0}, size));
  ui_parts::panel(window.object(), "Rule", palette::kAccent, from_top_left(0, 0, {size.x, 4}), false);
  text(window.object(), "Header", std::move(title), 28, from_top_left(kMargin, 18, {size.x - 2 * kMargin, 40}),
       ui::TextAnchor::middle_left, palette::kText, true);
  *window_out = &window.object();
  return dim.object();
}

// The pages are laid out at 1280 × 720 inside this element, which scales them to fit the screen,
// held to the top edge (spare height goes below, spare width to both sides).
SceneObject& fitted_layout(SceneObject& canvas) {
  SceneObject& layout = container(canvas, "Layout", {{0.5f, 1}, {0.5f, 1}, {0, 0}, {kScreenW, kScreenH}});
  layout.add_component<game::FitToCanvas>().design_size = {kScreenW, kScreenH};
  return layout;
}

// ---------------------------------------------------------------------------------------------
// Header and navigation (on the main canvas)

void build_header(SceneObject& canvas, game::MenuMain& m) {
  // The bar runs past the layout's sides, so it spans any screen the layout is fitted into.
  ui::Image& bar = ui_parts::panel(canvas, "HeaderBar", palette::kPanel, {{0.5f, 1}, {0.5f, 1}, {0, 0}, {kBandW, kHeaderH}}, false);
  ui_parts::panel(bar.object(), "Rule", palette::kAccent, {{0.5f, 0}, {0.5f, 0}, {0, 0}, {kBandW, 3}}, false);
  SceneObject& h = container(canvas, "Header", from_top_left(0, 0, {kScreenW, kHeaderH}));

  // Rank: badge, title, EXP counter and bar.
  SceneObject& badge = h.create_child("RankIcon");
  ui_parts::place(badge, from_top_left(kMargin, 12, {80, 80}));
  auto& icon = badge.add_component<ui::RawImage>();
  icon.raycast_target = false;
  m.RankIcon = &icon;
  m.RankingText = &text(h, "RankingText", "REVENANT", 26, from_top_left(120, 12, {380, 34}), ui::TextAnchor::middle_left,
                        palette::kText, true);
  text(h, "ExpCaption", "EXP", 16, from_top_left(120, 50, {44, 22}), ui::TextAnchor::middle_left, palette::kTextMuted);
  m.EXPText = &text(h, "EXPText", "0/230", 18, from_top_left(164, 50, {240, 22}), ui::TextAnchor::middle_left);
  // The bar's fill is sized in bar units (96 wide when full); the bar is drawn 2.5 times that.
  SceneObject& expbar = container(h, "ExpBar", {{0, 1}, {0, 0.5f}, {120, -84}, {96, 9.18f}});
  expbar.transform().set_local_scale({2.5f, 2.5f, 1});
  ui::Image& track = ui_parts::panel(expbar, "Track", palette::kBackdrop, {{0, 0.5f}, {0, 0.5f}, {0, 0}, {96, 9.18f}}, false);
  ui::Image& fill = ui_parts::panel(track.object(), "Fill", palette::kAccent, {{0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 9.18f}}, false);
  m.expbarFront = fill.object().get_component<ui::RectTransform>();

  m.title = &text(h, "PageTitle", "STORE", 40, centred({0, 0}, {400, 60}), ui::TextAnchor::middle_center, palette::kText, true);
  text(h, "MoneyCaption", "MONEY", 16, from_top_right(kMargin, 18, {240, 22}), ui::TextAnchor::middle_right, palette::kTextMuted);
  m.moneyui = &text(h, "MoneyText", "$0", 40, from_top_right(kMargin, 40, {300, 50}), ui::TextAnchor::middle_right, kGold, true);

  // Tabs on the left, the exits and the world map on the right.
  SceneObject& nav = container(canvas, "Navigation", from_top_left(0, kHeaderH, {kScreenW, kNavH}));
  m.storebutton = &hub_button(nav, "StoreTab", "STORE", {{0, 0.5f}, {0, 0.5f}, {kMargin, 0}, {200, 48}}, ButtonStyle::secondary,
                          [&m] { m.go_to_store(); });
  m.inventbutton = &hub_button(nav, "InventoryTab", "INVENTORY", {{0, 0.5f}, {0, 0.5f}, {kMargin + 212, 0}, {200, 48}},
                           ButtonStyle::secondary, [&m] { m.go_to_inventory(); });
  // The hub tints the open page's tab white and the other cyan. On the accent face that leaves
  // the open tab bright and the other a dim teal, so the open one reads as chosen.
  for (ui::Button* tab : {m.storebutton, m.inventbutton})
    if (auto* face = tab->object().get_component<ui::Image>()) face->color = palette::kAccent;
  hub_button(nav, "WorldMapButton", "WORLD MAP", {{1, 0.5f}, {1, 0.5f}, {-kMargin, 0}, {250, 48}}, ButtonStyle::primary,
         [&m] { m.go_to_mission(); });
  hub_button(nav, "TitleScreenButton", "TITLE SCREEN", {{1, 0.5f}, {1, 0.5f}, {-kMargin - 262, 0}, {190, 48}},
         ButtonStyle::secondary, [&m] { m.go_to_titlescreen(); }, 18);
  hub_button(nav, "TutorialButton", "TUTORIAL", {{1, 0.5f}, {1, 0.5f}, {-kMargin - 464, 0}, {160, 48}}, ButtonStyle::secondary,
         [&m] { m.go_to_tutorial(); }, 18);
  // The player's settings, over everything but the fades (their own canvas).
  game::SettingsPanel* settings = build_settings_page(*canvas.scene(), 58).panel;
  hub_button(nav, "SettingsButton", "SETTINGS", {{1, 0.5f}, {1, 0.5f}, {-kMargin - 636, 0}, {160, 48}}, ButtonStyle::secondary,
         [settings] { if (settings) settings->open(); }, 18);
}

// ---------------------------------------------------------------------------------------------
// The store page: four item slots, two weapon slots

// A slot: its frame is drawn first (a sibling before it), so that the icon can be the slot's
// first child with the name, quantity and price labels as its children 0, 1 and 2.
SceneObject& store_slot(SceneObject& page, int k, const Place& p, bool weapon, SceneObject*& rounds_caption) {
  ui::Image& frame = ui_parts::panel(page, "SlotFrame" + std::to_string(k), palette::kPanel, p, false);
  const Vec2 size = p.size;
  if (weapon)
    ui_parts::panel(frame.object(), "Well", kWell, from_top_left(14, 14, {412, 156}), false);
  else
    ui_parts::panel(frame.object(), "Well", palette::kPanelRaised, from_top_left(14, 10, {size.x - 28, 140}), false);
  SceneObject& slot = container(page, "StoreSlot" + std::to_string(k), p);

  SceneObject& icon_obj = slot.create_child("Icon");
  auto& icon = icon_obj.add_component<ui::Image>();
  icon.raycast_target = false;
  icon.preserve_aspect = true;
  if (weapon) {
    ui_parts::place(icon_obj, from_top_left(28, 28, {384, 128}));
    text(icon_obj, "Name", "Weapon", 24, {{0, 0}, {0, 1}, {0, -14}, {384, 30}}, ui::TextAnchor::middle_left, palette::kText, true);
    text(icon_obj, "Quantity", "0", 32, {{1, 1}, {0, 1}, {30, 0}, {150, 40}}, ui::TextAnchor::middle_left, palette::kText, true);
    text(icon_obj, "Price", kWeaponSlotPrices[k - game::kItemSlotCount], 32, {{1, 0}, {0, 0}, {30, 0}, {150, 44}},
         ui::TextAnchor::middle_left, kGold, true);
    rounds_caption = &text(icon_obj, "RoundsCaption", "ROUNDS", 16, {{1, 1}, {0, 1}, {30, -40}, {150, 22}},
                           ui::TextAnchor::middle_left, palette::kTextMuted).object();
  } else {
    ui_parts::place(icon_obj, {{0.5f, 1}, {0.5f, 1}, {0, -16}, {128, 128}});
    text(icon_obj, "Name", "Item", 20, {{0.5f, 0}, {0.5f, 1}, {0, -12}, {size.x - 24, 28}}, ui::TextAnchor::middle_center,
         palette::kText, true);
    text(icon_obj, "Quantity", "x1", 18, {{1, 1}, {0, 1}, {6, 0}, {56, 24}}, ui::TextAnchor::middle_left, palette::kTextMuted);
    text(icon_obj, "Price", "$10", 28, {{0.5f, 0}, {0.5f, 0.5f}, {-size.x / 4 + 8, -size.y + 128 + 16 + 36}, {120, 44}},
         ui::TextAnchor::middle_center, kGold, true);
  }
  return slot;
}

void build_store_page(SceneObject& canvas, game::MenuMain& m) {
  SceneObject& page = container(canvas, "StorePage", from_top_left(0, kPageTop, {kScreenW, kPageH}));
  m.storeobj = &page;
  constexpr float item_w = 296, item_h = 252, weapon_w = 608, weapon_h = 252, gap = 16;
  for (int k = 0; k < game::kItemSlotCount; ++k) {
    SceneObject* no_caption = nullptr;
    SceneObject& slot = store_slot(page, k, from_top_left(kMargin + k * (item_w + gap), 0, {item_w, item_h}), false, no_caption);
    hub_button(slot, "BuyItem" + std::to_string(k), "BUY", from_bottom_right(14, 14, {130, 48}), ButtonStyle::primary,
           [&m] { m.buy_item(); });
    m.store_slots.push_back(&slot);
  }
  for (int i = 0; i < game::kWeaponSlotCount; ++i) {
    const int k = game::kItemSlotCount + i;
    SceneObject* rounds_caption = nullptr;
    SceneObject& slot = store_slot(page, k, from_top_left(kMargin + i * (weapon_w + gap), item_h + gap, {weapon_w, weapon_h}),
                                   true, rounds_caption);
    m.store_rounds_captions.push_back(rounds_caption);
    hub_button(slot, "BuyWeapon" + std::to_string(k), "BUY", from_bottom_right(20, 20, {150, 52}), ButtonStyle::primary,
           [&m] { m.buy_weapon(); });
    m.store_slots.push_back(&slot);
  }
}

// ---------------------------------------------------------------------------------------------
// Buy and sell panels (their own canvas, over every page)

void trade_panel(SceneObject& canvas, game::MenuMain& m, bool buying) {
  SceneObject* window = nullptr;
  SceneObject& root = modal(canvas, buying ? "BuyPanel" : "SellPanel", buying ? "CONFIRM PURCHASE" : "CONFIRM SALE",
                           {640, 450}, &window);
  SceneObject& icon_obj = window->create_child("Icon");
  ui_parts::place(icon_obj, {{0.5f, 1}, {0.5f, 0.5f}, {0, -140}, {128, 128}});
  auto& icon = icon_obj.add_component<ui::Image>();
  icon.raycast_target = false;
  icon.preserve_aspect = true;
  ui::Text& name = text(*window, "Name", "", 28, {{0.5f, 0}, {0.5f, 0.5f}, {0, 222}, {560, 36}}, ui::TextAnchor::middle_center,
                        palette::kText, true);
  ui::Text& quantity = text(*window, "Quantity", "", 20, {{0.5f, 0}, {0.5f, 0.5f}, {0, 186}, {560, 28}},
                            ui::TextAnchor::middle_center, palette::kTextMuted);
  ui::Text& price = text(*window, "Price", "", 36, {{0.5f, 0}, {0.5f, 0.5f}, {0, 136}, {560, 44}}, ui::TextAnchor::middle_center,
                         kGold, true);
  const float bw = (640 - 3 * kMargin) / 2;
  if (buying) {
    m.buyitempanel = &root;
    m.buyitempanel_icon = &icon;
    m.buyitempanel_name = &name;
    m.buyitempanel_quantity = &quantity;
    m.buyitempanel_price = &price;
    hub_button(*window, "ConfirmBuy", "BUY", from_bottom_left(kMargin, kMargin, {bw, 56}), ButtonStyle::primary, [&m] { m.yes_buy(); });
    hub_button(*window, "CancelBuy", "CANCEL", from_bottom_right(kMargin, kMargin, {bw, 56}), ButtonStyle::secondary,
           [&m] { m.no_buy(); });
  } else {
    m.sellitempanel = &root;
    m.sellitempanel_icon = &icon;
    m.sellitempanel_name = &name;
    m.sellitempanel_quantity = &quantity;
    m.sellitempanel_price = &price;
    hub_button(*window, "ConfirmSell", "SELL", from_bottom_left(kMargin, kMargin, {bw, 56}), ButtonStyle::primary,
           [&m] { m.yes_sell(); });
    hub_button(*window, "CancelSell", "CANCEL", from_bottom_right(kMargin, kMargin, {bw, 56}), ButtonStyle::secondary,
           [&m] { m.no_sell(); });
  }
  root.set_active(false);
}

void build_messages(engine::Scene& scene, game::MenuMain& m) {
  SceneObject& canvas = ui_parts::canvas(scene, "Messages", 16);
  const Color bad = palette::kAccent, good = Color::from_bytes(92, 186, 110);
  m.insuffunds = &hub::build_notice(canvas, "NotEnoughMoney", "NOT ENOUGH MONEY", bad);
  m.purchasefunds = &hub::build_notice(canvas, "Purchased", "PURCHASE COMPLETE", good);
  m.wepfulload = &hub::build_notice(canvas, "WeaponSlotsFull", "BOTH WEAPON SLOTS ARE FULL", bad);
  m.itemfulload = &hub::build_notice(canvas, "InventoryFull", "NO ROOM IN THE INVENTORY", bad);
  m.soldmessage = &hub::build_notice(canvas, "Sold", "SOLD", good);
}

// ---------------------------------------------------------------------------------------------
// The inventory page: the item grid and its actions, the stats, the two weapon slots

constexpr int kGridColumns = 4;
constexpr int kGridRows = 4;
constexpr float kGridCell = 100;
constexpr float kGridGap = 10;

kit::InventoryGrid& build_grid(SceneObject& page) {
  const float side = kGridColumns * kGridCell + (kGridColumns - 1) * kGridGap + 2 * 16;
  text(page, "ItemsCaption", "ITEMS", 18, from_top_left(kMargin, 0, {200, 26}), ui::TextAnchor::middle_left,
       palette::kTextMuted, true);
  ui::Image& frame = ui_parts::panel(page, "Grid", palette::kPanel, from_top_left(kMargin, 32, {side, side}), false);
  return ui_parts::item_grid(frame.object(), kGridColumns, kGridRows, kGridCell, kGridGap, 16);
}

void build_inventory_page(SceneObject& canvas, game::MenuMain& m, const player::Player& loadout) {
  SceneObject& page = container(canvas, "InventoryPage", from_top_left(0, kPageTop, {kScreenW, kPageH}));
  m.inventoryobh = &page;

  kit::InventoryGrid& grid = build_grid(page);
  loadout.inventory->inventoryUI = &grid;

  // Middle column: the stats, and below them the selected item's actions.
  constexpr float mid_x = kMargin + 462 + 20, mid_w = 270;
  text(page, "StatsCaption", "STATS", 18, from_top_left(mid_x, 0, {200, 26}), ui::TextAnchor::middle_left, palette::kTextMuted, true);
  ui::Image& stats = ui_parts::panel(page, "Stats", palette::kPanel, from_top_left(mid_x, 32, {mid_w, 224}), false);
  m.PlayerStatsText = &text(stats.object(), "PlayerStatsText", "", 18, from_top_left(8, 10, {mid_w - 16, 204}),
                            ui::TextAnchor::upper_left);

  ui::Image& actions = ui_parts::panel(page, "ItemActions", palette::kPanel, from_top_left(mid_x, 268, {mid_w, 240}));
  SceneObject& act = actions.object();
  auto& panel = act.add_component<kit::InventoryInteractionPanel>();
  panel.inventory = loadout.inventory;
  panel.loadout = loadout.weapons;
  panel.saver = loadout.save;
  m.iit = &panel;
  ui_parts::panel(act, "Rule", palette::kAccent, from_top_left(0, 0, {mid_w, 3}), false);
  ui::Text& selected = text(act, "SelectedItem", "", 20, from_top_left(14, 10, {mid_w - 28, 30}), ui::TextAnchor::middle_left,
                            palette::kText, true);
  auto& selected_label = act.add_component<game::SelectedItemLabel>();
  selected_label.panel = &panel;
  selected_label.label = &selected;
  const float bw = (mid_w - 3 * 14) / 2;
  hub_button(act, "UseItem", "USE", from_top_left(14, 50, {bw, 48}), ButtonStyle::secondary, [&panel] { panel.use_selected(); }, 20);
  hub_button(act, "SellItem", "SELL $5", from_top_left(28 + bw, 50, {bw, 48}), ButtonStyle::primary, [&m] { m.sell_item(); }, 20);
  hub_button(act, "DiscardItem", "DISCARD", from_top_left(14, 106, {bw, 48}), ButtonStyle::secondary,
         [&panel] { panel.remove_selected(); }, 18);
  hub_button(act, "CloseItem", "CLOSE", from_top_left(28 + bw, 106, {bw, 48}), ButtonStyle::secondary, [&panel] { panel.close(); }, 20);
  selected_label.description = &text(act, "SelectedDescription", "", 16, from_top_left(14, 162, {mid_w - 28, 72}),
                                     ui::TextAnchor::upper_left, palette::kTextMuted);
  act.set_active(false);

  // Right column: the two weapon slots, each a row of [well and caption, view, sell].
  constexpr float right_x = mid_x + mid_w + 20, right_w = kScreenW - kMargin - right_x;
  text(page, "WeaponsCaption", "WEAPONS", 18, from_top_left(right_x, 0, {200, 26}), ui::TextAnchor::middle_left,
       palette::kTextMuted, true);
  for (int s = 1; s <= 2; ++s) {
    SceneObject& row = container(page, "WeaponSlot" + std::to_string(s), from_top_left(right_x, 32 + (s - 1) * 244, {right_w, 232}));
    ui::Image& well = ui_parts::panel(row, "Well", palette::kPanel, from_top_left(0, 0, {right_w, 232}), false);
    text(well.object(), "Caption", "SLOT " + std::to_string(s), 16, from_top_left(14, 8, {200, 22}), ui::TextAnchor::middle_left,
         palette::kTextMuted, true);
    ui_parts::panel(well.object(), "Backing", kWell, from_top_left(14, 36, {right_w - 28, 136}), false);

    SceneObject& view_obj = row.create_child("View");
    ui_parts::place(view_obj, from_top_left(14 + (right_w - 28 - 384) / 2, 40, {384, 128}));
    auto& image = view_obj.add_component<ui::Image>();
    image.raycast_target = false;
    image.preserve_aspect = true;
    image.color = {0, 0, 0, 0};
    ui::Text& name = text(view_obj, "Name", "", 22, {{0, 0}, {0, 1}, {0, -12}, {170, 30}}, ui::TextAnchor::middle_left,
                          palette::kText, true);
    // The rounds end just short of the sell button, which takes the row's right end.
    ui::Text& ammo = text(view_obj, "Ammo", "", 22, {{0, 0}, {0, 1}, {170, -12}, {80, 30}}, ui::TextAnchor::middle_right, kGold, true);
    auto& view = view_obj.add_component<game::WeaponSlotInventory>();
    view.slotIndex = s;
    view.weaponName = &name;
    view.ammoCount = &ammo;
    view.image = &image;
    view.weaponManager = loadout.weapons;
    (s == 1 ? loadout.save->PrimaryItem1 : loadout.save->PrimaryItem2) = &image;

    // Under the sell button, which covers it while the slot holds a weapon.
    text(row, "Empty", "EMPTY", 18, from_bottom_right(14, 12, {150, 44}), ui::TextAnchor::middle_center, palette::kTextMuted, true);
    view.sellButton = &hub_button(row, "SellWeapon" + std::to_string(s), "SELL $50", from_bottom_right(14, 12, {150, 44}),
                              ButtonStyle::primary, [&m, s] { m.sell_weapon(s); }, 18);
  }
}

// ---------------------------------------------------------------------------------------------
// The world map's interface: return controls, the mission list, the mission panel

void build_map_page(engine::Scene& scene, game::MenuMain& m) {
  SceneObject& canvas = ui_parts::canvas(scene, "WorldMapCanvas", 2);
  m.worldmapCanvasInventory = &canvas;
  hidden_group(canvas);

  SceneObject& layout = fitted_layout(canvas);
  ui_parts::panel(layout, "TopBarBand", palette::kPanel, {{0.5f, 1}, {0.5f, 1}, {0, 0}, {kBandW, 80}});
  SceneObject& b = container(layout, "TopBar", from_top_left(0, 0, {kScreenW, 80}));
  hub_button(b, "ReturnToStore", "< STORE", {{0, 0.5f}, {0, 0.5f}, {kMargin, 0}, {180, 48}}, ButtonStyle::secondary,
         [&m] { m.go_to_menumain_store(); }, 20);
  hub_button(b, "ReturnToInventory", "< INVENTORY", {{0, 0.5f}, {0, 0.5f}, {kMargin + 192, 0}, {220, 48}}, ButtonStyle::secondary,
         [&m] { m.go_to_menumain_inventory(); }, 20);
  text(b, "MapTitle", "WORLD MAP", 34, centred({0, 0}, {360, 50}), ui::TextAnchor::middle_center, palette::kText, true);
  m.moneyui2 = &text(b, "MoneyText2", "$0", 34, {{1, 0.5f}, {1, 0.5f}, {-kMargin, 0}, {260, 50}}, ui::TextAnchor::middle_right,
                     kGold, true);

  // The mission list: panel > content > text (the hub fades the text's grandparent).
  // The list and the hint catch touches: a touch on them is not one on the map behind.
  ui::Image& list = ui_parts::panel(layout, "MissionList", palette::kPanel, from_top_left(kMargin, 100, {340, 280}));
  list.object().add_component<ui::CanvasGroup>();
  ui_parts::panel(list.object(), "Rule", palette::kAccent, from_top_left(0, 0, {340, 4}), false);
  text(list.object(), "Header", "MISSIONS", 24, from_top_left(18, 14, {300, 34}), ui::TextAnchor::middle_left, palette::kText, true);
  SceneObject& content = container(list.object(), "Content", from_top_left(18, 56, {304, 214}));
  m.TopLeftObjectiveText = &text(content, "TopLeftObjectiveText", "", 20, from_top_left(0, 0, {304, 214}),
                                 ui::TextAnchor::upper_left);
  // On a backing of its own: bare text is lost on the fields and woods of the map.
  ui::Image& hint = ui_parts::panel(layout, "MapHint", Color::from_bytes(12, 14, 17, 200), from_bottom_left(kMargin, 14, {756, 40}));
  text(hint.object(), "Text", "Tap a marker for its briefing. Drag to move the map; pinch or scroll to zoom.", 18,
       centred({0, 0}, {732, 28}), ui::TextAnchor::middle_left, palette::kText);

  // The mission panel, with its start control in a group of its own below it.
  constexpr float pw = 460, ph = 520;
  ui::Image& panel = ui_parts::panel(layout, "MissionPanel", palette::kPanel, from_top_right(kMargin, 96, {pw, ph}));
  SceneObject& p = panel.object();
  m.MissionPanel = &p;
  hidden_group(p);
  ui_parts::panel(p, "Rule", palette::kAccent, from_top_left(0, 0, {pw, 4}), false);
  SceneObject& picture = p.create_child("MissionImage");
  ui_parts::place(picture, from_top_left(18, 18, {pw - 36 - 62, (pw - 36 - 62) / 2}));
  auto& image = picture.add_component<ui::RawImage>();
  image.raycast_target = false;
  m.MissionImage = &image;
  m.MissiontitleText = &text(p, "MissiontitleText", "", 24, from_top_left(18, 240, {pw - 36, 60}), ui::TextAnchor::middle_center,
                             palette::kText, true);
  m.ObjectiveText = &text(p, "ObjectiveText", "", 18, from_top_left(22, 306, {pw - 44, 150}), ui::TextAnchor::upper_left);
  m.EXPRewardText = &text(p, "EXPRewardText", "", 22, from_top_left(22, 458, {200, 56}), ui::TextAnchor::middle_left, kGold, true);
  // The money reward reads like the EXP one beside it: a caption line over the amount.
  text(p, "CashCaption", " MONEY", 22, from_top_left(pw / 2 + 10, 458, {200, 28}), ui::TextAnchor::middle_left, kGold, true);
  m.MoneyRewardText = &text(p, "MoneyRewardText", "", 22, from_top_left(pw / 2 + 10, 486, {200, 28}), ui::TextAnchor::middle_left,
                            kGold, true);
  hub_button(p, "CloseMission", "X", from_top_right(10, 10, {52, 52}), ButtonStyle::secondary, [&m] { m.close_mission_prompt_button(); },
         24);

  SceneObject& start = container(layout, "MissionPanelStartButton", from_top_right(kMargin, 96 + ph + 12, {pw, 64}));
  m.MissionPanelStartButton = &start;
  hidden_group(start);
  hub_button(start, "StartMission", "START MISSION", from_top_left(0, 0, {pw, 64}), ButtonStyle::primary,
         [&m] { m.start_mission_button(); }, 26);
}

// ---------------------------------------------------------------------------------------------
// Welcome package and daily reward

SceneObject& reward_popup(SceneObject& canvas, std::string name, std::string title, std::string body, std::string amount,
                         std::string control, std::string caption, std::function<void()> on_accept) {
  SceneObject* window = nullptr;
  SceneObject& root = modal(canvas, std::move(name), std::move(title), {620, 360}, &window);
  hidden_group(root);
  text(*window, "Body", std::move(body), 20, from_top_left(kMargin, 70, {620 - 2 * kMargin, 80}), ui::TextAnchor::upper_left,
       palette::kTextMuted);
  text(*window, "Amount", std::move(amount), 64, centred({0, -10}, {560, 80}), ui::TextAnchor::middle_center, kGold, true);
  hub_button(*window, std::move(control), std::move(caption), {{0.5f, 0}, {0.5f, 0}, {0, kMargin}, {300, 60}}, ButtonStyle::primary,
         std::move(on_accept), 24);
  return root;
}

void build_popups(engine::Scene& scene, game::MenuMain& m) {
  SceneObject& canvas = ui_parts::canvas(scene, "PopUps", 20);
  m.PopUp = &reward_popup(canvas, "WelcomePackage", "WELCOME, SURVIVOR",
                          "A supply fund for your first weapons and supplies. Spend it in the store.", "$400",
                          "AcceptWelcome", "ACCEPT", [&m] { m.confirm_welcome_package(); });
  m.DailyLogin = &reward_popup(canvas, "DailyReward", "DAILY SUPPLY DROP",
                               "You made it through another day. Come back tomorrow for the next drop.", "$200",
                               "AcceptDaily", "COLLECT", [&m] { m.confirm_daily_mission(); });
}

}  // namespace

void build_hub(engine::Scene& scene) {
  // The controller comes first, so its touch selection sees the map camera before a press
  // drags it (a drag keeps the camera in its box and would move the point from under the finger).
  SceneObject& controller = scene.create_object("MenuMain");
  auto& m = controller.add_component<game::MenuMain>();
  const hub::WorldMap map = hub::build_world_map(scene);
  const player::Player loadout = player::build(scene, player::Kind::hub);
  m.sli = loadout.save;
  m.all_missionPoints = map.mission_points;
  m.rank_icons = hub::rank_badges();
  m.cameraHandler = map.camera->object().get_component<game::CameraHandler>();

  // Pages: the main canvas (header, tabs, store) under the inventory canvas.
  SceneObject& main = ui_parts::canvas(scene, "CanvasMain", 0);
  main.add_component<ui::CanvasGroup>();
  m.CanvasMain = &main;
  ui_parts::full_screen_image(main, "Backdrop", palette::kBackdrop, false);
  SceneObject& main_layout = fitted_layout(main);
  build_header(main_layout, m);
  build_store_page(main_layout, m);
  SceneObject& inventory = ui_parts::canvas(scene, "CanvasInventory", 1);
  inventory.add_component<ui::CanvasGroup>();
  m.CanvasInventory = &inventory;
  build_inventory_page(fitted_layout(inventory), m, loadout);
  build_map_page(scene, m);

  SceneObject& dialogs = ui_parts::canvas(scene, "Dialogs", 15);
  trade_panel(dialogs, m, true);
  trade_panel(dialogs, m, false);
  build_messages(scene, m);
  build_popups(scene, m);

  // The interstitial trigger waits, disabled, until the world map is first opened.
  SceneObject& store_menu = scene.create_object("StoreMenu");
  store_menu.add_component<game::advertsCode>().set_enabled(false);
  m.StoreMenu = &store_menu;

  ui_parts::sound_manager(scene);
  add_music(scene, engine::sfx::music_calm());

  m.fadeIn = &build_fade_in_overlay(scene, "FadeIn", 50);
  m.fadeOut = build_fade_out_overlay(scene, "FadeOut", 60).object().parent();
  m.LoadingScreen = &build_loading_screen(scene);
  build_save_notice(scene);
}

}  // namespace content

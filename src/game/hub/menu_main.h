#pragma once
// The hub's controller. It waits until the save component has loaded the profile, fills the
// hub once (store stock, mission board, rank panel, stats page, money), and from then on, every
// frame, cross-fades the page canvases, moves and zooms the world-map camera, lets the player
// pick a mission point by touch, and leaves, behind its fade-in overlay, for the title screen,
// the tutorial or the mission.
//
// One component, split by concern over several files:
//   menu_main.cpp          the per-frame sequence, the set-up pass, pages, map camera, exits
//   menu_main_ranks.cpp    rank panel and stats page
//   menu_main_board.cpp    the mission board and the mission panel
//   menu_main_store.cpp    the store: stock, buying, selling
//   menu_main_rewards.cpp  the welcome package and the daily reward
//
// Scene references are set by the scene's content and never assigned here. Handlers bound to
// buttons only set flags or open panels; the per-frame step acts on the flags.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/texture.h"

namespace engine {
class Animator;
class Camera;
class SceneObject;
}  // namespace engine
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace kit {
class InventoryInteractionPanel;
}

namespace game {

class Item;
class LoadingScreenBarSystem;
class SaveLoadInventory;
class WeaponPickup;
class whichMission;

// Zoom states of the map camera.
inline constexpr int kZoomOut = 0;
inline constexpr int kZoomIn = 1;
inline constexpr int kZoomStill = 2;

class MenuMain : public engine::Cloneable<MenuMain> {
 public:
  // --- map tuning ---
  static constexpr float kApproachRate = 3;        // approaches move 3 × frame time of the way
  static constexpr float kZoomInSize = 10;         // [Units: m] target of a zoom-in
  static constexpr float kZoomOutSize = 90;        // [Units: m] target of a zoom-out
  static constexpr float kFocusSize = 22;          // [Units: m] over a selected point
  static constexpr float kZoomStopLow = 25;        // a zoom stops at or below this size...
  static constexpr float kZoomStopHigh = 80;       // ...or at or above this one
  static constexpr float kFirstPlacementShiftX = -19;  // [Units: m] the board's first point sits right of centre

  // --- fields, in the order the hub declares them ---
  SaveLoadInventory* sli = nullptr;                // the profile and the loadout's save calls
  kit::InventoryInteractionPanel* iit = nullptr;   // the item selected in the inventory page
  engine::SceneObject* storeobj = nullptr;          // the store page
  engine::SceneObject* inventoryobh = nullptr;      // the inventory page
  std::vector<std::string> inventory;              // not used by the hub
  engine::ui::Button* inventbutton = nullptr;      // inventory tab
  engine::ui::Button* storebutton = nullptr;       // store tab
  engine::ui::Text* title = nullptr;               // "STORE" on the store page, empty otherwise
  engine::SceneObject* buyitempanel = nullptr;
  engine::ui::Image* buyitempanel_icon = nullptr;
  engine::ui::Text* buyitempanel_name = nullptr;
  engine::ui::Text* buyitempanel_quantity = nullptr;
  engine::ui::Text* buyitempanel_price = nullptr;
  engine::SceneObject* sellitempanel = nullptr;
  engine::ui::Image* sellitempanel_icon = nullptr;
  engine::ui::Text* sellitempanel_name = nullptr;
  engine::ui::Text* sellitempanel_quantity = nullptr;
  engine::ui::Text* sellitempanel_price = nullptr;
  engine::ui::Text* moneyui = nullptr;             // both show "$" + money
  engine::ui::Text* moneyui2 = nullptr;
  int money = 0;                                   // the hub's working copy of the player's money
  engine::Animator* insuffunds = nullptr;          // not enough money
  engine::Animator* purchasefunds = nullptr;       // purchase done
  engine::Animator* wepfulload = nullptr;          // no free weapon slot
  engine::Animator* itemfulload = nullptr;         // no room in the inventory
  engine::Animator* soldmessage = nullptr;         // sale done
  bool is_weapon = false;                          // the panel opened last is about a weapon
  bool is_item = false;                            // ... about an item
  int which_wep_slot = 0;                          // weapon slot offered for sale (1 or 2)
  std::vector<Item*> items_for_sale_random;        // slots 0..3
  std::vector<WeaponPickup*> weapons_for_sale_random;  // slots 4..5
  std::vector<engine::SceneObject*> store_slots;    // 0..3 items, 4..5 weapons
  bool is_worldmap = false;
  engine::SceneObject* CanvasMain = nullptr;        // header, tabs, store page (canvas group)
  engine::SceneObject* CanvasInventory = nullptr;   // (canvas group)
  engine::SceneObject* worldmapCanvasInventory = nullptr;  // the world map's interface (canvas group)
  engine::SceneObject* MissionPanel = nullptr;      // details of the selected mission (canvas group)
  engine::SceneObject* MissionPanelStartButton = nullptr;  // (canvas group)
  int zoom_in = kZoomOut;                          // kZoomOut, kZoomIn or kZoomStill
  bool mission_start = false;                      // a mission point is selected
  engine::SceneObject* missionPointTemp = nullptr;  // the selected point
  std::vector<engine::SceneObject*> all_missionPoints;  // every point, each with whichMission
  bool first_time_zoom = false;                    // the camera has been placed over the board
  std::vector<int> list;                           // the board: indices into all_missionPoints
  engine::ui::Text* MissiontitleText = nullptr;
  engine::ui::Text* ObjectiveText = nullptr;
  engine::ui::Text* EXPRewardText = nullptr;
  engine::ui::Text* MoneyRewardText = nullptr;
  int EXP_Reward = 0;
  int Cash_Reward = 0;
  engine::ui::RawImage* MissionImage = nullptr;
  engine::ui::Text* RankingText = nullptr;
  engine::ui::Text* EXPText = nullptr;
  engine::ui::RectTransform* expbarFront = nullptr;  // the EXP bar's fill; its size is set
  engine::ui::RawImage* RankIcon = nullptr;
  std::vector<engine::ui::TextureRef> rank_icons;  // one badge per rank index, from 0
  engine::ui::Text* PlayerStatsText = nullptr;
  int mission_generated_already = 0;               // copy of the stored board flag
  engine::ui::Text* TopLeftObjectiveText = nullptr;  // the mission list; its grandparent is the list panel
  engine::SceneObject* fadeIn = nullptr;            // fade-in overlay; its animator is on its first child
  bool go_to_title = false;
  bool mission_start_flag = false;
  int select_mission = 0;
  std::string select_missio_title;
  LoadingScreenBarSystem* LoadingScreen = nullptr;
  bool go_to_tutorialflag = false;
  engine::SceneObject* PopUp = nullptr;             // the welcome package (canvas group)
  bool show_welcomepackage = true;
  engine::SceneObject* fadeOut = nullptr;           // its first child carries the fade-out `fade`
  bool PopUp_active = false;
  engine::SceneObject* DailyLogin = nullptr;        // the daily reward (canvas group)
  bool show_dailylogin = false;
  bool DailyLogin_active = false;
  engine::SceneObject* StoreMenu = nullptr;         // carries the interstitial trigger

  // The map camera's pan-and-zoom component; null: the one on the main camera.
  engine::Component* cameraHandler = nullptr;
  // The "ROUNDS" caption beside the quantity of weapon slots 4 and 5; hidden for a melee weapon,
  // whose quantity reads "MELEE". Entries may be null.
  std::vector<engine::SceneObject*> store_rounds_captions;

  // --- navigation (buttons) ---
  void go_to_store();
  void go_to_inventory();
  void go_to_mission();
  void go_to_menumain_store();
  void go_to_menumain_inventory();
  void go_to_titlescreen();
  void go_to_tutorial();
  void start_mission_button();
  void close_mission_prompt_button();

  // --- rank ladder and stats page ---
  std::string get_rank(int rank) const;
  void load_rankingData();
  void show_stats_page();

  // --- mission board ---
  void prepare_save_missions();
  void randomize_missions();
  void chosen_mission();
  std::vector<int> GetIntsFromString(const std::string& stored) const;
  void assign_title_missionpoints(int mission, engine::SceneObject* point);
  void assign_mission_details(int mission, engine::SceneObject* point, const engine::ui::TextureRef& picture);

  // --- store ---
  void randomize_items_and_weapons();
  engine::SceneObject* random_gun_color(engine::SceneObject* slot);
  void buy_item();
  void buy_weapon();
  void yes_buy();
  void no_buy();
  void sell_weapon(int slot);
  void sell_item();
  void yes_sell();
  void no_sell();

  // --- welcome package and daily reward ---
  void confirm_welcome_package();
  void confirm_daily_mission();
  bool ShowWPopup() const;

  // The set-up pass has run this visit (it runs once, in the first frame the profile is loaded).
  int setup_passes() const { return setup_passes_; }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  float approach_t() const;
  void setup_pass();
  void set_tab_colors(bool store_selected);
  void show_money();
  void map_steps();
  void try_select_mission_point();
  void select_point(engine::SceneObject& point);
  void check_exits();
  engine::Camera* map_camera() const;
  engine::Component* pan_zoom() const;
  engine::SceneObject* mission_list_panel() const;
  whichMission* point_mission(std::size_t index) const;
  std::string point_title(const engine::SceneObject* point) const;
  void show_purchase_source(bool weapon);
  // Takes the price of the open buy panel from the money, or shows why not; false: nothing bought.
  bool pay(const std::string& price_label);
  // Shows a store message (the notice of the common helpers), ending any other still up.
  void show_store_message(engine::Animator* message);
  void close_world_map(bool to_store);
  bool fade_out_finished() const;
  void welcome_check();
  void daily_check();
  void show_popup(engine::SceneObject* popup, bool& flag, bool on);

  int setup_passes_ = 0;
  mutable bool warned_no_camera_ = false;
  mutable bool warned_no_fade_out_ = false;
};

}  // namespace game

// The hub's per-frame sequence, its set-up pass, page navigation, the map camera and the exits.
#include "game/hub/menu_main.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"
#include "game/ads/adverts_code.h"
#include "game/common/approach.h"
#include "game/common/panels.h"
#include "game/hub/map_pick.h"
#include "game/hub/mission_board.h"
#include "game/hub/store_rules.h"
#include "game/hub/which_mission.h"
#include "game/loadout/item.h"
#include "game/loadout/weapon_pickup.h"
#include "game/presentation/camera_handler.h"
#include "game/profile/pref_keys.h"
#include "game/profile/save_load_inventory.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/scenes/scene_ids.h"
#include "kit/interaction_panel.h"

namespace game {

namespace {

const engine::Color kTabWhite = engine::Color::from_bytes(255, 255, 255, 255);
const engine::Color kTabCyan = engine::Color::from_bytes(0, 255, 255, 255);

using engine::ui::set_text;

// Only the normal and selected entries change; the rest of the colour block stays.
void paint_tab(engine::ui::Button* tab, engine::Color c) {
  if (!tab) return;
  tab->colors.normal = c;
  tab->colors.selected = c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void MenuMain::start() {
  // A missing save component is only logged: step then leaves out the reward checks, the set-up
  // pass and the map, but still serves the pop-ups and the exits.
  if (!sli) engine::log::error("MenuMain: no save component (sli) set; the hub cannot load the profile");
  check_overlay(fadeIn, OverlayAnimator::first_child, "MenuMain", "fadeIn");
  if (all_missionPoints.empty()) engine::log::warning("MenuMain: the world map has no mission points");
}

// Rate times frame time, not clamped: a long frame can give more than 1, so code that uses it
// directly as a blend factor has to clamp it, as the focus step does.
float MenuMain::approach_t() const { return kApproachRate * engine()->time().delta(); }

// is_weaponManager_loaded gates the frame: below 1 only pop-up fades and exits run, at 1 the
// set-up pass runs, at 2 the map runs.
void MenuMain::step() {
  const float t = approach_t();
  // 1. Pop-ups follow their flags.
  approach_group_alpha(PopUp, PopUp_active ? 1.0f : 0.0f, t);
  approach_group_alpha(DailyLogin, DailyLogin_active ? 1.0f : 0.0f, t);

  if (sli) {
    // 2. The welcome and daily checks wait for the profile.
    if (sli->is_weaponManager_loaded >= 1) {
      // Both checks run every frame from value 1 on, so they also come before the set-up pass in
      // the frame that fills the hub.
      welcome_check();
      daily_check();
    }
    // 3. The set-up pass, once.
    if (sli->is_weaponManager_loaded == 1) setup_pass();
    // 4. The map, from the frame the hub is filled.
    if (sli->is_weaponManager_loaded == 2) map_steps();
  }
  // 10. Exits, whatever the load state.
  check_exits();
}

void MenuMain::setup_pass() {
  go_to_store();
  // Both lists get their full number of empty slots before the random fill, which also drops
  // whatever an earlier pass left in them.
  items_for_sale_random.assign(kItemSlotCount, nullptr);
  weapons_for_sale_random.assign(kWeaponSlotCount, nullptr);
  randomize_items_and_weapons();
  prepare_save_missions();
  load_rankingData();
  show_stats_page();
  // The hub shows its own copy of the cash, so the copy has to be taken before show_money, which
  // reads only money.
  money = sli->MoneyCash;
  show_money();
  // Set last: it keeps the pass from running again next frame, and since step tests for 2 right
  // afterwards, the map already runs in this same frame.
  sli->is_weaponManager_loaded = 2;
  ++setup_passes_;
}

void MenuMain::show_money() {
  set_text(moneyui, money_text(money));
  set_text(moneyui2, money_text(money));
}

// ---------------------------------------------------------------------------------------------
// Pages

void MenuMain::set_tab_colors(bool store_selected) {
  // The open page's tab is white and the other one cyan, so the two calls must stay opposite.
  paint_tab(storebutton, store_selected ? kTabWhite : kTabCyan);
  paint_tab(inventbutton, store_selected ? kTabCyan : kTabWhite);
}

void MenuMain::go_to_store() {
  set_active(storeobj, true);
  set_active(inventoryobh, false);
  set_text(title, "STORE");
  set_tab_colors(true);
}

void MenuMain::go_to_inventory() {
  set_active(storeobj, false);
  set_active(inventoryobh, true);
  set_text(title, "");
  set_tab_colors(false);
}

void MenuMain::go_to_mission() {
  if (StoreMenu)
    if (auto* ads = StoreMenu->get_component<advertsCode>(); ads && !ads->enabled()) ads->set_enabled(true);
  // The group switches change at once, while the visible fade is left to map_steps, which follows
  // is_worldmap; zoom_in starts the camera's zoom there too.
  set_group_switches(CanvasMain, false);
  set_group_switches(CanvasInventory, false);
  set_group_switches(worldmapCanvasInventory, true);
  is_worldmap = true;
  zoom_in = kZoomIn;
}

void MenuMain::close_world_map(bool to_store) {
  set_group_switches(CanvasMain, true);
  set_group_switches(CanvasInventory, true);
  set_group_switches(worldmapCanvasInventory, false);
  if (to_store)
    go_to_store();
  else
    go_to_inventory();
  // From the next map step this turns the three page fades around and stops touches from selecting
  // mission points.
  is_worldmap = false;
  zoom_in = kZoomOut;
}

void MenuMain::go_to_menumain_store() { close_world_map(true); }

void MenuMain::go_to_menumain_inventory() { close_world_map(false); }

// ---------------------------------------------------------------------------------------------
// Exits

void MenuMain::go_to_titlescreen() {
  // Only records the request and starts the overlay; the scene changes later, when check_exits
  // finds the overlay covering the screen.
  go_to_title = true;
  show_overlay(fadeIn);
}

void MenuMain::go_to_tutorial() {
  go_to_tutorialflag = true;
  show_overlay(fadeIn);
}

void MenuMain::start_mission_button() {
  show_overlay(fadeIn);
  mission_start_flag = true;
}

void MenuMain::check_exits() {
  engine::Engine& e = *engine();
  // All three exits share one overlay, so its being covered does not say where to go; the flag
  // does. Each flag is cleared after leaving, so one request starts one load.
  if (mission_start_flag && is_covered(fadeIn, OverlayAnimator::first_child)) {
    // The mission scene reads both as it starts.
    e.prefs().set_int(kTransferMissionValue.name, select_mission);
    e.prefs().set_string(kTransferMissionValueTitle.name, select_missio_title);
    // Must come after the two preference writes, so that the chosen mission is stored before the
    // change of scene begins.
    leave_through_loading_screen(LoadingScreen, e, kMissionScene);
    mission_start_flag = false;
  }
  if (go_to_title && is_covered(fadeIn, OverlayAnimator::first_child)) {
    leave_through_loading_screen(LoadingScreen, e, kTitleScene);
    go_to_title = false;
  }
  if (go_to_tutorialflag && is_covered(fadeIn, OverlayAnimator::first_child)) {
    leave_through_loading_screen(LoadingScreen, e, kTutorialScene);
    go_to_tutorialflag = false;
  }
}

// ---------------------------------------------------------------------------------------------
// The world map

engine::Camera* MenuMain::map_camera() const {
  // Looked up on each call, but the error is logged once, since this runs every frame. On null,
  // map_steps skips the zoom and the camera's focus move and still does the fades.
  engine::Camera* c = engine::Camera::main(*engine());
  if (!c && !warned_no_camera_) {
    engine::log::error("MenuMain: the hub has no main camera; the world map does not move");
    warned_no_camera_ = true;
  }
  return c;
}

engine::Component* MenuMain::pan_zoom() const {
  // A handler set on the component wins; otherwise the one on the main camera's object is used.
  // Null is a normal result, and step 9 then has no control to switch.
  if (cameraHandler) return cameraHandler;
  engine::Camera* c = engine::Camera::main(*engine());
  return c ? c->object().get_component<CameraHandler>() : nullptr;
}

engine::SceneObject* MenuMain::mission_list_panel() const {
  // The panel is found as the grandparent of the objective text, so moving that text to another
  // depth in the hierarchy changes which object is faded and switched.
  if (!TopLeftObjectiveText) return nullptr;
  engine::SceneObject* parent = TopLeftObjectiveText->object().parent();
  return parent ? parent->parent() : nullptr;
}

whichMission* MenuMain::point_mission(std::size_t index) const {
  // An index past the end and an empty entry both give null, so callers can pass a board entry
  // without checking it against the list, once it is known not to be negative.
  if (index >= all_missionPoints.size() || !all_missionPoints[index]) return nullptr;
  return all_missionPoints[index]->get_component<whichMission>();
}

void MenuMain::map_steps() {
  // One fraction serves the whole frame, so the zoom, the page fades and the focus all advance by
  // the same time step.
  const float t = approach_t();
  engine::Camera* camera = map_camera();

  // 5. Zoom.
  if (camera) {
    float& size = camera->orthographic_size;
    // Once step 6 sets zoom_in to kZoomStill neither branch runs, and the size is left alone here
    // until opening or closing the map sets a direction again.
    if (zoom_in == kZoomIn) {
      size = approach(size, kZoomInSize, t);
      if (!first_time_zoom) {
        // The first look at the map centres on the board's first point (it sits to the right
        // of the middle). A board whose first entry names no point has nothing to centre on.
        const whichMission* first = list.empty() || list.front() < 0 ? nullptr
                                                                      : point_mission(static_cast<std::size_t>(list.front()));
        if (first)
          camera->transform().set_position(
              {static_cast<float>(first->camx) + kFirstPlacementShiftX, static_cast<float>(first->camy),
               static_cast<float>(first->camz)});
        else
          engine::log::warning("MenuMain: the board's first entry names no mission point; the map stays where it is");
        // Set even when no point was found, so the warning appears once and later visits to the
        // map keep the camera's position.
        first_time_zoom = true;
      }
    } else if (zoom_in == kZoomOut) {
      size = approach(size, kZoomOutSize, t);
    }
    // 6. Zoom stop, after every zoom step in either direction.
    if (size >= kZoomStopHigh || size <= kZoomStopLow) zoom_in = kZoomStill;
  }

  // 7. Page fades.
  approach_group_alpha(CanvasMain, is_worldmap ? 0.0f : 1.0f, t);
  approach_group_alpha(CanvasInventory, is_worldmap ? 0.0f : 1.0f, t);
  // The map fades opposite to the two hub pages. The targets are worked out afresh each frame, so
  // a page change halfway through a fade simply turns it around.
  approach_group_alpha(worldmapCanvasInventory, is_worldmap ? 1.0f : 0.0f, t);

  // 8. Selection, on the world map only.
  if (!mission_start) try_select_mission_point();

  // 9. Focus.
  engine::Component* control = pan_zoom();
  // Tested again because step 8 may just have set it: the focus then begins in the same frame as
  // the touch.
  if (!mission_start) {
    // Repeated every frame, so closing the mission prompt needs no call of its own to give the
    // control back.
    if (control) control->set_enabled(true);
    approach_group_alpha(mission_list_panel(), 1, t);
    approach_group_alpha(MissionPanel, 0, t);
    approach_group_alpha(MissionPanelStartButton, 0, t);
  } else {
    // Switched off while a mission is in focus, so that it does not work against the camera move
    // below.
    if (control) control->set_enabled(false);
    if (camera) {
      camera->orthographic_size = approach(camera->orthographic_size, kFocusSize, t);
      if (const whichMission* w = missionPointTemp ? missionPointTemp->get_component<whichMission>() : nullptr) {
        const engine::Vec3 target{static_cast<float>(w->camx), static_cast<float>(w->camy), static_cast<float>(w->camz)};
        const engine::Vec3 p = camera->transform().position();
        // Covers a fraction of the remaining distance each frame: with t = 0.1 and a target 50
        // away, the first step is 5 and the next 4.5. Without the clamp, a long frame with t above
        // 1 would overshoot the point.
        camera->transform().set_position(p + (target - p) * std::clamp(t, 0.0f, 1.0f));
      }
    }
    approach_group_alpha(mission_list_panel(), 0, t);
    approach_group_alpha(MissionPanel, 1, t);
    approach_group_alpha(MissionPanelStartButton, 1, t);
  }
}

void MenuMain::try_select_mission_point() {
  // Only the map the player sees: the store and inventory pages hide it, and a touch that an
  // interface element takes (the mission list, the bar, a button) is not meant for the map.
  if (!is_worldmap) return;
  const engine::Input* input = engine()->find_system<engine::Input>();
  if (!input || input->touch_count() < 1) return;
  const engine::Touch* first = input->touch(0);
  // Only the frame in which the first touch begins counts, so a finger held down or dragged across
  // a point does not select it.
  if (!first || first->phase != engine::TouchPhase::began) return;
  if (const auto* ui = engine()->find_system<engine::ui::UiSystem>(); ui && ui->is_over_ui(first->position)) return;
  engine::SceneObject* hit = pick_in_world(*engine(), first->position);
  // The point is recognised by the name of the very object that was hit; parents are not searched,
  // so the collider has to sit on the object bearing that name.
  if (hit && hit->name == kMissionPointName) select_point(*hit);
}

void MenuMain::select_point(engine::SceneObject& point) {
  whichMission* w = point.get_component<whichMission>();
  if (!w) {
    engine::log::warning("MenuMain: a mission point without its mission was touched");
    return;
  }
  missionPointTemp = &point;
  // Must be set before the loop below, which hides each point not marked as selected; otherwise
  // the touched point would vanish with the rest.
  w->is_selected = true;
  set_group_switches(MissionPanel, true);
  set_group_switches(MissionPanelStartButton, true);
  set_group_switches(mission_list_panel(), false);
  for (engine::SceneObject* p : all_missionPoints) {
    const whichMission* pw = p ? p->get_component<whichMission>() : nullptr;
    if (pw && !pw->is_selected) p->set_active(false);
  }
  // Blocks further selection and switches map_steps to the focus branch until
  // close_mission_prompt_button clears it.
  mission_start = true;
  select_mission = w->which_mission;
  // The title is taken from the point's own label at the moment of the touch; together with
  // select_mission it is what check_exits stores for the mission scene.
  select_missio_title = one_line(point_title(&point));
  assign_mission_details(w->which_mission, &point, w->icon_img);
}

void MenuMain::close_mission_prompt_button() {
  set_group_switches(MissionPanel, false);
  set_group_switches(MissionPanelStartButton, false);
  set_group_switches(mission_list_panel(), true);
  // The next map step fades the panels back. The camera is not returned to where it was: its
  // position stays as the focus left it until something else moves it.
  mission_start = false;
  for (engine::SceneObject* p : all_missionPoints) {
    whichMission* w = p ? p->get_component<whichMission>() : nullptr;
    if (!w) continue;
    w->is_selected = false;
    // Selecting a point hid the others whatever this flag says, but only points with it set come
    // back, each with its title assigned again; the rest keep their present state.
    if (w->random_chosen_start) {
      p->set_active(true);
      assign_title_missionpoints(w->which_mission, p);
    }
  }
}

std::string MenuMain::point_title(const engine::SceneObject* point) const {
  // Each missing link, be it the point, its mission or the label, leads to an empty string, so
  // callers need no null check.
  const whichMission* w = point ? point->get_component<whichMission>() : nullptr;
  const engine::ui::Text* label = w ? w->title_label() : nullptr;
  return label ? label->text : std::string();
}

void MenuMain::remap_refs(engine::RefRemap& r) {
  // The remapper can only change the references it is handed, so a new object or component
  // reference in the class needs its own line here, or it keeps pointing at its old target.
  r(sli);
  r(iit);
  r(storeobj);
  r(inventoryobh);
  r(inventbutton);
  r(storebutton);
  r(title);
  r(buyitempanel);
  r(buyitempanel_icon);
  r(buyitempanel_name);
  r(buyitempanel_quantity);
  r(buyitempanel_price);
  r(sellitempanel);
  r(sellitempanel_icon);
  r(sellitempanel_name);
  r(sellitempanel_quantity);
  r(sellitempanel_price);
  r(moneyui);
  r(moneyui2);
  r(insuffunds);
  r(purchasefunds);
  r(wepfulload);
  r(itemfulload);
  r(soldmessage);
  r(items_for_sale_random);
  r(weapons_for_sale_random);
  r(store_slots);
  r(CanvasMain);
  r(CanvasInventory);
  r(worldmapCanvasInventory);
  r(MissionPanel);
  r(MissionPanelStartButton);
  r(missionPointTemp);
  r(all_missionPoints);
  r(MissiontitleText);
  r(ObjectiveText);
  r(EXPRewardText);
  r(MoneyRewardText);
  r(MissionImage);
  r(RankingText);
  r(EXPText);
  r(expbarFront);
  r(RankIcon);
  r(PlayerStatsText);
  r(TopLeftObjectiveText);
  r(fadeIn);
  r(LoadingScreen);
  r(PopUp);
  r(fadeOut);
  r(DailyLogin);
  r(StoreMenu);
  r(cameraHandler);
  r(store_rounds_captions);
}

}  // namespace game

// The mission board: drawing it, keeping it in the preference store, showing its points on the
// map and in the mission list, and filling the mission panel for a selected point.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/hub/menu_main.h"
#include "game/hub/mission_board.h"
#include "game/hub/which_mission.h"
#include "game/profile/pref_keys.h"
#include "game/profile/save_load_inventory.h"

namespace game {

namespace {

// Without a profile component the board works as if the player were rank 1, so titles, objectives
// and rewards can still be looked up.
int profile_rank(const SaveLoadInventory* sli) { return sli ? sli->Rank : 1; }

}  // namespace

// Restores the stored board or draws and stores a new one; both paths end by rebuilding the
// mission list, so the text matches whatever `list` holds at that point.
void MenuMain::prepare_save_missions() {
  engine::Prefs& prefs = engine()->prefs();
  const bool stored = prefs.has_key(kDoOnceMission.name);
  const int flag = prefs.get_int(kDoOnceMission.name, kDoOnceMission.int_default);

  // A missing flag and a stored 0 both ask for a new board; a non-zero flag means one was stored
  // earlier.
  bool draw_new = !stored || flag == 0;
  if (!draw_new) {
    mission_generated_already = flag;
    std::string text;
    if (prefs.has_key(kMissionsStored.name)) {
      text = prefs.get_string(kMissionsStored.name);
    } else {
      // The default text is written back, so the key exists from now on and is parsed like a
      // stored board.
      text = std::string(kMissionsStored.string_default);
      prefs.set_string(kMissionsStored.name, text);
    }
    list = GetIntsFromString(text);
    // A board with no entry that names a point would leave the map empty until a mission is
    // won, and none could be started: draw a fresh one instead.
    bool usable = false;
    // One valid entry is enough. With 8 points, entries 0 to 7 count, while -1 or 8 names nothing.
    for (int entry : list) usable = usable || (entry >= 0 && entry < static_cast<int>(all_missionPoints.size()));
    // With no points in the scene a redraw could not help either, so the stored board is kept
    // instead of being overwritten.
    if (usable || all_missionPoints.empty()) {
      chosen_mission();
    } else {
      engine::log::warning("MenuMain: the stored mission board \"" + text + "\" names no mission point; drawing a new one");
      draw_new = true;
    }
  } else if (!stored) {
    prefs.set_int(kDoOnceMission.name, 0);
  }

  if (draw_new) {
    mission_generated_already = 0;
    randomize_missions();
    // The board's text goes in before its flag, so the flag is set to 1 only once there is a board
    // to restore.
    prefs.set_string(kMissionsStored.name, join_board(list));
    prefs.set_int(kDoOnceMission.name, 1);
  }

  // The mission list, in map order.
  std::vector<std::string> titles;
  titles.reserve(all_missionPoints.size());
  // Null points get an entry too, which keeps titles[i] in step with all_missionPoints[i] and with
  // the indices in `list`.
  for (engine::SceneObject* p : all_missionPoints) titles.push_back(point_title(p));
  if (TopLeftObjectiveText) TopLeftObjectiveText->text = mission_list_text(titles, list);
}

// Draws and shows the board but does not store it; prepare_save_missions writes it afterwards.
void MenuMain::randomize_missions() {
  list = draw_board(engine()->random());
  chosen_mission();
}

// Clears the selection on the points and switches on those the board names. Points off the board
// are not hidden here.
void MenuMain::chosen_mission() {
  for (std::size_t i = 0; i < all_missionPoints.size(); ++i) {
    engine::SceneObject* p = all_missionPoints[i];
    whichMission* w = p ? p->get_component<whichMission>() : nullptr;
    if (!w) continue;
    w->is_selected = false;
    for (int entry : list) {
      // Entries are compared with the index and never used as one, so an entry out of range
      // matches nothing, and a duplicate just repeats the same assignments.
      if (entry != static_cast<int>(i)) continue;
      w->random_chosen_start = true;
      p->set_active(true);
      assign_title_missionpoints(w->which_mission, p);
    }
  }
}

std::vector<int> MenuMain::GetIntsFromString(const std::string& stored) const { return parse_board(stored); }

void MenuMain::assign_title_missionpoints(int mission, engine::SceneObject* point) {
  const whichMission* w = point ? point->get_component<whichMission>() : nullptr;
  engine::ui::Text* label = w ? w->title_label() : nullptr;
  if (!label) return;
  // When there is no title for this mission and rank, the label keeps the text it had.
  if (std::optional<std::string> t = mission_title(mission, profile_rank(sli))) label->text = *t;
}

void MenuMain::assign_mission_details(int mission, engine::SceneObject* point, const engine::ui::TextureRef& picture) {
  const int rank = profile_rank(sli);
  if (MissionImage) MissionImage->texture = picture;
  if (MissiontitleText) MissiontitleText->text = "- " + point_title(point) + " -";
  if (ObjectiveText)
    if (std::optional<std::string> t = objective_text(mission, rank)) ObjectiveText->text = *t;
  // The amounts are kept in the fields even when the labels are missing. An EXP reward of 50 reads
  // "+50" on the second line of its label.
  EXP_Reward = exp_reward(mission, rank);
  Cash_Reward = cash_reward(mission, rank);
  if (EXPRewardText) EXPRewardText->text = " EXP \n +" + std::to_string(EXP_Reward);
  if (MoneyRewardText) MoneyRewardText->text = "+" + std::to_string(Cash_Reward);
}

}  // namespace game

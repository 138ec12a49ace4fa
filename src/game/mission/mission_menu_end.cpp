// The end of a mission: crediting and saving the profile, the end panel, and the way back to the
// hub.
#include "game/mission/mission_menu.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/ads/adverts_code.h"
#include "game/common/panels.h"
#include "game/hub/rank_ladder.h"
#include "game/profile/pref_keys.h"
#include "game/profile/save_load_inventory.h"
#include "kit/vitals.h"

namespace game {

using engine::ui::set_text;

namespace {

int saturated_sum(int a, int b) {
  const std::int64_t s = std::int64_t{a} + b;
  return static_cast<int>(std::clamp<std::int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The end

std::string missionMenu::get_rank(int rank) { return std::string(rank_title(rank)); }

void missionMenu::Game_Over(bool is_win) {
  set_active(MissionCompleteText, is_win);
  set_active(GameOverText, !is_win);
  if (is_win) engine()->prefs().set_int(kDoOnceMission.name, 0);

  // The panel catches touches from now on, but its controls answer only once it is shown
  // (game_over_flag): a tap in the second before it appears must not leave the mission.
  if (auto* g = group_of(GameOverMenu)) {
    g->interactable = false;
    g->blocks_raycasts = true;
  }
  set_group_switches(CanvasInventory, false);
  set_group_switches(MobileInputCanvas, false);
  set_text(MissiontitleText2, choose_mission_title);

  if (!playerStatsz) engine::log::error("missionMenu: no player vitals; the end panel shows an empty profile");
  int health = 0, hydration = 0, satiety = 0, rank = profile_rank(), exp = 0, money = 0;
  if (playerStatsz) {
    health = playerStatsz->health;
    hydration = playerStatsz->hydratation;
    satiety = playerStatsz->satiety;
    rank = playerStatsz->rank;
    exp = playerStatsz->expn;
    money = playerStatsz->money;
  }
  if (is_win) exp = saturated_sum(exp, EXP_Reward);
  set_text(GameOverStatsText, mission::end_stats_text(health, hydration, satiety, get_rank(rank), exp));
  set_text(EXPRewardText, " EXP\n+" + std::to_string(is_win ? EXP_Reward : 0));
  set_text(MoneyRewardText, "+" + std::to_string(is_win ? Cash_Reward : 0));

  if (is_win) {
    const RankProgress p = apply_rank_up(rank, exp);
    if (p.ranked_up) {
      exp = p.exp;
      rank = p.rank;
      set_active(ranksunburst, true);
      set_active(rankupico, true);
      set_active(rankuptext, true);
      is_spin = true;
    }
    money = saturated_sum(money, Cash_Reward);
  }
  if (playerStatsz) {
    playerStatsz->expn = exp;
    playerStatsz->rank = rank;
    playerStatsz->money = money;
  }

  if (sli) {
    sli->Rank = rank;
    sli->MoneyCash = money;
    sli->Current_EXP = exp;
    sli->SaveInventory();
    sli->SavePlayerStats();
  } else {
    engine::log::error("missionMenu: no save component; the mission's result is not saved");
  }

  set_text(RankingText, get_rank(rank));
  set_text(EXPText, exp_counter_text(exp, rank));
  if (RankIcon) {
    if (rank >= 0 && rank < static_cast<int>(rank_icons.size())) {
      RankIcon->texture = rank_icons[rank];
    } else if (rank >= 0 && !rank_icons.empty()) {
      // Past the last badge the highest is worn, as in the hub.
      RankIcon->texture = rank_icons.back();
    } else {
      engine::log::warning("missionMenu: no rank badge for rank " + std::to_string(rank));
    }
  }
  // The ladder's bar width is empty for a rank of 0 or less instead of dividing by zero.
  set_size(expbarFront, {exp_bar_width(exp, rank), mission::kEndExpBarHeight});

  if (auto* ads = object().get_component<advertsCode>())
    ads->game_over_showads();
}

engine::Sequence missionMenu::fadeout_menu() {
  co_await engine::wait_seconds(kStartCardHold);
  mission_start_fadeindone = true;
  set_group_switches(MissionStartMenu, false);
}

engine::Sequence missionMenu::activate_consuming() {
  co_await engine::wait_seconds(kDrainDelay);
  if (playerStatsz) playerStatsz->useConsumeSystem = true;
}

engine::Sequence missionMenu::game_over_flag() {
  co_await engine::wait_seconds(kEndPanelDelay);
  Game_Over_flag = true;
  set_group_switches(GameOverMenu, true);
}

}  // namespace game

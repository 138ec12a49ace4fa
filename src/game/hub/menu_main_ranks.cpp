// The hub's rank panel (title, badge, EXP counter and bar) and its stats page.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/util/log.h"
#include "game/hub/menu_main.h"
#include "game/hub/rank_ladder.h"
#include "game/profile/save_load_inventory.h"

namespace game {

std::string MenuMain::get_rank(int rank) const { return std::string(rank_title(rank)); }

void MenuMain::load_rankingData() {
  if (!sli) return;
  const int rank = sli->Rank;
  const int exp = sli->Current_EXP;
  if (EXPText) EXPText->text = exp_counter_text(exp, rank);
  if (expbarFront) expbarFront->set_size({exp_bar_width(exp, rank), kExpBarHeight});

  if (RankIcon && !rank_icons.empty()) {
    // A rank past the last badge (the ladder has no end in play) wears the highest one.
    std::size_t index = 0;
    if (rank >= static_cast<int>(rank_icons.size())) {
      index = rank_icons.size() - 1;
      engine::log::warning("MenuMain: rank " + std::to_string(rank) + " has no badge; showing the highest");
    } else if (rank < 0) {
      engine::log::warning("MenuMain: rank " + std::to_string(rank) + " has no badge; showing the first");
    } else {
      index = static_cast<std::size_t>(rank);
    }
    RankIcon->texture = rank_icons[index];
  }

  // A rank past the top keeps the top title; a negative one keeps the title the scene gives.
  if (RankingText && rank >= 0) RankingText->text = std::string(rank_title(rank));
}

void MenuMain::show_stats_page() {
  if (!sli || !PlayerStatsText) return;
  PlayerStatsText->text = stats_page_text(sli->Health, sli->Hydration, sli->Hunger, sli->Rank, sli->Current_EXP);
}

}  // namespace game

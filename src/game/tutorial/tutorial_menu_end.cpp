// The tutorial's readouts and its end: the status display refreshed every frame, the skip
// prompt, the finish request, the end panel with the player's vitals, rank and EXP, and the way
// back to the hub through the fade and the loading screen.
#include "engine/core/engine.h"
#include "engine/ui/raw_image.h"
#include "engine/util/log.h"
#include "game/hub/rank_ladder.h"
#include "game/mission/mission_rules.h"
#include "game/profile/pref_keys.h"
#include "game/scenes/fade_contract.h"
#include "game/scenes/loading_screen_bar_system.h"
#include "game/scenes/scene_ids.h"
#include "game/tutorial/tutorial_menu.h"
#include "game/tutorial/tutorial_parts.h"
#include "kit/inventory_window.h"
#include "kit/vitals.h"

namespace game {

using namespace tutorial_parts;

namespace {

// Single precision, as the mission's bars are.
float bar_length(int value) { return static_cast<float>(value) / 100.0f * tutorialMenu::kBarLength; }

}  // namespace

std::string tutorialMenu::get_rank(int rank) { return std::string(rank_title(rank)); }

void tutorialMenu::status_display() {
  if (!playerStatsz) return;
  const kit::PlayerVitals& v = *playerStatsz;
  set_text(HealthText, mission::health_readout(v.health));
  set_text(StaminaText, mission::stamina_readout(v.hydratation));
  set_text(HungerText, mission::hunger_readout(v.satiety));
  set_size(HealthBar, {bar_length(v.health), kBarHeight});
  set_size(StaminaBar, {bar_length(v.hydratation), kBarHeight});
  set_size(HungerBar, {bar_length(v.satiety), kBarHeight});
  set_text(playerStatstxt, mission::play_stats_text(v.health, v.hydratation, v.satiety, get_rank(v.rank), v.expn));
}

void tutorialMenu::end_handling() {
  if (end_tutorial) {
    Game_Over();
    start_sequence(end_wait());
    end_tutorial = false;
  }
  if (!Game_Over_flag) return;
  const float t = engine()->time().delta() * 3;
  set_group_alpha_toward(GameOverMenu, 1, t);
  set_group_alpha_toward(CanvasInventory, 0, t);
  set_group_alpha_toward(MobileInputCanvas, 0, t);
  if (go_to_menu && is_covered(fadeIn, OverlayAnimator::first_child)) {
    leave_through_loading_screen(LoadingScreen, *engine(), kHubScene);
    go_to_menu = false;
  }
}

engine::Sequence tutorialMenu::end_wait() {
  co_await engine::wait_seconds(kEndPanelDelay);
  Game_Over_flag = true;
}

// --- skip prompt ---

void tutorialMenu::open_skip_prompt() { set_active(SkipTutorialPrompt, true); }

void tutorialMenu::yes_skip() {
  finish_tutorial();
  set_active(SkipTutorialPrompt, false);
}

void tutorialMenu::no_skip() { set_active(SkipTutorialPrompt, false); }

// --- the end ---

void tutorialMenu::finish_tutorial() {
  if (end_tutorial) return;
  engine()->prefs().set_int(kTutorialFirst.name, 1);
  if (imanger) imanger->unfreeze();
  set_active(skipBtnTutorial, false);
  set_active(skipBtnGame, false);
  set_active(TutorialRepeatText, false);
  end_tutorial = true;
  // The steps stand still from here: a step still under way would otherwise freeze the game
  // again (a panel's hold) and the end panel's wait would never run out.
  finished_ = true;
  for (engine::SequenceId id : step_sequences_) stop_sequence(id);
  step_sequences_.clear();
}

void tutorialMenu::go_to_store_menu() {
  go_to_menu = true;
  show_overlay(fadeIn);
}

void tutorialMenu::Game_Over() {
  set_group_switches(GameOverMenu, true);
  set_group_switches(CanvasInventory, false);
  set_group_switches(MobileInputCanvas, false);

  int health = 0, hydration = 0, satiety = 0, rank = 1, exp = 0;
  if (playerStatsz) {
    health = playerStatsz->health;
    hydration = playerStatsz->hydratation;
    satiety = playerStatsz->satiety;
    rank = playerStatsz->rank;
    exp = playerStatsz->expn;
  }
  const std::string title = get_rank(rank);
  set_text(GameOverStatsText, mission::end_stats_text(health, hydration, satiety, title, exp));
  set_text(RankingText, title);
  set_text(EXPText, exp_counter_text(exp, rank));
  if (RankIcon && !rank_icons.empty()) {
    // Past either end of the ladder the nearest badge is worn, as the hub does.
    int index = rank;
    if (index < 0 || index >= static_cast<int>(rank_icons.size())) {
      engine::log::warning("tutorialMenu: no rank badge for rank " + std::to_string(rank) + "; the nearest is shown");
      index = index < 0 ? 0 : static_cast<int>(rank_icons.size()) - 1;
    }
    RankIcon->texture = rank_icons[static_cast<std::size_t>(index)];
  }
  // Rank 0 has no EXP goal: the bar stays empty instead of dividing by zero.
  set_size(expbarFront, {exp_bar_width(exp, rank), kExpBarHeight});
}

}  // namespace game

// The welcome package ($400 once) and the daily reward ($200 once per calendar day), each a
// pop-up decided once per visit, as soon as the profile is loaded and the hub is uncovered.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/util/log.h"
#include "game/common/panels.h"
#include "game/hub/login_rewards.h"
#include "game/hub/menu_main.h"
#include "game/profile/pref_keys.h"
#include "game/profile/save_load_inventory.h"
#include "game/scenes/fade.h"

namespace game {

bool MenuMain::fade_out_finished() const {
  engine::SceneObject* cover = fadeOut ? fadeOut->child(0) : nullptr;
  const fade* f = cover ? cover->get_component<fade>() : nullptr;
  if (!f) {
    // Without an overlay there is nothing to wait for: the hub is already uncovered.
    if (!warned_no_fade_out_) {
      engine::log::warning("MenuMain: fadeOut has no fade on its first child; the pop-ups do not wait for it");
      warned_no_fade_out_ = true;
    }
    return true;
  }
  return f->start_fade_end;
}

void MenuMain::show_popup(engine::SceneObject* popup, bool& flag, bool on) {
  flag = on;
  set_group_switches(popup, on);
}

void MenuMain::welcome_check() {
  if (!show_welcomepackage || !fade_out_finished()) return;
  engine::Prefs& prefs = engine()->prefs();
  if (!prefs.has_key(kWelcomeGift.name)) {
    prefs.set_int(kWelcomeGift.name, 0);
    show_popup(PopUp, PopUp_active, true);
  } else if (prefs.get_int(kWelcomeGift.name) != 0) {
    show_popup(PopUp, PopUp_active, false);
    show_dailylogin = true;
  } else {
    show_popup(PopUp, PopUp_active, true);
  }
  show_welcomepackage = false;
}

void MenuMain::daily_check() {
  if (!show_dailylogin || show_welcomepackage || !fade_out_finished()) return;
  const bool due = !engine()->prefs().has_key(kLastDateSpun.name) || ShowWPopup();
  show_popup(DailyLogin, DailyLogin_active, due);
  show_dailylogin = false;
}

bool MenuMain::ShowWPopup() const {
  const std::string stored = engine()->prefs().get_string(kLastDateSpun.name, kLastDateSpun.string_default);
  switch (check_reward_date(stored, engine()->clock().now())) {
    case DateCheck::due: return true;
    case DateCheck::not_due: return false;
    case DateCheck::unreadable:
      // Only the hub writes this key; a value it cannot read must not cost the player the reward.
      engine::log::warning("MenuMain: the last daily reward date \"" + stored + "\" is not yyyy-MM-dd; offering the reward");
      return true;
  }
  return true;
}

void MenuMain::confirm_welcome_package() {
  if (!PopUp_active || !sli) return;  // a second tap on a closing pop-up pays nothing
  money += kWelcomeGiftMoney;
  sli->MoneyCash = money;
  sli->SaveInventory();
  show_money();
  show_popup(PopUp, PopUp_active, false);
  engine()->prefs().set_int(kWelcomeGift.name, 1);
}

void MenuMain::confirm_daily_mission() {
  if (!DailyLogin_active || !sli) return;
  money += kDailyRewardMoney;
  sli->MoneyCash = money;
  sli->SaveInventory();
  show_money();
  show_popup(DailyLogin, DailyLogin_active, false);
  engine()->prefs().set_string(kLastDateSpun.name, reward_date_text(engine()->clock().now()));
}

}  // namespace game

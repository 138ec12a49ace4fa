// The player is told, on screen, when progress cannot be saved: in the hub and in a mission, once,
// with the reason, and play goes on. Played on the real scenes through their controls.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/road_world.h"
#include "engine/ui/text.h"
#include "game/profile/save_problem_notice.h"

namespace road {
namespace {

class SaveNotice : public RoadWorld {
 protected:
  engine::SceneObject* notice() { return engine_.find("SaveNotice"); }  // active ones only
  std::string notice_text() {
    engine::SceneObject* o = engine_.find("SaveNoticeText", true);
    const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : "";
  }
  int notices_shown() {
    int n = 0;
    for (auto* c : engine_.find_components<game::SaveProblemNotice>(true)) n += c->shown();
    return n;
  }
  void block(std::string_view save_file) { std::filesystem::create_directory(data_dir_ + std::string(save_file)); }
};

TEST_F(SaveNotice, TheHubSaysOnceWhyATradeCouldNotBeSavedAndPlayGoesOn) {
  std::ofstream(data_dir_ + "/Menu_playerData") << R"({"money":1000,"rank":3,"expn":0})";
  std::ofstream(data_dir_ + "/Menu_weaponData") << "{}";
  block("/Menu_inventoryData");
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  // The missing items file is written at once from the hub's state, and that save fails.
  play("wait-scene Menu\nwait 0.5\n", "hub");
  ASSERT_NE(notice(), nullptr) << "the failed save is shown";
  EXPECT_EQ(notice_text(),
            "PROGRESS CANNOT BE SAVED\nA folder named Menu_inventoryData is in the way. Play goes on; what was saved before is kept.");
  // The store goes on working; the next failing saves show nothing new.
  play("tap AcceptWelcome 10\ntap BuyItem0\ntap ConfirmBuy\nwait 0.5\n", "welcome and buy");
  EXPECT_EQ(notices_shown(), 1);
  // Eight seconds of reading from when it came up (one second has gone by above).
  play("wait 6.5\n", "read it");
  EXPECT_NE(notice(), nullptr) << "still up just before eight seconds";
  play("wait 1\n", "read on");
  EXPECT_EQ(notice(), nullptr) << "gone just after";
  // The money and the gift's key went into one commit: the journal that could not be finished holds both.
  std::ifstream journal(data_dir_ + "/save.journal");
  std::stringstream held;
  held << journal.rdbuf();
  EXPECT_NE(held.str().find("\"welcome_gift\": 1"), std::string::npos);
  EXPECT_NE(held.str().find("Menu_playerData"), std::string::npos);
}

TEST_F(SaveNotice, AMissionSaysSoWhenItsResultCannotBeSaved) {
  ASSERT_TRUE(engine_.open_scene(content::kMission));
  play("tap ConsentPersonalized 15\nwait-object ExitButton 20\n", "mission");
  EXPECT_EQ(notice(), nullptr);
  std::filesystem::remove(data_dir_ + "/Menu_playerData");
  block("/Menu_playerData");
  play("tap ExitButton 30\ntap YesExitButton 10\nwait 0.5\n", "leave");
  ASSERT_NE(notice(), nullptr);
  EXPECT_NE(notice_text().find("A folder named Menu_playerData is in the way"), std::string::npos) << notice_text();
}

}  // namespace
}  // namespace road

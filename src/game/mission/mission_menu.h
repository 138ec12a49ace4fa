#pragma once
// The mission scene's controller. At scene start it turns the mission number handed over by the
// hub into a mission: the player at the mission's point, the level's items and weapons scattered
// over random spawn points (weapons freshly coloured), the enemies of the mission's kinds
// created from their templates and placed more than 50 units away, and the rewards. Then, frame
// by frame, it shows the start card, switches the vitals' drain on 15 s after it, keeps the
// objective list and vitals readouts current, ends the mission (won when every counter is 0 or
// less, lost when health is gone or the player leaves), credits and saves, shows the end panel
// and returns to the hub.
//
// Set-up waits for the profile: the rank that sizes the mission and its rewards is the loaded
// profile's, and the weapon manager loads it in its first frame, after every scene start. So the
// rank-free steps run at start, and the rest at the end of the first frame, after the weapon
// manager's step. No enemy is placed and no end check runs before that.
//
// The frame's work runs after every component's step and the animators: a zombie that died in
// this frame's step has already lowered its counter and a blow landed at this frame's hit moment
// has already hurt, so the last kill and a fatal blow of the same frame are both seen, and the
// counters are checked first.
//
// The end panel catches touches from the end of the mission, but its controls answer only once
// it is shown (the end panel stage, a second later): a tap in between leaves nothing. It shows
// the played mission's picture (MissionImage takes the texture of MissionImage_chosen[mission]).
//
// Sound fallbacks for bad input: a stored mission number outside 0..15 plays mission 0 (logged);
// enemy placement gives up redrawing after kPlacementDraws draws and takes the farthest spawn
// point it saw (logged); a rank of 0 or less shows an empty EXP bar instead of dividing by 0.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/math.h"
#include "engine/ui/texture.h"
#include "game/mission/mission_rules.h"

namespace engine::ui {
class Text;
class RawImage;
class RectTransform;
}  // namespace engine::ui
namespace kit {
class PlayerVitals;
}

namespace game {

class SaveLoadInventory;
class LoadingScreenBarSystem;

class missionMenu : public engine::Cloneable<missionMenu> {
 public:
  static constexpr float kPlayerHeight = -1.217301f;     // [Units: m] where the player is put
  static constexpr float kPlayerHeightMission10 = 3;     // [Units: m] mission 10's point is raised
  static constexpr float kItemDropHeight = 5;            // [Units: m] items fall onto their point
  static constexpr float kEnemyMinDistance = 50;         // [Units: m] from the mission point
  static constexpr int kPlacementDraws = 1000;           // redraws before taking the farthest
  static constexpr double kStartCardHold = 2;            // [Units: s] game time
  static constexpr double kDrainDelay = 15;              // [Units: s] game time
  static constexpr double kEndPanelDelay = 1;            // [Units: s] game time
  static constexpr float kBarLength = 150;               // [Units: canvas units] at 100 points
  static constexpr float kBarHeight = 10;                // [Units: canvas units]
  static constexpr float kSunburstTurn = 60;             // [Units: degrees/s]

  // --- editor fields and state, in declaration order ---
  engine::SceneObject* Player = nullptr;
  std::vector<engine::SceneObject*> mission_points_mission;  // 16, by mission number
  int choose_mission = 0;
  std::string choose_mission_title;
  engine::SceneObject* AllWeaponSpawnPoints = nullptr;
  engine::SceneObject* Items = nullptr;
  std::vector<engine::SceneObject*> grab_all_AllWeaponSpawnPoints;
  std::vector<engine::SceneObject*> grab_all_Items;
  SaveLoadInventory* sli = nullptr;
  engine::ui::Text* MissiontitleText = nullptr;
  engine::ui::Text* ObjectiveText = nullptr;
  int EXP_Reward = 0;
  int Cash_Reward = 0;
  int num_zombiewalker = 0;
  int num_zombiecrawler = 0;
  int num_armsdealer = 0;
  int num_zombiedog = 0;
  int num_zombiesoldier = 0;
  int num_zombierunner = 0;
  std::vector<engine::SceneObject*> all_enemies;  // 6 templates, in kind order
  engine::SceneObject* AllEnemySpawnPoints = nullptr;
  std::vector<engine::SceneObject*> grab_all_AllEnemySpawnPoints;
  std::vector<engine::Weak<engine::SceneObject>> created_enemies;  // in creation order
  bool start_game = false;
  bool Game_Over_flag = false;
  engine::ui::Text* HealthText = nullptr;
  engine::ui::Text* StaminaText = nullptr;
  engine::ui::Text* HungerText = nullptr;
  engine::ui::RectTransform* HealthBar = nullptr;
  engine::ui::RectTransform* StaminaBar = nullptr;
  engine::ui::RectTransform* HungerBar = nullptr;
  kit::PlayerVitals* playerStatsz = nullptr;
  engine::ui::Text* playerStatstxt = nullptr;
  engine::SceneObject* GameOverMenu = nullptr;
  engine::SceneObject* CanvasInventory = nullptr;
  engine::SceneObject* MobileInputCanvas = nullptr;
  engine::SceneObject* MissionCompleteText = nullptr;
  engine::SceneObject* GameOverText = nullptr;
  engine::ui::Text* MissiontitleText2 = nullptr;
  engine::ui::Text* GameOverStatsText = nullptr;
  std::vector<engine::ui::RawImage*> MissionImage_chosen;
  engine::ui::RawImage* MissionImage = nullptr;
  engine::ui::Text* ObjectiveText2 = nullptr;
  engine::ui::Text* EXPRewardText = nullptr;
  engine::ui::Text* MoneyRewardText = nullptr;
  engine::ui::Text* RankingText = nullptr;
  engine::ui::Text* EXPText = nullptr;
  engine::ui::RawImage* RankIcon = nullptr;
  std::vector<engine::ui::TextureRef> rank_icons;  // by rank number
  engine::ui::RectTransform* expbarFront = nullptr;
  engine::SceneObject* ranksunburst = nullptr;
  engine::SceneObject* rankupico = nullptr;
  engine::SceneObject* rankuptext = nullptr;
  bool is_spin = false;
  engine::Vec3 rotationEuler{0, 0, 0};  // [Units: degrees]
  engine::SceneObject* fadeIn = nullptr;
  bool go_to_menu = false;
  LoadingScreenBarSystem* LoadingScreen = nullptr;
  engine::SceneObject* MissionStartMenu = nullptr;
  engine::SceneObject* fadeOut = nullptr;
  bool mission_start = false;
  bool mission_start_fadein = false;
  bool mission_start_fadeindone = false;
  bool set_gameover_mission_text = false;
  engine::SceneObject* ExitMissionWindowMenu = nullptr;
  bool show_ExitMissionWindowMenu = false;

  // --- controls ---
  void open_exitMenu();
  void yes_exitMenu();
  void no_exitMenu();
  void go_to_store_menu();

  // --- the mission's end and the ladder ---
  void Game_Over(bool is_win);
  static std::string get_rank(int rank);

  engine::Sequence fadeout_menu();
  engine::Sequence activate_consuming();
  engine::Sequence game_over_flag();

  // The counter of a kind (by its index in the kind table).
  int& counter(mission::Kind kind);
  mission::Counters counters() const;
  // Whether the rank-dependent half of set-up has run (enemies placed, play running).
  bool set_up_done() const { return set_up_done_; }

  void start() override;
  void late_step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void set_up_before_profile();
  void set_up_with_profile();
  void scatter_items();
  void create_enemies();
  void place_enemies();
  int profile_rank();
  void frame_play();
  void frame_end_panel();
  void close_inventory_window();
  void end_mission(bool is_win);

  bool set_up_done_ = false;
};

}  // namespace game

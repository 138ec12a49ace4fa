#pragma once
// The tutorial scene's controller. It teaches the on-screen controls in a fixed sequence of
// eight instruction panels, each followed by a short exercise in the training yard: walking,
// looking, switching and reloading, aiming and shooting, picking up, the stances, the inventory,
// and the end. It shows and hides the controls, freezes the game while a panel is up (through the
// inventory window's freeze), watches for each exercise to be done and then shows the next panel.
// It also keeps the vitals readouts, offers the skip prompt, fills the end panel with the player's
// vitals, rank and EXP, and leads back to the hub through the fade and the loading screen.
//
// The held weapons are plain objects it shows and hides: exactly the active one of Player_Knife,
// Player_Glock and Player_AR15 is the weapon in the hands. The tutorial keeps no loadout and no
// inventory, and never writes a save file; it stores only "tutorial_first" when it is finished or
// skipped.
//
// Step phases, 0 to 20 (`tutorial_step_phase`):
//   0 start panel                 11 panel 4 (picking up)
//   1 panel 0 (moving)            12 find the rifle and use it
//   2 walk to the first marker    13 the rifle is being taken
//   3 panel 1 (looking)           14 one frame, then panel 5
//   4 look at the second marker   15 panel 5 (stances)
//   5 panel 2 (weapons)           16 crouch, jump, lean left and right
//   6 switch weapons and reload   17 stances reset, then panel 6 (inventory)
//   7 panel 3 (aim and shoot)     18 open the inventory and use the item
//   8 aim and shoot the target    19 the item is being used
//   9 the pistol is lowered       20 panel 7 (the end)
//   10 one frame, then panel 4
// At most one phase transition happens in a frame. Once the tutorial is finished (or skipped) the
// steps stand still: no later step freezes the game under the end panel.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/timed_sequence.h"
#include "engine/ui/texture.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Button;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace kit {
class FirstPersonController;
class InventoryWindow;
class Joystick;
class LeanController;
class PlayerVitals;
class TouchLook;
class Weapon;
}  // namespace kit

namespace game {

class LoadingScreenBarSystem;

class tutorialMenu : public engine::Cloneable<tutorialMenu> {
 public:
  static constexpr int kShotsToHit = 5;             // aimed hits on the target
  static constexpr float kUseReach = 2;             // [Units: m] the look ray that finds the rifle
  static constexpr double kReloadWait = 2;          // [Units: s] game time
  static constexpr double kStartPanelHold = 2;      // [Units: s] game time
  static constexpr double kEndPanelDelay = 1;       // [Units: s] game time
  static constexpr int kHydrationSpent = 50;        // what the stances "cost"
  static constexpr int kHydrationHealed = 100;      // what the item gives back
  static constexpr float kBarLength = 150;          // [Units: canvas units] at 100 points
  static constexpr float kBarHeight = 10;           // [Units: canvas units]
  static constexpr int kExpGoalPerRank = 230;
  static constexpr float kExpBarLength = 96;        // [Units: canvas units]
  static constexpr float kExpBarHeight = 15.38f;    // [Units: canvas units]
  static constexpr const char* kInventoryObjective =
      "Open the inventory using the inventory button. Hold down on the item and press \"use\" to use the "
      "item to heal your stamina.";

  // --- scene references (set by the scene; temp_ar15 and get_item are found at run time) ---
  // The player: its first child is the camera holder (the look ray's origin and direction), whose
  // first child carries the lean controller; the player itself carries the first-person
  // controller.
  engine::SceneObject* Player = nullptr;
  kit::PlayerVitals* playerStatsz = nullptr;
  kit::InventoryWindow* imanger = nullptr;
  engine::Animator* weaponHolderAnimator = nullptr;  // plays "Unhide" at every swap in the hands
  engine::SceneObject* Player_Knife = nullptr;
  // Carries a kit weapon and an animator with the bool "Aim" and the state "Reload".
  engine::SceneObject* Player_Glock = nullptr;
  engine::SceneObject* Player_AR15 = nullptr;
  engine::SceneObject* AR15sPack = nullptr;  // the rifle lying in the yard
  engine::SceneObject* temp_ar15 = nullptr;  // the rifle object the short look ray last hit
  engine::SceneObject* targetpointTutorial1 = nullptr;  // walk-to marker (its trigger: "tutorial1")
  engine::SceneObject* targetpointTutorial2 = nullptr;  // look-at and shoot-at target ("tutorial2")
  // Panels 0 to 7; in panels 0 to 6 the third child holds the title text and the fourth the
  // objective text.
  std::vector<engine::SceneObject*> TutorialStep;
  engine::ui::Text* MissiontitleText = nullptr;
  engine::ui::Text* ObjectiveText = nullptr;
  engine::SceneObject* TutorialRepeatText = nullptr;
  engine::SceneObject* skipBtnTutorial = nullptr;  // the skip control on a panel
  engine::SceneObject* skipBtnGame = nullptr;      // the skip control during practice
  engine::SceneObject* Joystick = nullptr;
  engine::SceneObject* TouchLook = nullptr;
  engine::ui::Button* Knife = nullptr;
  engine::ui::Button* ChangeWeapon = nullptr;
  engine::ui::Button* Reload = nullptr;
  engine::ui::Button* Aim = nullptr;
  engine::SceneObject* Fire = nullptr;  // its event trigger on or off is firing on or off
  engine::SceneObject* UseButton = nullptr;
  engine::SceneObject* useitemtext = nullptr;
  engine::ui::Button* Crouch = nullptr;
  engine::ui::Button* Jump = nullptr;
  engine::ui::Button* leanLeft = nullptr;
  engine::ui::Button* leanRight = nullptr;
  engine::ui::Button* InventoryButton = nullptr;
  engine::SceneObject* CanvasInventory = nullptr;   // with a canvas group
  engine::SceneObject* InteractionPanel = nullptr;  // use and drop beside the pressed item
  engine::SceneObject* get_item = nullptr;          // the item box last pressed
  engine::SceneObject* MissionStartMenu = nullptr;  // the start panel, with a canvas group
  engine::SceneObject* fadeOut = nullptr;           // its first child carries the fade-out `fade`

  // --- status readouts and the end ---
  engine::ui::Text* HealthText = nullptr;
  engine::ui::Text* StaminaText = nullptr;  // shows hydration
  engine::ui::Text* HungerText = nullptr;
  engine::ui::RectTransform* HealthBar = nullptr;
  engine::ui::RectTransform* StaminaBar = nullptr;
  engine::ui::RectTransform* HungerBar = nullptr;
  engine::ui::Text* playerStatstxt = nullptr;
  engine::SceneObject* GameOverMenu = nullptr;       // the end panel, with a canvas group
  engine::SceneObject* MobileInputCanvas = nullptr;  // the on-screen controls, with a canvas group
  engine::ui::Text* GameOverStatsText = nullptr;
  engine::ui::Text* RankingText = nullptr;
  engine::ui::Text* EXPText = nullptr;
  engine::ui::RawImage* RankIcon = nullptr;
  std::vector<engine::ui::TextureRef> rank_icons;  // one per rank, by rank number
  engine::ui::RectTransform* expbarFront = nullptr;
  engine::SceneObject* fadeIn = nullptr;  // inactive until the player leaves; animator on child 0
  LoadingScreenBarSystem* LoadingScreen = nullptr;
  engine::SceneObject* SkipTutorialPrompt = nullptr;

  // --- state ---
  int tutorial_step_phase = 0;
  bool mission_start = false;            // the opening fade has ended
  bool mission_start_fadein = false;     // the start panel is fading in
  bool mission_start_fadeindone = false; // the start panel was shown and is fading out
  bool knife_changed = false;
  bool gun_changed = false;
  bool reloaded_is = false;
  bool anim_end = false;
  int shots_fired = 0;                   // hits on the target while aiming
  bool crouch_touched = false;
  bool jump_touched = false;
  bool leanleft_touched = false;
  bool leanright_touched = false;
  bool item_used = false;
  bool item_used_flag = false;           // set 1 s after the item was used
  bool end_tutorial = false;             // a finish request the frame has not handled yet
  bool Game_Over_flag = false;           // the end panel is shown
  bool go_to_menu = false;               // the player asked to leave

  // --- controls: steps ---
  void confirm_tutorial(int which_tutorial);
  void change_to_knife();
  void change_to_gune();
  void reload_gun();
  void Aim_weapon();
  void Fire_weapon();
  void use_item();
  void crouch_player();
  void jump_player();
  void leanLeft_player();
  void leanRight_player();
  void open_Inventory();
  void close_Inventory();
  void show_interact_ui(engine::SceneObject* ui_box);
  void use_button();
  void drop_button();

  // --- controls: skip and end ---
  void open_skip_prompt();
  void yes_skip();
  void no_skip();
  void finish_tutorial();
  void go_to_store_menu();

  void Game_Over();
  static std::string get_rank(int rank);
  // A finish (or skip) was asked for: the steps stand still from then on.
  bool finished() const { return finished_; }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  // --- the kit behind the scene references, found at start ---
  bool pistol_aiming() const;
  // The look ray from the camera holder along its forward direction; the hit's tag, or "" for
  // no hit (`hit` gets the object).
  bool look_ray(float length, engine::SceneObject** hit) const;

  // --- recurring blocks ---
  void panel_hold();
  void panel_release();
  void stop_joystick();
  void stop_look();
  void enable_look();
  void enable_joystick();
  void lock_weapon_buttons();
  void lock_fire_and_aim();
  void set_weapon_buttons_interactable(bool on);
  void set_stance_buttons(bool shown, bool interactable);
  void show_panel(int n);
  void confirm_tail(int n);
  void swap_in_hands(engine::SceneObject* hide, engine::SceneObject* show);

  // --- the per-frame order ---
  bool start_condition() const;
  void check_phases_0_2_4();
  void check_phase_6();
  void check_phase_8();
  void check_phases_12_10();
  void check_phases_16_14();
  void check_phase_19();
  void start_panel_fade(float udt);
  bool may_transition() const { return !moved_this_frame_ && !finished_; }
  void moved_to(int phase);

  // --- status and end ---
  void status_display();
  void end_handling();

  // --- timed sequences ---
  engine::Sequence reload_wait();
  engine::Sequence shooting_done();
  engine::Sequence rifle_taken();
  engine::Sequence stances_done();
  engine::Sequence item_used_wait();
  engine::Sequence start_panel_wait();
  engine::Sequence end_wait();
  void run_step_sequence(engine::Sequence seq);

  kit::Weapon* pistol_ = nullptr;
  kit::FirstPersonController* controller_ = nullptr;
  kit::LeanController* lean_ = nullptr;
  kit::Joystick* joystick_ = nullptr;
  kit::TouchLook* look_ = nullptr;
  engine::Animator* pistol_animator_ = nullptr;
  bool moved_this_frame_ = false;
  bool finished_ = false;  // a finish request was made: the steps stand still
  std::vector<engine::SequenceId> step_sequences_;
};

}  // namespace game

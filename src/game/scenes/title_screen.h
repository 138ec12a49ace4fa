#pragma once
// The title screen (build index 1): a start button, an options window with four resolutions and
// a sound switch, and on the first start a prompt that offers the tutorial. Its states:
//
//   Idle → start → Covering (fadeIn) → "endfadein" → Leaving to the hub ("tutorial_first" is 1)
//                                                  → Prompt → yes/no → Covering (fadeInTutorial)
//                                                    → "endfadein" → Leaving (tutorial or hub)
#include <vector>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class LoadingScreenBarSystem;
class SetResolution;

class TitleScreen : public engine::Cloneable<TitleScreen> {
 public:
  static constexpr float kPanelRate = 3;  // [Units: 1/s] panels' alpha approach per second

  // --- editor fields, and the state the screen keeps, in this order ---
  engine::SceneObject* fadeIn = nullptr;        // cover before leaving; animator on its first child
  bool go_to_menu = false;                     // start was pressed and the cover is playing
  SetResolution* sresolution = nullptr;        // the display settings
  int get_mute = 1;                            // shown sound state: 1 on, 0 off
  std::vector<engine::ui::Text*> qualityText;  // one mark per resolution option, by option
  engine::ui::Text* muteText = nullptr;        // the sound-off mark
  int get_resolution = 0;                      // shown resolution option
  bool options_menu_open = false;
  engine::ui::CanvasGroup* OptionsMenu = nullptr;  // the options window
  LoadingScreenBarSystem* LoadingScreen = nullptr;
  engine::ui::CanvasGroup* TutorialWindowMenu = nullptr;  // the prompt with yes and no
  bool show_TutorialWindowMenu = false;
  engine::SceneObject* fadeInTutorial = nullptr;  // cover after the answer; animator on its first child
  bool go_to_tutorialyesno = false;            // the prompt was answered and the cover is playing
  bool is_yes = false;                         // the answer was yes

  // --- bound to the controls ---
  void go_to_game();          // start button
  void open_options_menu();
  void close_options_menu();
  void set_resolu(int option);  // one button per resolution option
  void set_mute();            // sound switch
  void go_to_tutorial_yes();
  void go_to_tutorial_no();

  void check_if_tutorial_firsttime();

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void mark_resolution(int option);
  void answer_prompt(bool yes);
};

}  // namespace game

#pragma once
// The tutorial's interface, laid out at the 1280 × 720 reference and anchored to the screen's
// edges so it holds from 800 × 480 to 2400 × 1080. Canvases from the bottom up:
//
//   TutorialHUD 5        vitals, step title and objective, the hint, the crosshair, SKIP
//   MobileInputCanvas 6  the look field (right side), the stick (lower left) and the controls,
//                        named as in the mission: FireButton, AimButton, ReloadButton,
//                        WeaponButton (the pistol), KnifeButton, UseButton (with UseItemText),
//                        JumpButton, CrouchButton, LeanLeftButton, LeanRightButton, InventoryButton
//   CanvasInventory 20   the inventory window: one item box (ItemBox), the interaction panel
//                        (UseItem, DropItem), CloseInventory and the player's stats
//   TutorialPanels 25    the eight instruction panels TutorialStep0..7 (confirm buttons
//                        ConfirmStep0..6, FinishTutorialButton) and SKIP TUTORIAL on a panel
//   MissionStartMenu 30  the start panel
//   SkipTutorialPrompt 35  SkipYes / SkipNo
//   GameOverMenu 40      the end panel with ContinueButton
// Every control starts hidden; the controller shows each as its step comes.
namespace engine {
class Scene;
}
namespace game {
class tutorialMenu;
}

namespace content::tutorial_ui {

// Builds the interface and fills the controller's interface fields and control bindings.
void build(engine::Scene& scene, game::tutorialMenu& tm);

}  // namespace content::tutorial_ui

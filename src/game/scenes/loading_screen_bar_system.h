#pragma once
// The loading screen every scene change after the intro goes through. A controller first plays
// its own fade-in overlay and, once that reports "endfadein", calls loadingScreen(n). Then:
//
//   Hidden (object inactive) → loadingScreen → Waiting (until get_fadeout has finished)
//   → Loading (the bar follows the load's progress) → progress 0.9 → Loaded (1 s)
//   → fadeIn active → Covering → "endfadein" → Activating (the new scene replaces this one)
//
// The engine holds a load whose activation is held back at 0.9, so 0.9 means "loaded, waiting".
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AsyncLoad;
class Engine;
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class fade;

class LoadingScreenBarSystem : public engine::Cloneable<LoadingScreenBarSystem> {
 public:
  static constexpr float kLoadedProgress = 0.9f;  // where a held-back load waits
  static constexpr double kLoadedWait = 1;        // [Units: s] game time shown full before covering
  static constexpr float kDebugFillPerFrame = 0.001f;  // Space held: the bar creeps on by itself

  // --- editor fields, and the state the screen keeps, in this order ---
  engine::SceneObject* bar = nullptr;             // its horizontal scale [0..1] is the shown progress
  engine::ui::Text* loadingText = nullptr;       // the percentage; may be absent
  bool backGroundImageAndLoop = false;           // step through the background images
  float LoopTime = 2;                            // [Units: s] [Limit: >= 0] between two images
  std::vector<engine::SceneObject*> backgroundImages;  // shown one at a time
  float vignetteEfectVolue = 0.6f;               // [Limit: 0..1] alpha of the vignette
  std::shared_ptr<engine::AsyncLoad> async;      // the running load
  engine::ui::Image* vignetteEfect = nullptr;    // found at start: the child "VignetteEfect"
  fade* get_fadeout = nullptr;                   // the load starts once this has finished
  bool start_loading_Screen = false;             // a load was asked for and has not begun
  int sceennumber = 0;                           // build index to load
  bool done_loading = false;                     // loaded, waiting to be let in
  engine::SceneObject* fadeIn = nullptr;          // covers the screen; its animator is on itself
  engine::ui::Text* hintText = nullptr;          // one hint per load

  // Shows the loading screen and asks for scene `sceneNo`; the load itself starts later.
  void loadingScreen(int sceneNo);

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

  engine::Sequence Loading(int sceneNo);
  engine::Sequence wait_a_bit();
  engine::Sequence transitionImage();

 private:
  void set_bar_fill(float x);
  void refresh_percentage();
  bool warned_no_fadeout_ = false;
  bool cover_requested_ = false;  // wait_a_bit has run (stands in for a missing fadeIn)
  bool wait_started_ = false;     // this load's wait_a_bit is under way
};

// Leaves for `build_index` through `screen`; without a loading screen (a scene set up wrongly)
// the scene is loaded directly, with a log line, rather than not at all.
void leave_through_loading_screen(LoadingScreenBarSystem* screen, engine::Engine& engine, int build_index);

}  // namespace game

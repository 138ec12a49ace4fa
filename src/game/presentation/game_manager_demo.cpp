/*
 * Polls two keys each step, one reloading the current scene by its build index and the other
 * flipping showHelp, then brings the help object in line with that flag.
 */
#include "game/presentation/game_manager_demo.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace game {

void GameManagerDemo::step() {
  engine::Engine* e = engine();
  if (!e) return;
  auto& input = e->system<engine::Input>();
  if (input.key_down(engine::Key::t)) {
    if (engine::Scene* s = e->current_scene()) e->load_scene(s->build_index());
  }
  if (input.key_down(engine::Key::f1)) showHelp = !showHelp;
  // Comparing first means set_active is called only on a mismatch.
  if (help && help->object().active_self() != showHelp) help->object().set_active(showHelp);
}

void GameManagerDemo::remap_refs(engine::RefRemap& r) { r(help); }

}  // namespace game

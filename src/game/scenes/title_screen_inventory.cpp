/*
 * Keeps one inventory canvas in line with a show flag shared across the engine. The key and the
 * on-screen button only flip the flag; step() then calls open() or close() every frame, and isOpen
 * makes each act only on a change. Because the flag outlives the scene, one left true opens the
 * canvas again at the first step() after start() has closed it.
 */
#include "game/scenes/title_screen_inventory.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/util/log.h"
#include "game/presentation/input_manager.h"
#include "kit/key_input.h"
#include "kit/shared_state.h"

namespace game {

namespace {
// The app-wide show flag: one per engine, so it lives for the whole run and tests stay apart.
class TitleInventoryFlag : public engine::System {
 public:
  explicit TitleInventoryFlag(engine::Engine&) {}
  bool show = false;
};
}  // namespace

bool& titleScreenInventory::showInventory() const { return engine()->system<TitleInventoryFlag>().show; }

void titleScreenInventory::start() {
  canvas = object().get_component<engine::ui::Canvas>();
  input = engine()->find_component<InputManager>(true);
  if (!canvas) engine::log::warning("titleScreenInventory on \"" + object().name + "\": no canvas on its object");
  if (!input) engine::log::warning("titleScreenInventory: the scene has no InputManager; only the on-screen button works");
  close();
}

void titleScreenInventory::step() {
  engine::Engine& e = *engine();
  const kit::SharedState& shared = kit::shared(e);
  // The key does nothing for a dead player or under mobile input; MobileToggle() has neither
  // check.
  if (input && kit::bound_key_down(e, input->Inventory) && !shared.is_player_dead && !shared.useMobileInput)
    showInventory() = !showInventory();
  if (showInventory())
    open();
  else
    close();
}

void titleScreenInventory::MobileToggle() { showInventory() = !showInventory(); }

void titleScreenInventory::open() {
  if (isOpen) return;
  if (canvas) canvas->set_enabled(true);
  // Iterates over a copy, so a callback may add or remove entries in OnOpen without breaking the
  // loop.
  for (auto& f : std::vector<std::function<void()>>(OnOpen)) f();
  engine()->time().set_scale(0);
  isOpen = true;
}

void titleScreenInventory::close() {
  if (!isOpen) return;
  if (canvas) canvas->set_enabled(false);
  for (auto& f : std::vector<std::function<void()>>(OnClose)) f();
  engine()->time().set_scale(1);
  isOpen = false;
}

void titleScreenInventory::remap_refs(engine::RefRemap& r) {
  r(canvas);
  r(input);
}

}  // namespace game

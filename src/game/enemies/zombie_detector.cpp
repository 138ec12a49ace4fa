/*
 * Pairs markers with enemies by index. The first step that finds start_game set copies the marker
 * template once per entry of created_enemies, and from that step on marker i is moved to the x of
 * enemy i. The pairing holds only while created_enemies keeps its order.
 */
#include "game/enemies/zombie_detector.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/mission_menu.h"

namespace game {

namespace {

// A marker's place on the strip: interface elements are placed by their rectangle, others by
// their transform.
engine::Vec2 marker_place(engine::SceneObject& m) {
  if (auto* rt = m.get_component<engine::ui::RectTransform>()) return rt->anchored_position;
  const engine::Vec3 p = m.transform().local_position();
  return {p.x, p.y};
}
void set_marker_place(engine::SceneObject& m, engine::Vec2 p) {
  if (auto* rt = m.get_component<engine::ui::RectTransform>())
    rt->anchored_position = p;
  else
    m.transform().set_local_position({p.x, p.y, 0});
}

}  // namespace

void ZombieDetector::step() {
  if (!missionmenuz) return;
  const auto& enemies = missionmenuz->created_enemies;
  if (missionmenuz->start_game && !finished_generated_Arrows) {
    if (zombiedetectorArrow) {
      const engine::Vec2 start = marker_place(*zombiedetectorArrow);
      for (std::size_t i = 0; i < enemies.size(); ++i) {
        engine::SceneObject& m = engine()->instantiate(*zombiedetectorArrow, zombiedetectorBar);
        m.set_active(true);
        set_marker_place(m, start);
        zombiedetectorArrowAll.push_back(&m);
      }
    }
    // Set even when there is no template, so the copying is tried once; enemies added to the list
    // afterwards get no marker, and the smaller count below leaves them out.
    finished_generated_Arrows = true;
  }
  if (!finished_generated_Arrows) return;
  const std::size_t n = std::min(enemies.size(), zombiedetectorArrowAll.size());
  for (std::size_t i = 0; i < n; ++i) {
    engine::SceneObject* e = enemies[i].get();
    engine::SceneObject* m = zombiedetectorArrowAll[i];
    if (!e || !m) continue;
    // The enemy's world x goes in unscaled, 12.5 m becoming 12.5 on the strip, while y stays as
    // the marker has it.
    set_marker_place(*m, {e->transform().position().x, marker_place(*m).y});
  }
}

void ZombieDetector::remap_refs(engine::RefRemap& r) {
  r(zombiedetectorBar);
  r(zombiedetectorArrow);
  r(zombiedetectorArrowAll);
  r(missionmenuz);
}

}  // namespace game

#pragma once
// Which parts of a weapon model take the weapon's colour. Both tables go by the object's name
// and presuppose the models' child layout (content/catalogue builds the models to match).
//
// A pickup lying in the world or offered in the store (child k = the k-th child of the pickup):
//   "AR15 item pickup"  children 1, 3, 4, 5, 6 and 7
//   "SCAR pickup"       child 1
//   "Bat"               the object itself
//   "Glock pickup"      children 0, 1 and 2
//   "M82A1 pickup"      child 1
//
// A weapon in the first-person view (part k = child k of its part group, the object reached from
// the weapon through its children 0, 1, 0 and 0 in turn):
//   "SCAR"   part 1
//   "M82A1"  parts 0, 1, 2, 3 and 4
//   "AR15"   part 1, and child 0 of part 7
//   "Glock"  parts 0, 1 and 2
//   "Bat"    child 2 of the weapon object itself
//
// Any other name paints nothing.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

std::vector<engine::SceneObject*> pickup_paint_parts(engine::SceneObject& pickup);
std::vector<engine::SceneObject*> weapon_paint_parts(engine::SceneObject& weapon);

// Sets "_Color" of each part's own renderer material (never a shared one).
void paint_parts(const std::vector<engine::SceneObject*>& parts, engine::Color color);

}  // namespace game

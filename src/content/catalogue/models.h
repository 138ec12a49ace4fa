#pragma once
// The models of items, weapon pickups and held weapons, built from simple solids.
//
// The child layout of weapon models is part of the painting rules (game/loadout/weapon_paint.h):
// a pickup's painted parts are its children by index, a held weapon's are the children of its
// part group (the weapon's child 0, then 1, 0 and 0). The builders here lay the children out in
// exactly that order.
#include <string_view>

namespace engine {
class SceneObject;
}

namespace content {

// Adds the item's model below `item` (children; the item object itself gets no solid).
void build_item_model(engine::SceneObject& item, std::string_view title);
// Adds the model of the pickup named `pickup.name` below it ("Bat" is a solid itself).
void build_pickup_model(engine::SceneObject& pickup);
// Adds the first-person model of the held weapon named `weapon.name` below it.
void build_held_model(engine::SceneObject& weapon);
// A box collider on `obj` around its model (its own solid and its children's), for the use ray.
void add_grab_box(engine::SceneObject& obj);

}  // namespace content

/*
 * Finds the colourable parts of a weapon model by object name and child position, then sets their
 * colour. The two part functions choose child indices by name, follow() walks them, and the
 * resulting list goes to paint_parts. A renamed object yields no parts, and a reordered model gets
 * the wrong ones painted or a logged warning.
 */
#include "game/loadout/weapon_paint.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/util/log.h"

namespace game {

namespace {

// Follows child indices from `from`; null (logged) when the model lacks one.
engine::SceneObject* follow(engine::SceneObject& from, std::initializer_list<std::size_t> path) {
  // An empty path returns the starting object itself.
  engine::SceneObject* at = &from;
  for (std::size_t index : path) {
    engine::SceneObject* next = at->child(index);
    if (!next) {
      engine::log::warning("The model of " + from.name + " has no part " + std::to_string(index) + " under " +
                           at->name + "; it stays unpainted");
      return nullptr;
    }
    at = next;
  }
  return at;
}

// Drops the nulls follow() returns for missing parts, so paint_parts can use each entry unchecked.
void add(std::vector<engine::SceneObject*>& out, engine::SceneObject* part) {
  if (part) out.push_back(part);
}

void add_children(std::vector<engine::SceneObject*>& out, engine::SceneObject& parent,
                  std::initializer_list<std::size_t> indices) {
  // Each index is followed on its own from the parent, so one missing child does not stop the
  // others.
  for (std::size_t i : indices) add(out, follow(parent, {i}));
}

}  // namespace

std::vector<engine::SceneObject*> pickup_paint_parts(engine::SceneObject& pickup) {
  std::vector<engine::SceneObject*> out;
  const std::string_view name = pickup.name;
  if (name == "AR15 item pickup") add_children(out, pickup, {1, 3, 4, 5, 6, 7});
  else if (name == "SCAR pickup") add_children(out, pickup, {1});
  else if (name == "Bat") out.push_back(&pickup);
  else if (name == "Glock pickup") add_children(out, pickup, {0, 1, 2});
  else if (name == "M82A1 pickup") add_children(out, pickup, {1});
  return out;
}

std::vector<engine::SceneObject*> weapon_paint_parts(engine::SceneObject& weapon) {
  std::vector<engine::SceneObject*> out;
  const std::string_view name = weapon.name;
  if (name == "Bat") {
    add(out, follow(weapon, {2}));
    return out;
  }
  // Checked before the walk below, so that an unknown weapon returns an empty list without logging
  // missing parts.
  const bool known = name == "SCAR" || name == "M82A1" || name == "AR15" || name == "Glock";
  if (!known) return out;
  // One step per index: child 0, its child 1, then child 0 twice. The indices used below count
  // from this object, not from the weapon.
  engine::SceneObject* parts = follow(weapon, {0, 1, 0, 0});
  if (!parts) return out;
  if (name == "SCAR") {
    add_children(out, *parts, {1});
  } else if (name == "M82A1") {
    add_children(out, *parts, {0, 1, 2, 3, 4});
  } else if (name == "AR15") {
    add_children(out, *parts, {1});
    // Two separate walks, so the warning for a missing child 0 names part 7 as the model it
    // started from.
    if (engine::SceneObject* part7 = follow(*parts, {7})) add(out, follow(*part7, {0}));
  } else if (name == "Glock") {
    add_children(out, *parts, {0, 1, 2});
  }
  return out;
}

void paint_parts(const std::vector<engine::SceneObject*>& parts, engine::Color color) {
  for (engine::SceneObject* part : parts) {
    // A part without a renderer is logged and skipped; the rest are still painted.
    if (auto* renderer = part->get_component<engine::MeshRenderer>()) renderer->material().set_color("_Color", color);
    else engine::log::warning("The part " + part->name + " has no renderer to paint");
  }
}

}  // namespace game

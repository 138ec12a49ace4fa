/*
 * Stores a material's named colours and numbers in small vectors searched from the front, and
 * gives each surface its default tile size. Setters overwrite a match in place and append
 * otherwise, so names stay unique and entries keep their positions; Material::color() depends on
 * that to find "_Color" first.
 */
#include "engine/render/material.h"

#include "engine/util/log.h"

namespace engine {

float default_tile_size(Surface s) {
  switch (s) {
    case Surface::none: return 1;
    case Surface::asphalt: return 4;
    case Surface::pavement: return 3;
    case Surface::brick: return 2.4f;
    case Surface::plaster: return 3;
    case Surface::concrete: return 3;
    case Surface::metal: return 1.5f;
    case Surface::wood: return 1.5f;
    case Surface::foliage: return 1.5f;
    case Surface::cloth: return 0.6f;
    case Surface::skin: return 0.5f;
  }
  // Reached only by a value outside the enumerators; 1 keeps the result usable as a divisor.
  return 1;
}

void Material::set_color(std::string_view property, Color c) {
  for (auto& [name_, value] : colors_)
    if (name_ == property) {
      value = c;
      return;
    }
  colors_.emplace_back(std::string(property), c);
}

Color Material::get_color(std::string_view property) const {
  for (const auto& [name_, value] : colors_)
    if (name_ == property) return value;
  // Only this lookup warns; get_float() quietly returns the caller's fallback, and has_color()
  // tests for a name without logging.
  log::warning("Material \"" + name + "\" has no colour property \"" + std::string(property) + "\"");
  return {0, 0, 0, 0};
}

bool Material::has_color(std::string_view property) const {
  for (const auto& entry : colors_)
    if (entry.first == property) return true;
  return false;
}

void Material::set_float(std::string_view property, float value) {
  for (auto& [name_, v] : floats_)
    if (name_ == property) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(property), value);
}

float Material::get_float(std::string_view property, float fallback) const {
  for (const auto& [name_, v] : floats_)
    if (name_ == property) return v;
  return fallback;
}

// Searches directly rather than through get_color(), since a material without a glow is normal and
// would otherwise log a warning at every read.
Color Material::emission() const {
  for (const auto& [name_, value] : colors_)
    if (name_ == "_EmissionColor") return value;
  return {0, 0, 0, 0};
}

}  // namespace engine

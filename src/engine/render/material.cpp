#include "engine/render/material.h"

#include "engine/util/log.h"

namespace engine {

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

Color Material::emission() const {
  for (const auto& [name_, value] : colors_)
    if (name_ == "_EmissionColor") return value;
  return {0, 0, 0, 0};
}

}  // namespace engine

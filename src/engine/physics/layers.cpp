/*
 * Keeps a table of text names for the 32 layers and turns names into numbers and bit masks,
 * answering out-of-range layers and unknown names with empty results or a logged warning.
 */
#include "engine/physics/layers.h"

#include "engine/util/log.h"

namespace engine {

LayerNames::LayerNames() {
  names_[layers::kDefault] = "Default";
  names_[layers::kIgnoreRaycast] = "Ignore Raycast";
}

std::string_view LayerNames::name(int layer) const {
  if (layer < 0 || layer >= layers::kCount) return {};
  return names_[static_cast<std::size_t>(layer)];
}

void LayerNames::set_name(int layer, std::string name) {
  if (layer < 0 || layer >= layers::kCount) {
    log::warning("Layer " + std::to_string(layer) + " is out of range 0..31; name \"" + name + "\" ignored");
    return;
  }
  if (layer == layers::kDefault || layer == layers::kIgnoreRaycast) return;
  names_[static_cast<std::size_t>(layer)] = std::move(name);
}

std::optional<int> LayerNames::find(std::string_view name) const {
  // Unnamed layers hold the empty string, so without this check an empty name would find the first
  // unnamed layer, which is 1 at the start.
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < layers::kCount; ++i)
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  return std::nullopt;
}

LayerMask LayerNames::mask(std::initializer_list<std::string_view> names) const {
  LayerMask m = 0;
  for (std::string_view n : names) {
    if (auto layer = find(n))
      m |= layers::mask_of(*layer);
    else
      log::warning("No layer named \"" + std::string(n) + "\"");
  }
  return m;
}

}  // namespace engine

#pragma once
// The pictures of the item and weapon catalogues, painted in code: small flat drawings of each
// thing on a transparent ground. Items are square (64 × 64); weapons are three times as wide as
// tall (192 × 64), the shape the store and the slot views show them in.
#include <string_view>

#include "engine/ui/texture.h"

namespace content {

// The icon drawn for a catalogue entry by its title (items) or weapon name (weapons); an
// unknown name gets a plain crate. Each name is drawn once and shared afterwards.
engine::ui::SpriteRef item_icon(std::string_view title);
engine::ui::SpriteRef weapon_icon(std::string_view weapon_name);

}  // namespace content

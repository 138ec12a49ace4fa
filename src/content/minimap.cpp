/*
 * Builds the map's widgets under a HUD parent and wires them into a MiniMap component on the map's
 * own object, returned so the caller can set it up further.
 */
#include "content/minimap.h"

#include "engine/core/scene_object.h"
#include "engine/render/procedural_textures.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/mini_map.h"

namespace content {

namespace ui = engine::ui;

game::MiniMap& build_minimap(engine::SceneObject& parent, const ui_parts::Place& place) {
  ui::Image& map = ui_parts::panel(parent, "MiniMap", {1, 1, 1, 1}, place, false);
  // The shorter side sizes the arrow and keeps it square: a 200 by 160 place gives d = 160 and an
  // arrow of 25.6 units.
  const float d = std::min(place.size.x, place.size.y);
  ui::Image& arrow = ui_parts::panel(map.object(), "PlayerArrow", {1, 1, 1, 1}, ui_parts::centred({0, 0}, {d * 0.16f, d * 0.16f}), false);
  // Drawn on the first call and shared by later minimaps.
  static const ui::SpriteRef arrow_sprite = ui::Sprite::whole(
      engine::textures::icon(engine::textures::Icon::arrow_up, 64, engine::Color::from_bytes(250, 250, 250)), "player arrow");
  arrow.sprite = arrow_sprite;
  auto& mm = map.object().add_component<game::MiniMap>();
  mm.map_image = &map;
  mm.arrow = arrow.object().get_component<ui::RectTransform>();
  // Icons come after the arrow, so zombies next to the player still show over it.
  mm.icon_parent = &map.object().create_child("Icons");
  ui_parts::fill_parent(*mm.icon_parent);
  return mm;
}

}  // namespace content

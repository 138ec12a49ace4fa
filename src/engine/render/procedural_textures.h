#pragma once
// Interface pictures drawn in code: panels and buttons with rounded corners, circles and rings
// (joysticks, dots), gradients, a vignette, flat icons and rank badges. Edges are anti-aliased
// from signed distances, so they stay clean at any size. Each call draws a new texture; callers
// keep what they reuse.
#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/ui/texture.h"

namespace engine::textures {

// [Units: px] sizes; radius and border too. A border is drawn inside the edge.
ui::TextureRef rounded_rect(int width, int height, float radius, Color fill, float border = 0, Color border_color = {});
ui::TextureRef circle(int diameter, Color fill, float border = 0, Color border_color = {});
ui::TextureRef ring(int diameter, float thickness, Color color);
ui::TextureRef vertical_gradient(int width, int height, Color top, Color bottom);
ui::TextureRef horizontal_gradient(int width, int height, Color left, Color right);
// Transparent in the middle, `edge` at the corners. [Limit: inner 0..1] fraction of the half
// diagonal that stays clear.
ui::TextureRef vignette(int width, int height, Color edge, float inner = 0.45f);
// A panel with a faint top-lit gradient, rounded corners and a one-pixel border.
ui::TextureRef panel(int width, int height, float radius, Color fill, Color border);

enum class Icon {
  health,      // a cross
  hydration,   // a drop
  satiety,     // an apple
  stamina,     // a lightning bolt
  ammo,        // a cartridge
  crosshair,
  gear,
  pause,
  play,
  close,
  check,
  arrow_left,
  arrow_right,
  arrow_up,
  arrow_down,
  lock,
  star,
  coin,
  backpack,    // the inventory
  hand,        // use / pick up
  speaker,
  speaker_off,
  map_pin,
  skull,
  pistol,
  reload,
  grenade,
  menu,
  knife,
};
inline constexpr int kIconCount = static_cast<int>(Icon::knife) + 1;

// A square icon in one colour on transparency.
ui::TextureRef icon(Icon kind, int size, Color color);

// A shield-shaped rank badge: `chevrons` stacked stripes (0..3), `bars` straight stripes under
// them (0..3) and `stars` on top (0..3).
ui::TextureRef rank_badge(int size, int chevrons, int bars, int stars, Color fill, Color mark);

// The world's surfaces: a square, seamlessly tiling picture of `kind` (`size` px a side, clamped
// to 8..1024) in which 128 means "the material's colour as it is": the renderer doubles it and
// multiplies, so mortar can be paler than its bricks and a crack darker than its asphalt. The
// same kind and size always give the same pixels. `none` is flat 128 grey.
Image surface_texture(Surface kind, int size);

}  // namespace engine::textures

#pragma once
// The minimap: a round map for a corner of the screen, centred on the player, turning with
// the player (the player's heading up) or with north up (+z, the player's setting), with the
// player's arrow in the middle, the level's solid shapes (its buildings and walls, read from
// the level's box colliders, or a picture the level builder gives it), and an icon for every
// object with an enabled MiniMapEntity on an active object.
//
// Each icon honours its entity's settings: the sprite (a red dot without one), `size` (canvas
// units, 14 when zero), `rotation` added to the object's heading when `rotateWithObject`
// (read from `upAxis` when it is not zero, else from the object's forward), and `clampInBorder`:
// an icon beyond the rim is held `clampDist` inside it instead of hidden. A dying zombie
// switches its entity off, and its icon goes at once.
//
// The map is drawn in code into the texture of `map_image`: pixels beyond the circle are clear,
// so the round map needs no mask. It is redrawn only when the player has moved or turned, and
// then only the pixels inside the rim, stepping each row's world point instead of working it out.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/texture.h"

namespace engine {
class Transform;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace game {

class MiniMapEntity;

class MiniMap : public engine::Cloneable<MiniMap> {
 public:
  // One solid shape of the level seen from above: a rectangle turned by `yaw`.
  struct Footprint {
    engine::Vec2 centre{0, 0};  // [Units: m] world x, z
    engine::Vec2 half{1, 1};    // [Units: m] half width along its x, half depth along its z
    float yaw = 0;              // [Units: degrees]
  };

  engine::Transform* player = nullptr;       // the object tagged "Player" when not set
  engine::ui::Image* map_image = nullptr;    // drawn into; its rectangle is the map's circle
  engine::ui::RectTransform* arrow = nullptr;  // the player's arrow at the centre
  engine::SceneObject* icon_parent = nullptr;  // where icons are made; the map image's object when null

  float world_radius = 45;  // [Units: m] from the centre to the rim
  int resolution = 192;     // [Units: px] of the drawn map
  bool follow_setting = true;  // north_up follows the player's setting
  bool north_up = false;
  // Read the level's box colliders (no rigidbody, at least `min_solid_height` tall) at start
  // when `solids` is empty.
  bool gather_solids = true;
  float min_solid_height = 1.5f;  // [Units: m] lower boxes (kerbs, crates) are not buildings
  std::vector<Footprint> solids;
  // A picture of the level from above in place of the solids: its texture covers the world
  // rectangle from `picture_min` to `picture_max` (x, z), north (+z) at its top row.
  engine::ui::TextureRef picture;
  engine::Vec2 picture_min{0, 0}, picture_max{0, 0};  // [Units: m]

  engine::Color ground = engine::Color::from_bytes(38, 44, 40, 215);
  engine::Color solid = engine::Color::from_bytes(128, 132, 126, 235);
  engine::Color rim = engine::Color::from_bytes(214, 74, 46, 255);
  float rim_width = 0.04f;  // [Limit: 0..1] of the radius

  // Where a world point falls on the map, in the map's canvas units from its centre (y up),
  // and whether it lies inside the circle.
  engine::Vec2 map_offset(engine::Vec3 world) const;
  // The icons shown now (entity and its icon image), for readers and tests.
  struct Shown {
    const MiniMapEntity* entity;
    engine::ui::Image* icon;
  };
  const std::vector<Shown>& shown() const { return shown_; }
  // Redraws at the next step whatever moved.
  void invalidate() { drawn_ = false; }

  void start() override;
  void late_step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  void build_grid();
  void rescan();
  void build_frame(int n, float rim_from);
  void draw_map(engine::Vec3 at, float heading);
  void place_icons(engine::Vec3 at, float heading);
  bool solid_at(float x, float z) const;
  float map_radius_units() const;
  float heading_now() const;

  engine::ui::TextureRef texture_;
  // The solids as cells of kCell metres, one byte each, over the box they cover.
  std::vector<std::uint8_t> grid_;
  int grid_w_ = 0, grid_h_ = 0;
  float cell_ = 0.5f;  // [Units: m]
  engine::Vec2 grid_min_{0, 0};
  std::vector<engine::Weak<MiniMapEntity>> entities_;
  double next_scan_ = 0;
  std::vector<engine::ui::Image*> pool_;
  std::vector<Shown> shown_;
  bool drawn_ = false;
  engine::Vec3 drawn_at_{0, 0, 0};
  float drawn_heading_ = 0;
  bool drawn_north_ = false;
  // The round frame, worked out for a size and a rim: each pixel's opacity at the soft edge, and
  // each row's run of map pixels inside the rim.
  std::vector<float> edge_;
  std::vector<std::pair<int, int>> spans_;
  int frame_n_ = 0;
  float frame_rim_from_ = 0;
  engine::Color frame_rim_{0, 0, 0, 0};
};

}  // namespace game

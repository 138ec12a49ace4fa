/*
 * Paints a round map into a texture on the CPU and lays pooled icon images over it. start() turns
 * box colliders into footprints, build_grid() marks those in a byte grid, and late_step() then
 * works from that grid, repainting when the player has moved or turned enough and placing icons on
 * each pass that has a player. build_frame() caches the circle's soft edge and each row's run of
 * map pixels, and must match the texture's size before draw_map() walks them. Headings are degrees
 * clockwise from +z, and pixels and icons share the same forward and right axes, so they line up.
 */
#include "game/presentation/mini_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/procedural_textures.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/presentation/mini_map_entity.h"
#include "game/settings/settings.h"

namespace game {

namespace {

constexpr float kCell = 0.5f;           // [Units: m] of the solids' grid
// 4 << 20 is 4,194,304 cells of one byte, so the grid stays within 4 MiB.
constexpr int kMaxGridCells = 4 << 20;  // a level larger than 1 km² at this cell is drawn coarser
constexpr double kRescanEvery = 0.5;    // [Units: s, real time] new entities show within this
// Degrees in a radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 57.2957795f;
constexpr float kDefaultIconSize = 14;  // [Units: canvas units]

// x goes first, so +z gives 0 and +x gives 90. The y part is ignored.
float heading_of(engine::Vec3 dir) { return std::atan2(dir.x, dir.z) * kDegrees; }

// Made on the first call and shared from then on by the icons that have no sprite of their own.
const engine::ui::SpriteRef& default_dot() {
  static const engine::ui::SpriteRef dot = engine::ui::Sprite::whole(
      engine::textures::circle(32, engine::Color::from_bytes(226, 58, 40), 4, engine::Color::from_bytes(20, 10, 8)),
      "minimap dot");
  return dot;
}

// Rounds to the nearest step, so 0.5 becomes 128. The clamp comes first, because a float outside
// the byte's range has no defined cast.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void MiniMap::start() {
  engine::Engine* e = engine();
  if (!e) return;
  if (!player)
    if (engine::SceneObject* p = e->find_with_tag("Player")) player = &p->transform();
  // With neither an icon parent nor a map image, place_icons() makes no icons.
  if (!icon_parent && map_image) icon_parent = &map_image->object();
  // Footprints or a picture set beforehand take the place of the scan.
  if (solids.empty() && gather_solids && !picture) {
    for (engine::BoxCollider* box : e->find_components<engine::BoxCollider>()) {
      // The grid is built once, so a box that a rigidbody can move has no place in it.
      if (!box->enabled() || box->is_trigger || box->attached_rigidbody()) continue;
      const engine::Transform& t = box->transform();
      // A mirrored object has a negative scale, hence the abs() wherever a side of this is used.
      const engine::Vec3 s = t.lossy_scale() * box->size;
      if (std::abs(s.y) < min_solid_height) continue;
      const engine::Vec3 c = t.transform_point(box->center);
      solids.push_back({{c.x, c.z}, {std::abs(s.x) * 0.5f, std::abs(s.z) * 0.5f}, heading_of(t.forward())});
    }
  }
  build_grid();
  // The clamped value is written back to the public field. At 1024 the texture's four bytes a
  // pixel come to 4 MiB.
  resolution = std::clamp(resolution, 16, 1024);
  texture_ = std::make_shared<engine::ui::Texture>(resolution, resolution, engine::Color{0, 0, 0, 0});
  texture_->name = "minimap";
  frame_n_ = 0;  // a new texture: its frame is drawn afresh
  if (map_image) map_image->sprite = engine::ui::Sprite::whole(texture_, "minimap");
  drawn_ = false;
}

// Clears first, so a level without solids leaves an empty grid, which the readers take as open
// ground.
void MiniMap::build_grid() {
  grid_.clear();
  grid_w_ = grid_h_ = 0;
  if (solids.empty()) return;
  // Starts inside out, so the first footprint sets both corners.
  engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Footprint& f : solids) {
    // Half the diagonal reaches every corner whatever the yaw: halves of 3 and 4 give 5.
    const float r = std::sqrt(f.half.x * f.half.x + f.half.y * f.half.y);
    lo = glm::min(lo, f.centre - engine::Vec2(r));
    hi = glm::max(hi, f.centre + engine::Vec2(r));
  }
  float cell = kCell;
  // Reads `cell` by reference, so each doubling below changes the count. A 2000 m square is
  // 16,000,000 cells at 0.5 m, too many, and 4,000,000 at 1 m, which fits.
  auto cells = [&] { return static_cast<long>(std::ceil((hi.x - lo.x) / cell)) * static_cast<long>(std::ceil((hi.y - lo.y) / cell)); };
  while (cells() > kMaxGridCells) cell *= 2;
  grid_min_ = lo;
  // At least one cell, even when the footprints have no size and both corners coincide.
  grid_w_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / cell)));
  grid_h_ = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / cell)));
  grid_.assign(static_cast<std::size_t>(grid_w_) * static_cast<std::size_t>(grid_h_), 0);
  // Lookups must divide by this and not by kCell, since the loop above may have made the cells
  // coarser.
  cell_ = cell;
  for (const Footprint& f : solids) {
    const float c = std::cos(f.yaw / kDegrees), s = std::sin(f.yaw / kDegrees);
    // The turned rectangle's own bounds (a long thin wall's circle would be most of the level);
    // a cell past them cannot pass the test below, so the cells marked are the same.
    const float rx = std::abs(c) * f.half.x + std::abs(s) * f.half.y + cell;
    // A wall with halves 10 and 0.2 at yaw 90 gets rx of about 0.7 and rz of about 10.5, one 0.5 m
    // cell of margin included.
    const float rz = std::abs(s) * f.half.x + std::abs(c) * f.half.y + cell;
    const int x0 = std::max(0, static_cast<int>((f.centre.x - rx - grid_min_.x) / cell));
    const int x1 = std::min(grid_w_ - 1, static_cast<int>((f.centre.x + rx - grid_min_.x) / cell));
    const int z0 = std::max(0, static_cast<int>((f.centre.y - rz - grid_min_.y) / cell));
    const int z1 = std::min(grid_h_ - 1, static_cast<int>((f.centre.y + rz - grid_min_.y) / cell));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        // The cell's centre in the footprint's own axes (its x is turned by yaw toward -z).
        const float wx = grid_min_.x + (static_cast<float>(x) + 0.5f) * cell - f.centre.x;
        const float wz = grid_min_.y + (static_cast<float>(z) + 0.5f) * cell - f.centre.y;
        // At yaw 90 (c 0, s 1) a cell 3 m toward +x has lx 0 and lz 3: the footprint's depth lies
        // along +x, as heading_of() has it.
        const float lx = wx * c - wz * s, lz = wx * s + wz * c;
        if (std::abs(lx) <= f.half.x && std::abs(lz) <= f.half.y)
          grid_[static_cast<std::size_t>(z) * static_cast<std::size_t>(grid_w_) + static_cast<std::size_t>(x)] = 1;
      }
  }
}

bool MiniMap::solid_at(float x, float z) const {
  if (grid_.empty()) return false;
  const int gx = static_cast<int>(std::floor((x - grid_min_.x) / cell_));
  const int gz = static_cast<int>(std::floor((z - grid_min_.y) / cell_));
  if (gx < 0 || gz < 0 || gx >= grid_w_ || gz >= grid_h_) return false;
  return grid_[static_cast<std::size_t>(gz) * static_cast<std::size_t>(grid_w_) + static_cast<std::size_t>(gx)] != 0;
}

// Half the shorter side, so the circle fits a rectangle that is not square: 180 by 200 gives 90.
// Never below 1, which is also the answer without an image or a rectangle.
float MiniMap::map_radius_units() const {
  if (!map_image) return 1;
  auto* rt = map_image->object().get_component<engine::ui::RectTransform>();
  if (!rt) return 1;
  const engine::Vec2 s = rt->size();
  return std::max(1.0f, std::min(s.x, s.y) * 0.5f);
}

float MiniMap::heading_now() const { return player ? heading_of(player->forward()) : 0.0f; }

// The offset is not held to the circle; place_icons() does that. With a map radius of 90 units and
// a world radius of 45 m, a point 10 m straight ahead lands at (0, 20).
engine::Vec2 MiniMap::map_offset(engine::Vec3 world) const {
  if (!player) return {0, 0};
  const engine::Vec3 at = player->position();
  const engine::Vec2 d{world.x - at.x, world.z - at.z};
  engine::Vec2 m = d;
  if (!north_up) {
    const float h = heading_now() / kDegrees;
    // `right` is `fwd` turned a quarter clockwise: at heading 90 they are (0, -1) and (1, 0).
    const engine::Vec2 fwd{std::sin(h), std::cos(h)}, right{std::cos(h), -std::sin(h)};
    m = {glm::dot(d, right), glm::dot(d, fwd)};
  }
  return m * (map_radius_units() / std::max(world_radius, 1e-3f));
}

// The round frame of the map: which pixels are clear, which rim, which map, and how opaque
// each is at the soft edge. It depends on the size and the rim alone, so it is worked out once
// and a redraw only repaints the map pixels (the rest keep what the first draw gave them).
void MiniMap::build_frame(int n, float rim_from) {
  // draw_map() compares these three with the current values to tell whether the frame still holds.
  frame_n_ = n;
  frame_rim_from_ = rim_from;
  frame_rim_ = rim;
  edge_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0f);
  spans_.assign(static_cast<std::size_t>(n), {0, 0});
  std::vector<std::uint8_t>& px = texture_->edit_pixels();
  for (int j = 0; j < n; ++j) {
    // A row without map pixels keeps last below first, which draw_map() reads as an empty run.
    int first = n, last = -1;
    for (int i = 0; i < n; ++i) {
      const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) * 2 - 1;
      // Flipped, because row 0 is the top of the map and v grows upward.
      const float v = 1 - (static_cast<float>(j) + 0.5f) / static_cast<float>(n) * 2;
      const float r = std::sqrt(u * u + v * v);
      const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
      engine::Color c{0, 0, 0, 0};
      if (r <= 1) {
        // A soft edge a pixel wide, so the circle is not jagged.
        edge_[at] = std::clamp((1 - r) * static_cast<float>(n) * 0.5f, 0.0f, 1.0f);
        if (r >= rim_from) {
          c = rim;
          c.a *= edge_[at];
        } else {
          // Across a row r falls and then rises, so the pixels inside the rim form one unbroken
          // run and its two ends describe it.
          first = std::min(first, i);
          last = std::max(last, i);
        }
      }
      // Clear pixels are written as well, since an earlier frame in the same texture may have
      // coloured them. Map pixels are left to draw_map().
      if (r > 1 || r >= rim_from) {
        px[at * 4] = byte(c.r);
        px[at * 4 + 1] = byte(c.g);
        px[at * 4 + 2] = byte(c.b);
        px[at * 4 + 3] = byte(c.a);
      }
    }
    spans_[static_cast<std::size_t>(j)] = {first, last};
  }
}

void MiniMap::draw_map(engine::Vec3 at, float heading) {
  if (!texture_) return;
  // The size comes from the texture, so a change to `resolution` shows only after start() makes a
  // new one.
  const int n = texture_->width();
  const float rim_from = 1 - std::clamp(rim_width, 0.0f, 1.0f);
  // Must come before the loop, which indexes spans_ and edge_ by this n.
  if (n != frame_n_ || rim_from != frame_rim_from_ || !(rim == frame_rim_)) build_frame(n, rim_from);
  std::vector<std::uint8_t>& px = texture_->edit_pixels();
  const float h = north_up ? 0.0f : heading / kDegrees;
  const engine::Vec2 fwd{std::sin(h), std::cos(h)}, right{std::cos(h), -std::sin(h)};
  const int pw = picture ? picture->width() : 0, ph = picture ? picture->height() : 0;
  const engine::Vec2 span = picture_max - picture_min;
  // The picture's corners are equal by default; until they span an area, the grid is drawn
  // instead.
  const bool use_picture = picture && pw > 0 && ph > 0 && span.x > 0 && span.y > 0;
  const engine::Vec2 centre{at.x, at.z};
  // A pixel's world point moves by a fixed step along a row and down a column.
  const float step = 2.0f / static_cast<float>(n) * world_radius;
  // With 192 pixels and a world radius of 45 m, a step is 0.46875 m.
  const engine::Vec2 along = right * step, down = -fwd * step;
  // The centre of the top left pixel, half a pixel in from the corner of the square around the
  // circle.
  const engine::Vec2 first_pixel = centre + (right * (1.0f / static_cast<float>(n) - 1) + fwd * (1 - 1.0f / static_cast<float>(n))) * world_radius;
  const std::uint8_t ground_px[4] = {byte(ground.r), byte(ground.g), byte(ground.b), byte(ground.a)};
  const std::uint8_t solid_px[4] = {byte(solid.r), byte(solid.g), byte(solid.b), byte(solid.a)};
  const float inv_cell = 1.0f / cell_;
  for (int j = 0; j < n; ++j) {
    const auto [i0, i1] = spans_[static_cast<std::size_t>(j)];
    if (i1 < i0) continue;
    const engine::Vec2 row = first_pixel + down * static_cast<float>(j);
    for (int i = i0; i <= i1; ++i) {
      const engine::Vec2 w = row + along * static_cast<float>(i);
      const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
      std::uint8_t* out = &px[k * 4];
      const std::uint8_t* from = ground_px;
      engine::Color c;
      bool own = false;
      if (use_picture) {
        const int x = static_cast<int>((w.x - picture_min.x) / span.x * static_cast<float>(pw));
        // Row 0 is the northern edge. A point exactly at picture_min.y gives y equal to ph, which
        // is outside, so it shows the ground colour.
        const int y = static_cast<int>((1 - (w.y - picture_min.y) / span.y) * static_cast<float>(ph));
        if (x >= 0 && y >= 0 && x < pw && y < ph) {
          c = picture->pixel(x, y);
          own = true;
        }
      } else if (!grid_.empty()) {
        const float fx = (w.x - grid_min_.x) * inv_cell, fz = (w.y - grid_min_.y) * inv_cell;
        // Tested before the cast, which would turn -0.5 into 0 and draw the border cells one cell
        // too wide.
        if (fx >= 0 && fz >= 0) {
          const int gx = static_cast<int>(fx), gz = static_cast<int>(fz);
          if (gx < grid_w_ && gz < grid_h_ &&
              grid_[static_cast<std::size_t>(gz) * static_cast<std::size_t>(grid_w_) + static_cast<std::size_t>(gx)] != 0)
            from = solid_px;
        }
      }
      const float edge = edge_[k];
      // The usual case copies ready bytes. Only picture pixels, and map pixels in the soft edge
      // when the rim is very thin, need the colour arithmetic below.
      if (!own && edge >= 1) {
        out[0] = from[0];
        out[1] = from[1];
        out[2] = from[2];
        out[3] = from[3];
        continue;
      }
      if (!own) c = from == solid_px ? solid : ground;
      c.a *= edge;
      out[0] = byte(c.r);
      out[1] = byte(c.g);
      out[2] = byte(c.b);
      out[3] = byte(c.a);
    }
  }
  texture_->mark_changed();
}

// Keeps inactive entities too, since place_icons() asks for their state on each pass: one switched
// on between scans shows at once. The handles are weak, so a destroyed entity reads as null.
void MiniMap::rescan() {
  entities_.clear();
  if (engine::Engine* e = engine())
    for (MiniMapEntity* m : e->find_components<MiniMapEntity>(true)) entities_.emplace_back(m);
}

// Images are handed out in entity order and not tied to an entity, so sprite, place, size and turn
// are all set anew each time.
void MiniMap::place_icons(engine::Vec3 at, float heading) {
  shown_.clear();
  std::size_t used = 0;
  const float radius = map_radius_units();
  (void)at;
  if (icon_parent) {
    for (const auto& weak : entities_) {
      MiniMapEntity* m = weak.get();
      if (!m || !m->is_active_and_enabled()) continue;
      const engine::Transform& t = m->transform();
      engine::Vec2 off = map_offset(t.position());
      const float len = glm::length(off);
      if (len > radius) {
        if (!m->clampInBorder) continue;
        // With radius 90 and clampDist 10, an offset of (0, 180) becomes (0, 80). len is above a
        // radius of at least 1, so the division holds.
        off *= std::max(0.0f, radius - m->clampDist) / len;
      }
      if (used == pool_.size()) {
        engine::SceneObject& obj = icon_parent->create_child("MiniMapIcon");
        auto& rt = obj.add_component<engine::ui::RectTransform>();
        // Anchored to the parent's middle, because map_offset() counts from the map's centre.
        rt.anchor_min = rt.anchor_max = {0.5f, 0.5f};
        auto& img = obj.add_component<engine::ui::Image>();
        img.raycast_target = false;
        img.preserve_aspect = true;
        pool_.push_back(&img);
      }
      engine::ui::Image* img = pool_[used++];
      img->object().set_active(true);
      img->sprite = m->icon ? m->icon : default_dot();
      auto* rt = img->object().get_component<engine::ui::RectTransform>();
      rt->anchored_position = off;
      // Each side falls back alone: a size of (20, 0) gives 20 by 14.
      rt->set_size({m->size.x > 0 ? m->size.x : kDefaultIconSize, m->size.y > 0 ? m->size.y : kDefaultIconSize});
      float angle = m->rotation;
      if (m->rotateWithObject) {
        const engine::Vec3 axis = glm::dot(m->upAxis, m->upAxis) > 1e-6f ? t.rotation() * m->upAxis : t.forward();
        const float obj_heading = heading_of(axis);
        // Headings grow clockwise and a positive z turn goes the other way, hence the subtraction.
        // An object at 90 seen by a player at 30 is turned by -60 on a turning map.
        angle -= obj_heading - (north_up ? 0.0f : heading);
      }
      img->transform().set_local_rotation(engine::euler_degrees({0, 0, angle}));
      shown_.push_back({m, img});
    }
  }
  // Spare images are hidden and kept for a later pass.
  for (std::size_t i = used; i < pool_.size(); ++i) pool_[i]->object().set_active(false);
}

void MiniMap::late_step() {
  engine::Engine* e = engine();
  if (!e || !player) return;
  // Read each frame, so a changed setting takes effect at once and overrides a north_up set by
  // hand.
  if (follow_setting) north_up = settings(*e).on(Setting::minimap_north_up);
  const double now = e->time().unscaled_now();
  if (now >= next_scan_) {
    rescan();
    next_scan_ = now + kRescanEvery;
  }
  const engine::Vec3 at = player->position();
  const float heading = heading_now();
  // Measured from the last drawing and not the last frame, so slow movement adds up until it
  // passes 5 cm or 0.3 degrees.
  const bool moved = glm::length(at - drawn_at_) > 0.05f || std::abs(heading - drawn_heading_) > 0.3f || north_up != drawn_north_;
  if (!drawn_ || moved) {
    draw_map(at, heading);
    drawn_ = true;
    drawn_at_ = at;
    drawn_heading_ = heading;
    drawn_north_ = north_up;
  }
  // On a turning map the player's heading is already up, so the arrow stays still.
  if (arrow) arrow->transform().set_local_rotation(engine::euler_degrees({0, 0, north_up ? -heading : 0.0f}));
  // Runs even when the map is not redrawn, because the entities move on their own.
  place_icons(at, heading);
}

void MiniMap::remap_refs(engine::RefRemap& r) {
  r(player);
  r(map_image);
  r(arrow);
  r(icon_parent);
}

}  // namespace game

#include "app/bot/bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/presentation/mini_map.h"
#include "game/presentation/player_aim_assist.h"
#include "kit/damageable.h"
#include "kit/first_person_controller.h"
#include "kit/touch_look.h"

namespace bot {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kDegrees = 57.2957795f;
constexpr float kFieldMargin = 12;  // [Units: px] the look finger keeps this far inside its field
constexpr float kMaxLookStep = 40;  // [Units: px] the furthest the look finger slides in a frame
constexpr float kEaseIn = 0.5f;     // share of the remaining turn made in one frame
constexpr float kAimHeight = 0.8f;  // [Units: m] over a minimap icon's ground point
constexpr float kFiringRange = 40;  // [Units: m] rounds spent further off mostly miss in the fog
constexpr float kTooClose = 4;      // [Units: m] nearer than this it steps back while firing
constexpr float kKnifeReach = 1.6f;  // [Units: m] the knife's reach, a little short of its own
constexpr float kEyeHeight = 1.6f;  // [Units: m] where it looks while walking
// The streets of the mission's city cross every 40 m from -80 to 80 each way: the crossings are
// the places it walks to, and from each the minimap (45 m) sees the blocks around.
constexpr std::array<float, 5> kStreets{-80, -40, 0, 40, 80};

float wrap_degrees(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// Heading and pitch (positive looks down) of a direction, in degrees.
Vec2 heading_pitch(Vec3 d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {std::atan2(d.x, d.z) * kDegrees, -std::atan2(d.y, flat) * kDegrees};
}

bool inside(const engine::ui::Rect& r, Vec2 p, float margin) {
  return p.x >= r.x + margin && p.x <= r.x + r.width - margin && p.y >= r.y + margin && p.y <= r.y + r.height - margin;
}

float flat_distance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

Bot::Bot(engine::Engine& engine) : engine_(engine) { engine_.system<engine::Input>().add_source(*this); }

void Bot::start() {
  playing_ = true;
  outcome_ = {};
  started_at_ = engine_.time().now();
  waypoints_.clear();
  for (float x : kStreets)
    for (float z : kStreets) waypoints_.push_back({x, 0, z});
  seen_.assign(waypoints_.size(), false);
  waypoint_ = -1;
  last_seen_.reset();
  bag_ = BagStep::closed;
  last_loaded_ = -1;
  objectives_left_ = -1;
  dead_marks_.clear();
  last_place_ = feet();
  stuck_since_ = started_at_;
}

std::string Bot::status() const {
  std::ostringstream s;
  s << last_thought_ << (bag_ != BagStep::closed ? " (in the bag)" : "") << "; health " << readout("HealthText", "Health: ") << ", rounds " << rounds_loaded() << "/"
    << rounds_carried() << ", fire " << want_fire_ << fire_.down << ", at (" << feet().x << ", " << feet().z << "), icons " << minimap_enemies().size();
  return s.str();
}

// --- what the screen shows ---------------------------------------------------------------------

bool Bot::shown(std::string_view object) const {
  const engine::SceneObject* o = engine_.find(object);
  // Panels fade: a faint one is not yet seen.
  return o && o->active_in_hierarchy() && engine::ui::group_alpha(*o) > 0.3f;
}

std::vector<Vec2> Bot::minimap_enemies() const {
  std::vector<Vec2> out;
  engine::SceneObject* map = engine_.find("MiniMap");
  const auto* mini = map ? map->get_component<game::MiniMap>() : nullptr;
  const auto* rect = map ? map->get_component<engine::ui::RectTransform>() : nullptr;
  if (!mini || !rect) return out;
  const float radius_units = std::max(1.0f, std::min(rect->size().x, rect->size().y) * 0.5f);
  const float metres_per_unit = mini->world_radius / radius_units;
  // A map that turns with the player has the player's heading up.
  const float h = mini->north_up ? 0.0f : heading() / kDegrees;
  const Vec2 fwd{std::sin(h), std::cos(h)}, right{std::cos(h), -std::sin(h)};
  const Vec3 at = feet();
  const engine::SceneObject* icons = mini->icon_parent ? mini->icon_parent : map;
  for (std::size_t i = 0; i < icons->child_count(); ++i) {
    const engine::SceneObject* icon = icons->child(i);
    if (!icon || icon->name != "MiniMapIcon" || !icon->active_in_hierarchy()) continue;
    const auto* img = icon->get_component<engine::ui::Image>();
    const auto* r = icon->get_component<engine::ui::RectTransform>();
    // The enemies' icon is the red dot named so; nothing else on this map carries one.
    if (!img || !r || !img->sprite || img->sprite->name != "enemy") continue;
    const Vec2 m = r->anchored_position * metres_per_unit;
    const Vec2 d = right * m.x + fwd * m.y;
    out.push_back({at.x + d.x, at.z + d.y});
  }
  return out;
}

// The marks in their order along the strip's children; a mark that is not shown reads NaN.
std::vector<float> Bot::strip_marks() const {
  std::vector<float> out;
  engine::SceneObject* strip = engine_.find("ZombieDetectorBar");
  if (!strip) return out;
  for (std::size_t i = 0; i < strip->child_count(); ++i) {
    const engine::SceneObject* mark = strip->child(i);
    const auto* r = mark ? mark->get_component<engine::ui::RectTransform>() : nullptr;
    out.push_back(r && mark->active_in_hierarchy() ? r->anchored_position.x : std::numeric_limits<float>::quiet_NaN());
  }
  return out;
}

// A dead zombie's mark stays on the strip where its body lies. When the objective list counts
// one fewer, the mark nearest to where the zombie just fell is that body's.
void Bot::note_kill(Vec2 where) {
  const std::vector<float> marks = strip_marks();
  dead_marks_.resize(marks.size(), false);
  int best = -1;
  float best_d = 8;  // [Units: m] a mark further off is some other zombie's
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (dead_marks_[i] || std::isnan(marks[i])) continue;
    const float d = std::abs(marks[i] - where.x);
    if (d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) dead_marks_[static_cast<std::size_t>(best)] = true;
}

int Bot::objectives_left() const {
  const engine::SceneObject* o = engine_.find("ObjectiveText", true);
  const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
  if (!t) return -1;
  int left = 0;
  for (std::size_t at = t->text.find("Take down "); at != std::string::npos; at = t->text.find("Take down ", at + 1))
    left += std::max(0, std::atoi(t->text.c_str() + at + 10));
  return left;
}

bool Bot::crosshair_on_zombie(float* distance) const {
  const engine::Camera* cam = engine::Camera::main(engine_);
  auto* physics = engine_.find_system<engine::Physics>();
  if (!cam || !physics) return false;
  const engine::Transform& t = cam->transform();
  // The ray a shot takes: from the view, straight ahead, the first solid thing.
  auto hit = physics->raycast(t.position(), t.forward(), 200, engine::layers::kDefaultRaycast, engine::TriggerQuery::ignore);
  if (!hit) return false;
  const auto* target = dynamic_cast<const engine::Component*>(hit->object->get_component<kit::Damageable>());
  if (!target || !target->enabled()) return false;
  if (distance) *distance = hit->distance;
  return true;
}

bool Bot::assist_engaged() const {
  const auto* assist = engine_.find_component<game::PlayerAimAssist>();
  return assist && assist->target() != nullptr;
}

int Bot::readout(std::string_view object, std::string_view prefix) const {
  const engine::SceneObject* o = engine_.find(object, true);
  const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
  if (!t || t->text.rfind(prefix, 0) != 0) return -1;
  return std::atoi(t->text.c_str() + prefix.size());
}

// The ammunition line reads "loaded / carried" for a firearm in hand.
int Bot::rounds_loaded() const {
  const engine::SceneObject* o = engine_.find("AmmoText", true);
  const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
  if (!t || t->text.find(" / ") == std::string::npos) return -1;
  return std::atoi(t->text.c_str());
}
int Bot::rounds_carried() const {
  const engine::SceneObject* o = engine_.find("AmmoText", true);
  const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
  const std::size_t slash = t ? t->text.find(" / ") : std::string::npos;
  if (slash == std::string::npos) return -1;
  return std::atoi(t->text.c_str() + slash + 3);
}
bool Bot::knife_in_hand() const {
  const engine::SceneObject* o = engine_.find("WeaponText", true);
  const auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
  return t && (t->text == "Knife" || t->text.rfind("Empty Slot", 0) == 0);
}

engine::Vec3 Bot::feet() const {
  const engine::SceneObject* p = engine_.find_with_tag("Player");
  return p ? p->transform().position() : Vec3{0, 0, 0};
}
engine::Vec3 Bot::eye() const {
  const engine::Camera* cam = engine::Camera::main(engine_);
  return cam ? cam->transform().position() : feet() + Vec3{0, kEyeHeight, 0};
}
float Bot::heading() const {
  const engine::SceneObject* p = engine_.find_with_tag("Player");
  if (!p) return 0;
  const Vec3 f = p->transform().forward();
  return std::atan2(f.x, f.z) * kDegrees;
}

// --- deciding ----------------------------------------------------------------------------------

void Bot::feed(engine::Input& in) {
  if (!playing_) return;
  think();
  if (!playing_) {
    lift_all(in);
    return;
  }
  feed_tap(in);
  feed_stick(in);
  feed_look(in);
  feed_fire(in);
}

void Bot::think() {
  const double now = engine_.time().now();
  ++frames_;
  if (shown("MissionCompleteText") || shown("GameOverText")) {
    outcome_.won = shown("MissionCompleteText");
    outcome_.lost = !outcome_.won;
    outcome_.seconds = now - started_at_;
    outcome_.health = std::max(0, readout("HealthText", "Health: "));
    playing_ = false;
    return;
  }
  if (bag_ != BagStep::closed) {
    push_ = {0, 0};
    want_fire_ = false;
    look_at_.reset();
    bag_step();
    return;
  }

  const int left = objectives_left();
  if (left >= 0 && objectives_left_ > left && last_seen_)
    for (int k = left; k < objectives_left_; ++k) note_kill(*last_seen_);
  if (left >= 0) objectives_left_ = left;

  const std::vector<Vec2> enemies = minimap_enemies();
  const Vec3 at = feet();
  std::optional<Vec2> nearest;
  float nearest_d = std::numeric_limits<float>::max();
  for (const Vec2& e : enemies) {
    const float d = glm::length(e - Vec2(at.x, at.z));
    if (d < nearest_d) {
      nearest_d = d;
      nearest = e;
    }
  }

  // Look after itself when nothing is close: heal, eat and drink from the bag.
  std::string title;
  if (nearest_d > 15 && want_item(title) && now >= bag_next_) {
    bag_wanted_ = title;
    bag_ = BagStep::opening;
    bag_wait_ = 0;
    last_thought_ = "opening the bag for " + title;
    push_ = {0, 0};
    want_fire_ = false;
    return;
  }

  // Rounds: reload an empty magazine, and take the knife when none are left.
  const int loaded = rounds_loaded(), carried = rounds_carried();
  if (loaded >= 0 && last_loaded_ > loaded) outcome_.shots += last_loaded_ - loaded;
  last_loaded_ = loaded;
  if (!knife_in_hand() && loaded == 0 && carried > 0 && frames_ % 45 == 0) tap("ReloadButton");
  if (!knife_in_hand() && loaded == 0 && carried == 0 && frames_ % 30 == 0) tap("WeaponButton");

  if (nearest) {
    if (!last_seen_ || glm::distance(*last_seen_, *nearest) > 3) target_since_ = now;
    last_seen_ = nearest;
    last_seen_at_ = now;
    fight(*nearest, nearest_d);
    return;
  }
  want_fire_ = false;
  if (last_seen_ && now - last_seen_at_ < 4) {
    // It slipped off the map's rim or behind the player: go back the way it was.
    last_thought_ = "following the last sighting";
    const Vec3 where{last_seen_->x, at.y, last_seen_->y};
    push_ = stick_along_path(where);
    look_at_ = where + Vec3{0, kEyeHeight, 0};
    return;
  }
  explore();
}

void Bot::fight(Vec2 target, float distance) {
  const double now = engine_.time().now();
  const Vec3 at = feet();
  const Vec3 ground{target.x, at.y, target.y};
  const Vec3 aim = ground + Vec3{0, kAimHeight, 0};
  float on_distance = 0;
  const bool knife = knife_in_hand();
  // In the sights and near enough that the round tells.
  const bool on = crosshair_on_zombie(&on_distance) && on_distance < (knife ? kKnifeReach + 0.3f : kFiringRange);
  // The player's own aim assist pulls the view onto the zombie's body once it is near the
  // crosshair: a thumb then rests and lets it.
  if (assist_engaged() && distance < 30)
    look_at_.reset();
  else
    look_at_ = aim;
  want_fire_ = on;

  const Vec2 to_target = heading_pitch(aim - eye());
  const engine::Camera* cam = engine::Camera::main(engine_);
  const float off = cam ? std::abs(wrap_degrees(to_target.x - heading_pitch(cam->transform().forward()).x)) : 180;
  if (knife) {
    last_thought_ = "closing in with the knife";
    push_ = distance > kKnifeReach * 0.8f ? stick_along_path(ground) : Vec2{0, 0};
  } else if (distance < kTooClose) {
    last_thought_ = "stepping back while firing";
    push_ = stick_toward(at - ground) * 0.85f;  // walking, not running, keeps the aim steady
  } else if (!on && (distance > kFiringRange * 0.6f || (off < 4 && now - target_since_ > 1.0))) {
    // Far, or looked at for a while and still not in the sights: a wall stands between.
    last_thought_ = "going round to the zombie";
    push_ = stick_along_path(ground);
    // Where the way turns away from the zombie, look down the way rather than at the wall.
    if (!corners_.empty() && !assist_engaged()) {
      Vec3 next = corners_.back();
      for (const Vec3& c : corners_)
        if (flat_distance(c, at) > 3) {
          next = c;
          break;
        }
      const float way = heading_pitch(next - at).x;
      if (std::abs(wrap_degrees(way - to_target.x)) > 60) look_at_ = Vec3{next.x, at.y + kEyeHeight, next.z};
    }
  } else {
    last_thought_ = on ? "firing" : "turning to the zombie";
    push_ = {0, 0};
  }
}

void Bot::explore() {
  const Vec3 at = feet();
  for (std::size_t i = 0; i < waypoints_.size(); ++i)
    if (flat_distance(waypoints_[i], at) < 12) seen_[i] = true;
  if (waypoint_ < 0 || seen_[static_cast<std::size_t>(waypoint_)]) next_waypoint();
  if (waypoint_ < 0) {
    push_ = {0, 0};
    return;
  }
  const Vec3 goal = waypoints_[static_cast<std::size_t>(waypoint_)];
  last_thought_ = "walking to the crossing at " + std::to_string(static_cast<int>(goal.x)) + ", " +
                  std::to_string(static_cast<int>(goal.z));
  push_ = stick_along_path({goal.x, at.y, goal.z});
  // Looking where it walks: the next corner of the way, at eye height.
  Vec3 ahead = corners_.empty() ? goal : corners_.back();
  for (const Vec3& c : corners_)
    if (flat_distance(c, at) > 3) {
      ahead = c;
      break;
    }
  look_at_ = Vec3{ahead.x, at.y + kEyeHeight, ahead.z};
}

void Bot::next_waypoint() {
  if (std::all_of(seen_.begin(), seen_.end(), [](bool b) { return b; })) seen_.assign(seen_.size(), false);
  // The strip's marks give the enemies' x: streets near one are worth seeing first.
  std::vector<float> marks = strip_marks();
  for (std::size_t i = 0; i < marks.size() && i < dead_marks_.size(); ++i)
    if (dead_marks_[i]) marks[i] = std::numeric_limits<float>::quiet_NaN();
  const Vec3 at = feet();
  float best = std::numeric_limits<float>::max();
  waypoint_ = -1;
  for (std::size_t i = 0; i < waypoints_.size(); ++i) {
    if (seen_[i]) continue;
    float cost = flat_distance(waypoints_[i], at);
    const bool marked = std::any_of(marks.begin(), marks.end(), [&](float x) { return std::abs(x - waypoints_[i].x) < 25; });
    if (!marked) cost += 80;
    if (cost < best) {
      best = cost;
      waypoint_ = static_cast<int>(i);
    }
  }
}

Vec2 Bot::stick_toward(Vec3 way) const {
  way.y = 0;
  const engine::Camera* cam = engine::Camera::main(engine_);
  if (!cam || glm::length(way) < 1e-3f) return {0, 0};
  way = glm::normalize(way);
  const Vec3 f = cam->transform().forward();
  const Vec3 right = cam->transform().right();
  const Vec3 ahead = glm::normalize(Vec3{f.x, 0, f.z});
  return {glm::dot(way, right), glm::dot(way, ahead)};
}

Vec2 Bot::stick_along_path(Vec3 goal) {
  const double now = engine_.time().now();
  const Vec3 from = feet();
  auto* nav = engine_.find_system<engine::Navigation>();
  Vec3 next = goal;
  corners_.clear();
  if (nav && nav->find_path(from, goal, corners_) != engine::NavPathStatus::invalid)
    for (const Vec3& c : corners_)
      if (flat_distance(c, from) > 0.75f) {
        next = c;
        break;
      }
  // Caught on a car or a heap: a step to the side, then on.
  if (glm::distance(from, last_place_) > 1) {
    last_place_ = from;
    stuck_since_ = now;
  } else if (now - stuck_since_ > 1.5) {
    sidestep_ = -sidestep_;
    sidestep_until_ = now + 0.8;
    stuck_since_ = now;
  }
  Vec2 push = stick_toward(next - from);
  if (now < sidestep_until_) push = Vec2{push.y, -push.x} * sidestep_;
  return push;
}

bool Bot::want_item(std::string& title) const {
  const int health = readout("HealthText", "Health: ");
  const int thirst = readout("StaminaText", "Stamina: ");
  const int hunger = readout("HungerText", "Hunger: ");
  // Each only where none of it is wasted: bandages give 20, a first aid kit 50.
  if (health >= 0 && health <= 80) {
    title = health <= 50 ? "First Aid Kit" : "Bandages";
    return true;
  }
  if (thirst >= 0 && thirst < 40) {
    title = "Water Bottle";
    return true;
  }
  if (hunger >= 0 && hunger < 40) {
    title = "Canned Beans";
    return true;
  }
  return false;
}

// --- the bag -----------------------------------------------------------------------------------

// One step a frame: open the bag, press each slot that shows an item until the panel names the
// one wanted, use it, close the bag. A bag without the item is closed again and not opened for
// that want for a while.
void Bot::bag_step() {
  if (!tap_name_.empty() || tap_.down) return;  // a tap still on its way
  if (bag_wait_ > 0) {
    --bag_wait_;
    return;
  }
  switch (bag_) {
    case BagStep::closed: return;
    case BagStep::opening:
      if (reachable_middle("CloseBagButton")) {
        bag_ = BagStep::pick_slot;
        bag_slot_ = 0;
        return;
      }
      tap("InventoryButton");
      bag_wait_ = 2;
      return;
    case BagStep::pick_slot: {
      engine::SceneObject* grid = engine_.find("Grid");
      for (; grid && bag_slot_ < 64; ++bag_slot_) {
        engine::SceneObject* slot = grid->find_child("Slot" + std::to_string(bag_slot_));
        if (!slot) break;
        engine::SceneObject* icon = slot->find_child("Icon");
        const auto* img = icon ? icon->get_component<engine::ui::Image>() : slot->get_component<engine::ui::Image>();
        if (img && img->sprite && img->color.a > 0) {
          tap("Grid/Slot" + std::to_string(bag_slot_));
          bag_ = BagStep::check_slot;
          bag_wait_ = 2;
          return;
        }
      }
      // Not carried (any more): close, and leave that want alone for a while.
      bag_ = BagStep::closing;
      bag_next_ = engine_.time().now() + 20;
      return;
    }
    case BagStep::check_slot: {
      const engine::SceneObject* sel = engine_.find("SelectedItem");
      const auto* t = sel ? sel->get_component<engine::ui::Text>() : nullptr;
      if (t && t->text == bag_wanted_) {
        tap("UseItem");
        ++outcome_.items_used;
        bag_ = BagStep::closing;
        bag_wait_ = 2;
      } else {
        // Not this one: back out of its panel, which may cover the next slot.
        if (reachable_middle("CloseItem")) tap("CloseItem");
        ++bag_slot_;
        bag_ = BagStep::pick_slot;
        bag_wait_ = 2;
      }
      return;
    }
    case BagStep::closing:
      if (!reachable_middle("CloseBagButton")) {
        bag_ = BagStep::closed;
        return;
      }
      tap("CloseBagButton");
      bag_wait_ = 2;
      return;
  }
}

// --- fingers -----------------------------------------------------------------------------------

std::optional<Vec2> Bot::reachable_middle(std::string_view name) const {
  engine::SceneObject* obj = nullptr;
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) {
    obj = engine_.find(name);
  } else if (engine::SceneObject* root = engine_.find(name.substr(0, slash))) {
    obj = root->find_child(name.substr(slash + 1));
  }
  const auto* ui = engine_.find_system<engine::ui::UiSystem>();
  if (!obj || !ui || !obj->active_in_hierarchy()) return std::nullopt;
  const auto* rect = obj->get_component<engine::ui::RectTransform>();
  if (!rect) return std::nullopt;
  const Vec2 p = rect->screen_center();
  for (engine::SceneObject* hit = ui->hit_test(p); hit; hit = hit->parent())
    if (hit == obj) return p;
  return std::nullopt;
}

void Bot::lift_all(engine::Input& in) {
  for (Finger* f : {&stick_, &look_, &fire_, &tap_})
    if (f->down) {
      in.feed_touch(f->id, engine::TouchAction::up, f->at);
      f->down = false;
    }
  push_ = {0, 0};
  want_fire_ = false;
  look_at_.reset();
}

void Bot::feed_tap(engine::Input& in) {
  if (tap_.down) {
    in.feed_touch(tap_.id, engine::TouchAction::up, tap_.at);
    tap_.down = false;
    return;
  }
  if (tap_name_.empty()) return;
  const std::optional<Vec2> middle = reachable_middle(tap_name_);
  tap_name_.clear();
  if (!middle) return;
  tap_.at = *middle;
  in.feed_touch(tap_.id, engine::TouchAction::down, tap_.at);
  tap_.down = true;
}

void Bot::feed_stick(engine::Input& in) {
  const bool want = glm::length(push_) > 0.05f;
  if (!want) {
    if (stick_.down) in.feed_touch(stick_.id, engine::TouchAction::up, stick_.at);
    stick_.down = false;
    return;
  }
  if (!stick_.down) {
    const std::optional<Vec2> middle = reachable_middle("Joystick");
    if (!middle) return;
    stick_middle_ = stick_.at = *middle;
    in.feed_touch(stick_.id, engine::TouchAction::down, stick_.at);
    stick_.down = true;
    return;
  }
  const auto* rect = engine_.find("Joystick")->get_component<engine::ui::RectTransform>();
  const float reach = rect ? rect->screen_rect().width * 0.5f : 80;
  Vec2 push = push_;
  if (glm::length(push) > 1) push = glm::normalize(push);
  // Screen y grows upward: pushing the stick up walks forward.
  const Vec2 to = stick_middle_ + push * reach;
  if (to != stick_.at) {
    stick_.at = to;
    in.feed_touch(stick_.id, engine::TouchAction::move, stick_.at);
  }
}

void Bot::feed_fire(engine::Input& in) {
  if (!want_fire_) {
    if (fire_.down) in.feed_touch(fire_.id, engine::TouchAction::up, fire_.at);
    fire_.down = false;
    return;
  }
  if (fire_.down) return;  // held: an automatic keeps firing, a knife keeps swinging
  const std::optional<Vec2> middle = reachable_middle("FireButton");
  if (!middle) return;
  fire_.at = *middle;
  in.feed_touch(fire_.id, engine::TouchAction::down, fire_.at);
  fire_.down = true;
  if (knife_in_hand()) ++outcome_.knife_swings;
}

std::optional<Vec2> Bot::look_landing_spot() const {
  const auto* look = engine_.find_component<kit::TouchLook>();
  if (!look || !look->enabled()) return std::nullopt;
  const auto* rect = look->object().get_component<engine::ui::RectTransform>();
  const auto* ui = engine_.find_system<engine::ui::UiSystem>();
  if (!rect || !ui) return std::nullopt;
  const engine::ui::Rect r = rect->screen_rect();
  // Land where the finger has the most room before it meets another control or the field's
  // edge, so it lifts and lands again seldom.
  constexpr int kSteps = 12;
  std::vector<Vec2> free, blocked;
  for (int j = 0; j <= kSteps; ++j)
    for (int i = 0; i <= kSteps; ++i) {
      const Vec2 p{r.x + r.width * static_cast<float>(i) / kSteps, r.y + r.height * static_cast<float>(j) / kSteps};
      (ui->hit_test(p) == &look->object() ? free : blocked).push_back(p);
    }
  std::optional<Vec2> best;
  float best_room = kFieldMargin;
  for (const Vec2& p : free) {
    float room = std::min({p.x - r.x, r.x + r.width - p.x, p.y - r.y, r.y + r.height - p.y});
    for (const Vec2& b : blocked) room = std::min(room, glm::distance(p, b));
    if (room > best_room) {
      best_room = room;
      best = p;
    }
  }
  return best;
}

void Bot::feed_look(engine::Input& in) {
  // A finger that lifted waits a frame before it lands again, so the field sees two touches.
  if (look_lifted_) {
    look_lifted_ = false;
    return;
  }
  const auto* look = engine_.find_component<kit::TouchLook>();
  const auto* body = engine_.find_component<kit::FirstPersonController>();
  const engine::Camera* cam = engine::Camera::main(engine_);
  auto lift = [&] {
    if (!look_.down) return;
    in.feed_touch(look_.id, engine::TouchAction::up, look_.at);
    look_.down = false;
    look_lifted_ = true;
  };
  if (!look || !look->enabled() || !body || !cam || engine_.time().scale() == 0) {
    lift();
    return;
  }
  if (!look_.down) {
    const std::optional<Vec2> spot = look_landing_spot();
    if (!spot) return;
    look_.at = *spot;
    in.feed_touch(look_.id, engine::TouchAction::down, look_.at);
    look_.down = true;
    return;
  }
  if (!look_at_) return;  // resting
  const Vec2 want = heading_pitch(*look_at_ - cam->transform().position());
  const Vec2 now = heading_pitch(cam->transform().forward());
  const float turn = wrap_degrees(want.x - now.x);
  const float tilt = want.y - now.y;
  if (std::abs(turn) < 0.3f && std::abs(tilt) < 0.3f) return;
  // The field turns the body by pixels × its sensitivity × the body's look speed degrees; the
  // turn shows a frame later, so each frame covers half of what is left, as an easing thumb does.
  const float per_px = look->sensitivity * body->touch_look_sensitivity * body->touch_sensitivity_scale;
  if (per_px <= 0) return;
  Vec2 step = Vec2{turn / per_px, (body->invert_look_y ? -1.0f : 1.0f) * -tilt / per_px} * kEaseIn;
  const float length = glm::length(step);
  if (length > kMaxLookStep) step *= kMaxLookStep / length;
  const Vec2 next = look_.at + step;
  const auto* rect = look->object().get_component<engine::ui::RectTransform>();
  const auto* ui = engine_.find_system<engine::ui::UiSystem>();
  if (!rect || !ui || !inside(rect->screen_rect(), next, kFieldMargin) || ui->hit_test(next) != &look->object()) {
    lift();  // out of room: land again where there is room
    return;
  }
  look_.at = next;
  in.feed_touch(look_.id, engine::TouchAction::move, look_.at);
}

}  // namespace bot

// Every screen shape a phone held sideways has, from 800 x 480 to 3200 x 1440, with and without
// the player's safe area at the sides: in the hub, the mission and on its end panel every
// control and line of text that shows lies whole on the screen, the touch controls keep to the
// safe area, stay round and do not cover one another.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/mission_play.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/settings/settings.h"
#include "game/settings/touch_layout.h"

namespace road {
namespace {

namespace ui = engine::ui;

struct Shape {
  const char* name;
  int width, height;
};
constexpr Shape kShapes[] = {{"4:3", 800, 600},     {"4:3", 1920, 1440},   {"5:3", 800, 480},     {"16:9", 854, 480},
                             {"16:9", 2560, 1440},  {"18:9", 960, 480},    {"18:9", 2880, 1440},  {"19.5:9", 1040, 480},
                             {"19.5:9", 3120, 1440}, {"20:9", 1068, 480},  {"20:9", 3200, 1440}};
constexpr float kSafeAreas[] = {0, 0.08f};

class ScreenShapes : public MissionPlay {
 protected:
  void shape(const Shape& s, float safe) {
    engine_.screen().report_size(s.width, s.height);
    game::settings(engine_).set(game::Setting::safe_area, safe);
    frames(3);
  }
  static std::string where(const Shape& s, float safe) {
    return std::string(s.name) + " " + std::to_string(s.width) + "x" + std::to_string(s.height) + " safe " + std::to_string(safe);
  }
  // What a player sees of the screen interface: texts with words and buttons, on a visible
  // screen canvas, not faded out.
  std::vector<engine::SceneObject*> shown() {
    std::vector<engine::SceneObject*> out;
    engine_.for_each_object([&](engine::SceneObject& o) {
      if (!o.active_in_hierarchy()) return;
      const auto* text = o.get_component<ui::Text>();
      const bool shows = (text && text->enabled() && !text->text.empty() && text->color.a > 0.05f) || o.get_component<ui::Button>();
      const auto* rt = o.get_component<ui::RectTransform>();
      const ui::Canvas* c = rt ? rt->root_canvas() : nullptr;
      if (!shows || !c || !c->visible() || c->render_mode != ui::RenderMode::screen_overlay) return;
      if (ui::group_alpha(o) < 0.05f) return;
      out.push_back(&o);
    });
    return out;
  }
  void expect_on_screen(const std::string& at) {
    const float w = static_cast<float>(engine_.screen().width()), h = static_cast<float>(engine_.screen().height());
    const std::vector<engine::SceneObject*> seen = shown();
    EXPECT_GT(seen.size(), 8u) << at << ": hardly anything shows";
    for (engine::SceneObject* o : seen) {
      const ui::Rect r = o->get_component<ui::RectTransform>()->screen_rect();
      EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= w + 1 && r.y + r.height <= h + 1)
          << at << ": " << o->name << " is cut off at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
  }
};

TEST_F(ScreenShapes, TheMissionsControlsAndItsEndPanelFitEveryShape) {
  enter({.weapon1 = "Glock", .rounds1 = 17, .items = {"Grenade"}});
  const auto* layout = engine_.find_component<game::TouchLayoutApplier>();
  ASSERT_NE(layout, nullptr);
  for (const Shape& s : kShapes)
    for (const float safe : kSafeAreas) {
      shape(s, safe);
      const std::string at = where(s, safe);
      expect_on_screen(at);
      const float w = static_cast<float>(s.width), margin = safe * w;
      std::vector<ui::Rect> faces;
      for (const game::TouchControl& c : layout->controls) {
        const ui::Rect r = c.rect->screen_rect();
        EXPECT_GE(r.x, margin - 1) << at << ": " << c.info.name << " reaches into the left margin";
        EXPECT_LE(r.x + r.width, w - margin + 1) << at << ": " << c.info.name << " reaches into the right margin";
        EXPECT_NEAR(r.width, r.height, 0.5f) << at << ": " << c.info.name << " is stretched";
        for (const ui::Rect& other : faces) {
          const bool apart = r.x >= other.x + other.width || other.x >= r.x + r.width || r.y >= other.y + other.height ||
                             other.y >= r.y + r.height;
          EXPECT_TRUE(apart) << at << ": " << c.info.name << " covers another control";
        }
        faces.push_back(r);
      }
    }
  tap("ExitButton");
  tap("YesExitButton");
  seconds(2);
  for (const Shape& s : kShapes)
    for (const float safe : kSafeAreas) {
      shape(s, safe);
      expect_on_screen(where(s, safe) + ", end panel");
    }
}

TEST_F(ScreenShapes, TheHubsPagesFitEveryShape) {
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  play("wait-scene Menu\ntap AcceptWelcome 10\nwait 1\n", "hub");
  for (const char* page : {"StoreTab", "WorldMapButton"}) {
    play(std::string("tap ") + page + "\nwait 2\n", page);
    for (const Shape& s : kShapes)
      for (const float safe : kSafeAreas) {
        shape(s, safe);
        expect_on_screen(where(s, safe) + ", " + page);
      }
  }
}


// On a wide phone with a safe area, a face dragged in the layout editor stays under the finger,
// and the mission puts the control where the editor left it.
TEST_F(ScreenShapes, TheLayoutEditorsFaceFollowsTheFingerInsideTheSafeArea) {
  engine_.screen().report_size(2400, 1080);
  game::settings(engine_).set(game::Setting::safe_area, 0.05f);
  ASSERT_TRUE(engine_.open_scene(content::kHub));
  play("wait-scene Menu 5\ntap AcceptWelcome 10\nwait 1\ntap SettingsButton 5\ntap TouchLayoutButton 5\nwait 0.5\n", "editor");
  engine::SceneObject* face = nullptr;
  engine_.for_each_object([&](engine::SceneObject& o) {
    if (o.name == "Fire" && o.active_in_hierarchy()) face = &o;
  });
  ASSERT_NE(face, nullptr) << "the editor shows no FIRE";
  const engine::Vec2 at = face->get_component<ui::RectTransform>()->screen_center();
  const engine::Vec2 to = at + engine::Vec2{-420, 240};
  std::ostringstream drag;
  drag << "drag " << at.x << ' ' << at.y << ' ' << to.x << ' ' << to.y << " 0.6\nwait 0.3\ntap LayoutDone 5\n";
  play(drag.str(), "move FIRE");
  const engine::Vec2 placed = face->get_component<ui::RectTransform>()->screen_center();
  // The editor's grid is 20 canvas units: the face snaps to within half of it of the finger.
  const float half_grid = 10 * face->get_component<ui::RectTransform>()->root_canvas()->scale_factor() + 1;
  EXPECT_LE(std::abs(placed.x - to.x), half_grid) << "the face does not follow the finger";
  EXPECT_LE(std::abs(placed.y - to.y), half_grid) << "the face does not follow the finger";

  enter({});
  EXPECT_LT(glm::distance(object_at("FireButton")->get_component<ui::RectTransform>()->screen_center(), placed), 2.0f);
}

}  // namespace
}  // namespace road

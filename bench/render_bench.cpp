// Drawing a mission-sized scene: 2,000 mesh renderers (crates, barrels, buildings, rocks and
// zombies made of four shapes each) in fog, with the mission HUD on top, at 1280 × 720.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/render_bench
//
// BM_DrawMissionFrame needs a display (it is skipped without one) and reports frames per
// second as `fps`; on a machine without a GPU that is Mesa's software rasteriser. Set
// REVENANT_BENCH_PNG=file.png to keep a picture of the scene. BM_BuildMissionFrame measures the
// renderer's own work per frame (culling and batching), headless.
//
// BM_DrawRealMission draws the game's own mission scene (content::build_mission: the level with
// its surfaces, the sun's shadow, the sky, the HUD) with 30 and with 200 zombies standing in
// view down the street ahead, by day and by night (the second argument). With
// REVENANT_BENCH_SHOTS=DIR it also writes DIR/mission-N-day.png (and -night), and for 30 by day
// the player firing at the crowd and throwing a grenade into it (DIR/hit-*.png, DIR/blast-*.png);
// at 30 it stands three of the crowd close in front of the player (DIR/closeup-day.png, -night).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/mission/mission_level.h"
#include "content/mission/mission_scene.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/script_player.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/mission/mission_menu.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"
#include "engine/render/light.h"
#include "engine/render/palette.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/shapes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/util/log.h"
#include "engine/util/random.h"

namespace {

using namespace engine;
namespace pal = engine::palette;

// Turns the camera a little every frame and walks the zombies, so every frame re-culls and
// re-uploads moved transforms as a mission does.
class Sweep : public Cloneable<Sweep> {
 public:
  // At a step of 1/60 s this is 0.2 degrees a frame, a full turn in 30 seconds.
  float degrees_per_second = 12;
  void step() override {
    Vec3 e = transform().euler_angles();
    e.y += degrees_per_second * engine()->time().delta();
    // Only the yaw carries over from frame to frame; pitch and roll are written afresh as 8 and 0,
    // so they can't drift.
    transform().set_euler_angles({8, e.y, 0});
  }
};

class Shamble : public Cloneable<Shamble> {
 public:
  Vec3 heading{0, 0, 1};
  // Scaled by the frame time: at 1/60 s a unit heading moves about 0.013 units a frame.
  void step() override { transform().translate(heading * (0.8f * engine()->time().delta())); }
};

// Returns the number of mesh renderers made: 1 ground, 200 + 600 + 400 + 199 props and 150 zombies
// of 4 shapes, 2,000 in all. Everything random comes from the one seeded generator, so an extra
// draw anywhere shifts all that is placed after it.
int build_world(Scene& s) {
  Random rng(42);
  auto& settings = s.create_object("Lighting").add_component<RenderSettings>();
  settings.fog = true;
  settings.fog_color = pal::kFog;
  settings.fog_start = 15;
  settings.fog_end = 90;
  settings.ambient_light = pal::kAmbient;
  SceneObject& sun = s.create_object("Sun");
  sun.transform().set_euler_angles({50, -35, 0});
  sun.add_component<Light>().color = pal::kSun;

  SceneObject& player = s.create_object("Player");
  player.tag = "ViewCamera";
  player.transform().set_position({0, 1.7f, 0});
  auto& cam = player.add_component<Camera>();
  cam.background = pal::kSky;
  // Beyond the fog's end at 90, so what the far plane cuts off has already faded into the fog.
  cam.far_clip = 120;
  player.add_component<Sweep>();

  int renderers = 0;
  SceneObject& ground = s.create_object("Ground");
  ground.transform().set_local_scale({24, 1, 24});
  add_shape(ground, PrimitiveShape::plane, Material(pal::kGround));
  ++renderers;

  // Draws points in a square of 220 units until one lies at least min_r from the origin, where the
  // camera stands. min_r must stay well below 155, the distance to the square's corners, or the
  // loop would not end.
  auto place = [&](float min_r) {
    for (;;) {
      const Vec3 p{rng.range(-110.0f, 110.0f), 0, rng.range(-110.0f, 110.0f)};
      if (glm::length(p) >= min_r) return p;
    }
  };
  // Takes a point on the ground and raises the centre by half the vertical scale, so a box 10 high
  // is centred at y = 5. A sphere is raised by only 0.3 of it, which sinks it partly into the
  // ground. Each call counts one renderer.
  auto prop = [&](PrimitiveShape kind, Vec3 pos, Vec3 scale, Color c) {
    SceneObject& o = s.create_object("Prop");
    o.transform().set_position(pos + Vec3(0, scale.y * (kind == PrimitiveShape::sphere ? 0.3f : 0.5f), 0));
    o.transform().set_local_scale(scale);
    o.transform().set_euler_angles({0, rng.range(0.0f, 360.0f), 0});
    add_shape(o, kind, Material(c));
    ++renderers;
  };
  // Buildings keep 12 units from the camera: the widest, 12 x 12, reaches about 8.5 from its
  // centre to a corner, so none can enclose the view.
  for (int i = 0; i < 200; ++i) {
    const float h = rng.range(4.0f, 14.0f);
    prop(PrimitiveShape::box, place(12), {rng.range(5.0f, 12.0f), h, rng.range(5.0f, 12.0f)}, lerp(pal::kConcrete, pal::kRust, rng.value() * 0.3f));
  }
  for (int i = 0; i < 600; ++i) {
    const float k = rng.range(0.7f, 1.3f);
    prop(PrimitiveShape::box, place(3), {k, k, k}, lerp(pal::kRust, palette::rgb(120, 100, 70), rng.value()));
  }
  for (int i = 0; i < 400; ++i) prop(PrimitiveShape::cylinder, place(3), {0.8f, 0.6f, 0.8f}, lerp(palette::rgb(60, 110, 160), pal::kRust, rng.value()));
  // One short of 200 because the ground is a renderer too; together they keep the total at a round
  // 2,000.
  for (int i = 0; i < 199; ++i) {
    const float k = rng.range(0.6f, 2.2f);
    prop(PrimitiveShape::sphere, place(3), {k * 1.4f, k, k * 1.2f}, palette::rgb(110, 108, 100));
  }
  for (int i = 0; i < 150; ++i) {
    SceneObject& z = s.create_object("Zombie");
    z.transform().set_position(place(6) + Vec3(0, 1, 0));
    z.transform().set_euler_angles({0, rng.range(0.0f, 360.0f), 0});
    // Read after the yaw is set, so each zombie walks the way it faces.
    z.add_component<Shamble>().heading = z.transform().forward();
    add_shape(z, PrimitiveShape::capsule, Material(pal::kZombieSkin)).object().transform().set_local_scale({0.7f, 0.9f, 0.7f});
    add_shape_child(z, "Head", PrimitiveShape::sphere, Material(pal::kZombieSkin), {0, 1.05f, 0}, {0.5f, 0.5f, 0.5f});
    add_shape_child(z, "ArmL", PrimitiveShape::box, Material(palette::rgb(70, 70, 80)), {-0.45f, 0.3f, 0.35f}, {0.18f, 0.18f, 0.8f});
    add_shape_child(z, "ArmR", PrimitiveShape::box, Material(palette::rgb(70, 70, 80)), {0.45f, 0.3f, 0.35f}, {0.18f, 0.18f, 0.8f});
    // Body, head and two arms; keep this in step with the shapes added above, as the count is
    // reported.
    renderers += 4;
  }
  return renderers;
}

// The one anchor serves as both anchors and as pivot, so a corner of the element hangs on the same
// corner of its parent and pos is the offset between them. With {1, 1}, a pos of {-10, -10} sets
// the element 10 in from the top right. As the two anchors coincide, size_delta is the whole size.
SceneObject& box(SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  SceneObject& o = parent.create_child("Element");
  auto& rt = o.add_component<ui::RectTransform>();
  rt.anchor_min = rt.anchor_max = rt.pivot = anchor;
  rt.anchored_position = pos;
  rt.size_delta = size;
  return o;
}

// An empty texture leaves the sprite unset, and the colour is applied either way. The component is
// returned so that callers can change its fill or hang children on its object().
ui::Image& image(SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, ui::TextureRef t, Color c = {1, 1, 1, 1}) {
  auto& img = box(parent, anchor, pos, size).add_component<ui::Image>();
  if (t) img.sprite = ui::Sprite::whole(std::move(t));
  img.color = c;
  return img;
}

// The box is placed as for an image; align only moves the words within it, so right-hand text
// needs both a right anchor and middle_right.
ui::Text& text(SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, std::string s, int font, Color c,
               ui::TextAnchor align = ui::TextAnchor::middle_left) {
  auto& t = box(parent, anchor, pos, size).add_component<ui::Text>();
  t.text = std::move(s);
  t.font_size = font;
  t.color = c;
  t.alignment = align;
  return t;
}

// Lays out the HUD with fixed sample values, so its content is the same on every run. Positions
// are written for a 1280 x 720 canvas.
void build_hud(Scene& s) {
  SceneObject& root = s.create_object("HUD");
  root.add_component<ui::Canvas>();
  // The texture is a quarter of the screen's size each way and is stretched over it, which takes a
  // sixteenth of the pixels.
  image(root, {0.5f, 0.5f}, {0, 0}, {1280, 720}, textures::vignette(320, 180, palette::rgb(0, 0, 0, 140)));
  image(root, {0.5f, 0.5f}, {0, 0}, {40, 40}, textures::icon(textures::Icon::crosshair, 64, pal::kText), {1, 1, 1, 0.8f});

  // Vitals, top left.
  auto& card = image(root, {0, 1}, {pal::kMargin, -pal::kMargin}, {360, 176}, textures::panel(360, 176, pal::kCorner, pal::kPanel, pal::kPanelBorder));
  // Icons, colours and amounts are matched by index; a fifth bar needs an entry in all three and a
  // higher loop bound.
  const textures::Icon icons[] = {textures::Icon::health, textures::Icon::satiety, textures::Icon::hydration, textures::Icon::stamina};
  const Color colours[] = {pal::kHealth, pal::kSatiety, pal::kHydration, pal::kStamina};
  const float amounts[] = {0.82f, 0.55f, 0.4f, 0.95f};
  // Made once and shared by the four bars, as the track looks the same under each.
  const auto track = textures::rounded_rect(280, 18, 9, pal::kBarTrack);
  for (int i = 0; i < 4; ++i) {
    const float y = -pal::kPadding - 38.0f * static_cast<float>(i);
    image(card.object(), {0, 1}, {pal::kPadding, y}, {28, 28}, textures::icon(icons[i], 56, colours[i]));
    // The bar is 18 high beside an icon of 28, so it starts (28 - 18) / 2 = 5 lower to be centred
    // on it.
    image(card.object(), {0, 1}, {56, y - 5}, {280, 18}, track);
    // The fill has the track's place and size and is cut by fill_amount, not resized: 0.82 shows
    // about 230 of the 280 units, and the rounded left end keeps its shape.
    auto& fill = image(card.object(), {0, 1}, {56, y - 5}, {280, 18}, textures::rounded_rect(280, 18, 9, colours[i]));
    fill.type = ui::ImageType::filled;
    fill.fill_amount = amounts[i];
  }

  // Objectives, top right.
  auto& obj = image(root, {1, 1}, {-pal::kMargin, -pal::kMargin}, {340, 150}, textures::panel(340, 150, pal::kCorner, pal::kPanel, pal::kPanelBorder));
  text(obj.object(), {0, 1}, {pal::kPadding, -pal::kPadding}, {300, 32}, "Objectives", pal::kFontBody, pal::kAccent);
  text(obj.object(), {0, 1}, {pal::kPadding, -52}, {300, 28}, "Walkers  7 / 12", pal::kFontSmall, pal::kText);
  text(obj.object(), {0, 1}, {pal::kPadding, -82}, {300, 28}, "Runners  2 / 4", pal::kFontSmall, pal::kText);
  text(obj.object(), {0, 1}, {pal::kPadding, -112}, {300, 28}, "Dogs  0 / 2", pal::kFontSmall, pal::kTextDim);

  // Weapon and ammunition, bottom right, with the fire, aim and reload controls.
  text(root, {1, 0}, {-pal::kMargin, 300}, {300, 48}, "24 / 120", pal::kFontTitle, pal::kText, ui::TextAnchor::middle_right);
  image(root, {1, 0}, {-330, 304}, {40, 40}, textures::icon(textures::Icon::ammo, 64, pal::kText));
  // One disc texture serves all three buttons, drawn at 150 and at 96 units.
  const auto round = textures::circle(160, pal::kPanel, 3, pal::kPanelBorder);
  image(root, {1, 0}, {-pal::kMargin, pal::kMargin}, {150, 150}, round);
  // The further 40 each way centres a 70 unit icon in the 150 unit button: (150 - 70) / 2. The
  // smaller buttons use (96 - 56) / 2 = 20 in the same way.
  image(root, {1, 0}, {-pal::kMargin - 40, pal::kMargin + 40}, {70, 70}, textures::icon(textures::Icon::crosshair, 96, pal::kAccent));
  image(root, {1, 0}, {-190, pal::kMargin}, {96, 96}, round);
  image(root, {1, 0}, {-210, pal::kMargin + 20}, {56, 56}, textures::icon(textures::Icon::reload, 96, pal::kText));
  image(root, {1, 0}, {-pal::kMargin, 190}, {96, 96}, round);
  image(root, {1, 0}, {-pal::kMargin - 20, 210}, {56, 56}, textures::icon(textures::Icon::backpack, 96, pal::kText));

  // Movement stick and the map, bottom left.
  SceneObject& stick = box(root, {0, 0}, {pal::kMargin, pal::kMargin}, {220, 220});
  // Set on the parent, so the ring and the knob fade together.
  stick.add_component<ui::CanvasGroup>().alpha = 0.6f;
  image(stick, {0.5f, 0.5f}, {0, 0}, {220, 220}, textures::ring(220, 8, pal::kText));
  // Off centre by {20, 30}, as if a thumb were pushing the stick.
  image(stick, {0.5f, 0.5f}, {20, 30}, {96, 96}, textures::circle(96, pal::kText));
  // A raw image takes a texture without a sprite, so this is built on box() and not on image().
  auto& map = box(root, {0, 1}, {pal::kMargin, -220}, {200, 200}).add_component<ui::RawImage>();
  map.texture = textures::circle(200, palette::rgb(40, 52, 44, 220), 3, pal::kPanelBorder);
  // The map's centre is at {margin + 100, -320}; the pin is 20 wide and hangs by its top left
  // corner, hence 10 less across and 10 higher.
  image(root, {0, 1}, {pal::kMargin + 90, -310}, {20, 20}, textures::icon(textures::Icon::map_pin, 32, pal::kAccent));
  text(root, {0.5f, 1}, {0, -pal::kMargin}, {400, 40}, "$ 1,250", pal::kFontHeading, pal::kMoney, ui::TextAnchor::middle_center);
}

// Holds the engine and the recipe for its scene, but builds nothing yet: renderers stays 0 until
// the caller opens scene 0. The recipe captures this, so the object must not be moved or copied
// once made.
struct MissionScene {
  std::string data_dir = (std::filesystem::temp_directory_path() / "revenant-render-bench").string();
  std::unique_ptr<Engine> engine;
  int renderers = 0;
  MissionScene() {
    log::set_console_enabled(false);
    EngineConfig c;
    c.data_dir = data_dir;
    engine = std::make_unique<Engine>(c);
    engine->system<Input>();
    engine->system<ui::UiSystem>();
    engine->scene_table().add(0, "Mission", [this](Scene& s) {
      renderers = build_world(s);
      build_hud(s);
    });
  }
};

void BM_DrawMissionFrame(benchmark::State& state) {
  if (!platform::display_available()) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
    return;
  }
  MissionScene m;
  platform::WindowOptions o;
  std::string error;
  // The window is opened on an engine that has no scene yet; drawing is switched on and the scene
  // opened only once it has succeeded.
  auto window = platform::Window::open(*m.engine, o, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  m.engine->set_headless(false);
  m.engine->open_scene(0);
  // The engine draws inside run_frame, so that call has to stand between begin_frame and present.
  auto frame = [&] {
    window->begin_frame();
    m.engine->run_frame(1.0 / 60);
    window->present();
  };
  for (int i = 0; i < 5; ++i) frame();  // uploads, text rasterising
  // Taken before the CPU clock is read and before the timed loop, so that reading back and writing
  // the picture costs the figures nothing.
  if (const char* png = std::getenv("REVENANT_BENCH_PNG")) {
    window->begin_frame();
    m.engine->run_frame(1.0 / 60);
    // The pixels are read before present, because a back buffer's contents are not guaranteed
    // after the swap. That is why frame() can't be used here.
    write_png(png, window->renderer().read_pixels(), error);
    window->present();
  }
  auto process_cpu = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  };
  const double cpu0 = process_cpu();
  for (auto _ : state) frame();
  // The rasteriser's threads included: what a frame costs the machine, however busy it is.
  state.counters["all_threads_cpu_ms"] = 1000 * (process_cpu() - cpu0) / static_cast<double>(state.iterations());
  // These are the counts of the last frame only, not an average; the camera turns, so drawn and
  // triangles depend on where it stopped.
  const RenderStats& st = m.engine->system<RenderSystem>().stats();
  // A rate counter is divided by the elapsed time, which UseRealTime makes wall-clock time: 180
  // frames in 3 seconds report 60.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["renderers"] = m.renderers;
  state.counters["drawn"] = st.instances;
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["triangles"] = static_cast<double>(st.triangles);
  state.counters["ui_items"] = st.ui_items;
  // Names the OpenGL renderer beside the figures, since results from a GPU and from a software
  // rasteriser can't be compared.
  state.SetLabel(window->renderer().renderer_name());
  if (window->renderer().error_count() != 0) state.SkipWithError("OpenGL reported errors");
}
// Real time, because drawing also happens outside the main thread, whose CPU time alone would make
// a frame look too cheap.
BENCHMARK(BM_DrawMissionFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_BuildMissionFrame(benchmark::State& state) {
  MissionScene m;
  m.engine->open_scene(0);
  // One frame before the loop, so that the first frame of the new scene is not timed.
  m.engine->run_frame(1.0 / 60);
  RenderSystem& rs = m.engine->system<RenderSystem>();
  // Each pass steps the scene and then builds the draw lists, so the figure holds the movement of
  // camera and zombies as well as the culling and batching.
  for (auto _ : state) {
    m.engine->run_frame(1.0 / 60);
    benchmark::DoNotOptimize(rs.build_frame().instances.data());
  }
  state.counters["renderers"] = m.renderers;
  state.counters["drawn"] = static_cast<double>(rs.last_frame().instances.size());
}
BENCHMARK(BM_BuildMissionFrame)->Unit(benchmark::kMicrosecond);

// User plus system time of all the process's threads since it started, so only the difference
// between two calls means anything. It can grow faster than the clock when several threads work.
double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// --- the real mission --------------------------------------------------------------------------

struct RealMission {
  std::string data_dir;
  std::unique_ptr<Engine> engine;
  // Null means that the set-up failed and error says why; frame(), shot() and play() may be called
  // only when it is set.
  std::unique_ptr<platform::Window> window;
  std::string error;

  // Writes a profile, opens the mission on it, lets it start and then arranges player and crowd.
  // It doesn't throw for a missing window, player or controller, but returns with window null; the
  // object is complete even then, so the destructor still clears the directory.
  RealMission(int zombies, bool night) {
    log::set_console_enabled(false);
    data_dir = (std::filesystem::temp_directory_path() / ("revenant-render-real-" + std::to_string(zombies))).string();
    // Day and night runs with the same number of zombies share this path, so whatever an earlier
    // run left is removed before the profile is written.
    std::filesystem::remove_all(data_dir);
    std::filesystem::create_directories(data_dir);
    // A rifle and grenades in the profile, as the hub would leave them.
    auto put = [&](const char* name, const char* text) { std::ofstream(data_dir + "/" + name) << text; };
    // The profile and the preferences below have to be in place before open_scene, so that the
    // mission starts from them.
    put("Menu_playerData", R"({"health":100,"money":0,"rank":1,"expn":0})");
    put("Menu_weaponData", R"({"primaryWeaponString":"AR15","secondaryWeaponString":"","primaryWeaponAmmo":30,"secondaryWeaponAmmo":0})");
    put("Menu_inventoryData", R"({"itemNames":["Grenade"],"ammoNames":["5.56mm Rounds"],"ammoCount":[120]})");
    EngineConfig c;
    c.data_dir = data_dir;
    // A fixed seed, so that runs can be compared with each other.
    c.seed = 7;
    engine = std::make_unique<Engine>(c);
    Engine& e = *engine;
    e.prefs().set_int("ConsentState", 1);
    e.prefs().set_string("AdsStatusIsSet", "Yes");
    e.prefs().set_string("AdsEnabled", "No");
    e.prefs().set_int("transfer_mission_value", night ? 1 : 0);  // mission 1 is fought at night
    e.scene_table().add(2, "Mission", content::build_mission);
    platform::WindowOptions o;
    window = platform::Window::open(e, o, error);
    if (!window) return;
    e.set_headless(false);
    e.open_scene(2);
    for (int i = 0; i < 60; ++i) frame();  // set-up, the profile, the start card
    // The player at the south end of the street x = -40, looking north up it.
    SceneObject* player = e.find_with_tag("Player");
    auto* menu = e.find_component<game::missionMenu>();
    if (!player || !menu) {
      error = "no player or mission controller";
      // Dropping the window is how the failure is reported, as the caller tests only that.
      window.reset();
      return;
    }
    player->transform().set_position({-40, -1.2f, -100});
    player->transform().set_rotation(euler_degrees({0, 0, 0}));
    // The crowd stands in the street ahead, 6 to 60 m away, each kind in turn; their agents
    // are off, so they stay where they are put (idle, but posed and animated).
    Random rng(11);
    // Counting starts from the enemies the mission has already made: with 12 there and 30 wanted,
    // 18 are added. If it has made more than were asked for, none are removed. The remainder by 6
    // needs at least six entries in all_enemies.
    for (int i = static_cast<int>(menu->created_enemies.size()); i < zombies; ++i) {
      const Vec3 at{-40 + rng.range(-5.0f, 5.0f), content::mission_level::kGroundY, -94 + rng.range(0.0f, 54.0f)};
      // The player looks along yaw 0, so 180 turns a zombie to face him, with up to 40 degrees
      // either way for variety.
      SceneObject& z = e.instantiate(*menu->all_enemies[static_cast<std::size_t>(i % 6)], at, euler_degrees({0, 180 + rng.range(-40.0f, 40.0f), 0}));
      z.set_active(true);
      // Listed with the mission's own enemies, so the loop below and the picture code treat them
      // alike.
      menu->created_enemies.emplace_back(&z);
    }
    for (auto& z : menu->created_enemies) {
      if (!z.get()) continue;
      if (auto* agent = z.get()->get_component<NavMeshAgent>()) agent->set_enabled(false);
      // Those added above stand at x -45 to -35 and z -94 to -40, inside the limits tested here,
      // so they keep their places and only strays are moved.
      const Vec3 p = z.get()->transform().position();
      if (std::abs(p.x + 40) > 8 || p.z < -95 || p.z > -38)  // the mission's own, elsewhere: into view too
        z.get()->transform().set_position({-40 + rng.range(-5.0f, 5.0f), content::mission_level::kGroundY, -90 + rng.range(0.0f, 50.0f)});
    }
    // Untimed frames that let the new and moved zombies be posed and drawn once before anything is
    // measured.
    for (int i = 0; i < 10; ++i) frame();
  }
  // The window was opened on the engine and so goes first; the directory goes last, when the
  // engine can no longer write to it.
  ~RealMission() {
    window.reset();
    engine.reset();
    std::filesystem::remove_all(data_dir);
  }
  void frame() {
    window->begin_frame();
    engine->run_frame(1.0 / 60);
    window->present();
  }
  // Also moves the game on by 1/60 s, so shots in a row show successive frames. A picture that
  // can't be written is passed over in silence, as err is dropped.
  void shot(const std::string& path) {
    window->begin_frame();
    engine->run_frame(1.0 / 60);
    std::string err;
    write_png(path, window->renderer().read_pixels(), err);
    window->present();
  }
  // Runs frames until the script has finished, or for at most 2,000 of them, about 33 seconds of
  // game time, so a script that never ends can't hang the benchmark.
  void play(const std::string& script) {
    auto& player = engine->system<ScriptPlayer>();
    player.load_text(script, "bench");
    for (int i = 0; i < 2000 && !player.finished(); ++i) frame();
  }
};

// A soldier, a walker and a dealer from the crowd stood an arm's length ahead, facing the
// player: heads, eyes, helmet and hat as a player sees them up close. They go back afterwards.
void close_up(RealMission& m, const std::string& path) {
  auto* menu = m.engine->find_component<game::missionMenu>();
  SceneObject* view = m.engine->find_with_tag("ViewCamera");
  if (!menu || !view) return;
  const Vec3 eye = view->transform().position();
  Vec3 ahead = view->transform().forward();
  // Dropping the height keeps the distances below level even when the camera looks up or down; the
  // vector is shorter afterwards and has to be normalised again.
  ahead.y = 0;
  ahead = glm::normalize(ahead);
  // Up crossed with ahead gives the right-hand side: for ahead = +z the result is +x.
  const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), ahead));
  struct Moved {
    SceneObject* z;
    Vec3 was;
    Quat turned;
  };
  // Where each one stood and how it was turned, so that the crowd can be put back after the
  // picture.
  std::vector<Moved> moved;
  const std::pair<const char*, float> kinds[] = {{"zombiesoldier", -0.55f}, {"zombiewalker", 0.0f}, {"armsdealer", 0.6f}};
  // Takes the first living zombie of each kind and leaves out a kind that the crowd doesn't have.
  for (const auto& [tag, side] : kinds) {
    for (auto& w : menu->created_enemies) {
      SceneObject* z = w.get();
      if (!z || z->tag != tag) continue;
      moved.push_back({z, z->transform().position(), z->transform().rotation()});
      // Those at the sides stand a little further off: the middle one at 2.4, the soldier at 2.4 +
      // 0.55 * 0.8 = 2.84 and the dealer at 2.88.
      const Vec3 at = eye + ahead * (2.4f + std::abs(side) * 0.8f) + right * side;
      z->transform().set_position({at.x, content::mission_level::kGroundY, at.z});
      // atan2 of x and z gives the yaw of the view direction, and 180 more turns the zombie back
      // towards the camera.
      z->transform().set_rotation(euler_degrees({0, glm::degrees(std::atan2(ahead.x, ahead.z)) + 180, 0}));
      break;
    }
  }
  for (int i = 0; i < 2; ++i) m.frame();
  m.shot(path);
  for (const Moved& v : moved) {
    v.z->transform().set_position(v.was);
    v.z->transform().set_rotation(v.turned);
  }
}

// The close-up puts its zombies back, but the rifle and the grenade change the crowd for good.
// With pictures on, the timed frames of the 30 by day run therefore start from what they leave.
void take_pictures(RealMission& m, const std::string& dir, int zombies, bool night) {
  const std::string tag = std::to_string(zombies) + (night ? "-night" : "-day");
  m.shot(dir + "/mission-" + tag + ".png");
  if (zombies != 30) return;
  close_up(m, dir + "/closeup-" + std::string(night ? "night" : "day") + ".png");
  if (night) return;
  // The rifle at the nearest of the crowd, put in the sights: muzzle flash, tracer and blood.
  if (auto* menu = m.engine->find_component<game::missionMenu>(); menu && !menu->created_enemies.empty() && menu->created_enemies[0].get())
    menu->created_enemies[0].get()->transform().set_position({-40.3f, content::mission_level::kGroundY, -93});
  // The script ends with the button still down, so the eight shots that follow, one frame each,
  // are taken while the rifle fires; the next script releases it.
  m.play("wait 4\nkey 1\nwait 1\npress mouse0\n");
  for (int i = 0; i < 8; ++i) m.shot(dir + "/hit-" + std::to_string(i) + ".png");
  m.play("release mouse0\nwait 0.5\n");
  // A grenade into them.
  m.play("key g\nwait 1\ntap FireButton\nwait 2.7\n");
  // 24 successive frames, 0.4 seconds of game time.
  for (int i = 0; i < 24; ++i) m.shot(dir + "/blast-" + std::to_string(i) + ".png");
}

// The library may call this several times while it looks for an iteration count, and each call
// builds the whole mission anew. That set-up is outside the timed loop.
void BM_DrawRealMission(benchmark::State& state) {
  if (!platform::display_available()) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
    return;
  }
  const int zombies = static_cast<int>(state.range(0));
  const bool night = state.range(1) != 0;
  RealMission m(zombies, night);
  if (!m.window) {
    state.SkipWithError(("no mission window: " + m.error).c_str());
    return;
  }
  if (const char* dir = std::getenv("REVENANT_BENCH_SHOTS")) {
    std::filesystem::create_directories(dir);
    take_pictures(m, dir, zombies, night);
  }
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) m.frame();
  state.counters["all_threads_cpu_ms"] = 1000 * (process_cpu_seconds() - cpu0) / static_cast<double>(state.iterations());
  const RenderStats& st = m.engine->system<RenderSystem>().stats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["zombies"] = zombies;
  state.counters["drawn"] = st.instances;
  state.counters["shadow_casters"] = st.shadow_casters;
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["triangles"] = static_cast<double>(st.triangles);
  state.SetLabel(std::string(night ? "night, " : "day, ") + m.window->renderer().renderer_name());
  if (m.window->renderer().error_count() != 0) state.SkipWithError("OpenGL reported errors");
}
// The pairs are the number of zombies, then 0 for day or 1 for night.
BENCHMARK(BM_DrawRealMission)->Args({30, 0})->Args({200, 0})->Args({30, 1})->Args({200, 1})
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

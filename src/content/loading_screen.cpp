#include "content/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/fades.h"
#include "content/ui_parts.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"
#include "game/scenes/loading_screen_bar_system.h"

namespace content {

namespace {

namespace ui = engine::ui;
using ui_parts::Place;
namespace palette = ui_parts::palette;

constexpr float kBarWidth = 880;   // [Units: canvas units]
constexpr float kBarHeight = 14;   // [Units: canvas units]
constexpr float kBarBottom = 96;   // [Units: canvas units] from the bottom edge

// Dark at the edges, clear in the middle; the image's alpha sets how strong it is.
ui::SpriteRef vignette_sprite() {
  static const ui::SpriteRef sprite = [] {
    constexpr int w = 128, h = 72;
    auto tex = std::make_shared<ui::Texture>(w, h, engine::Color{0, 0, 0, 0});
    tex->name = "vignette";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float dx = (x + 0.5f) / w * 2 - 1;
        const float dy = (y + 0.5f) / h * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
        const float a = std::clamp((d - 0.35f) / 0.65f, 0.0f, 1.0f);
        tex->set_pixel(x, y, {0, 0, 0, a * a * (3 - 2 * a)});
      }
    return ui::Sprite::whole(tex, "vignette");
  }();
  return sprite;
}

// Three dim backdrops the screen steps through while it waits, each with a faint band of the
// accent colour, so the change is felt rather than seen.
void add_backgrounds(engine::SceneObject& root, game::LoadingScreenBarSystem& screen) {
  engine::SceneObject& holder = root.create_child("Backgrounds");
  ui_parts::fill_parent(holder).edge_to_edge = true;
  const engine::Color tones[] = {
      engine::Color::from_bytes(16, 19, 23),
      engine::Color::from_bytes(22, 18, 18),
      engine::Color::from_bytes(15, 20, 19),
  };
  const float band_heights[] = {220, 160, 260};
  for (int i = 0; i < 3; ++i) {
    ui::Image& bg = ui_parts::full_screen_image(holder, "Background" + std::to_string(i), tones[i]);
    engine::Color band = palette::kAccent;
    band.a = 0.06f;
    ui_parts::panel(bg.object(), "Band", band, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40.0f * (i - 1)}, {1280, band_heights[i]}}, false);
    bg.object().set_active(i == 0);
    screen.backgroundImages.push_back(&bg.object());
  }
}

}  // namespace

game::LoadingScreenBarSystem& build_loading_screen(engine::Scene& scene) {
  engine::SceneObject& root = ui_parts::canvas(scene, "LoadingScreen", kLoadingScreenSortOrder);
  auto& screen = root.add_component<game::LoadingScreenBarSystem>();
  screen.backGroundImageAndLoop = true;
  screen.LoopTime = 2;
  screen.vignetteEfectVolue = 0.75f;

  add_backgrounds(root, screen);

  ui::Image& vignette = ui_parts::full_screen_image(root, "VignetteEfect", {0, 0, 0, 1}, false);
  vignette.sprite = vignette_sprite();

  // The hint: a dark card in the middle of the screen.
  ui::Image& card = ui_parts::panel(root, "HintCard", palette::kPanel, ui_parts::centred({0, 40}, {880, 250}), false);
  engine::Color rule = palette::kAccent;
  ui_parts::panel(card.object(), "Rule", rule, {{0, 1}, {0, 1}, {0, 0}, {880, 4}}, false);
  ui::Text& hint = ui_parts::label(card.object(), "Hint", "", 24, ui_parts::centred({0, 0}, {880, 250}),
                                   ui::TextAnchor::middle_left);
  ui_parts::fill_parent(hint.object(), ui_parts::kMargin);
  hint.line_spacing = 1.15f;
  screen.hintText = &hint;

  // The bar: a frame, and the fill whose horizontal scale is the progress (pivot on its left).
  ui_parts::label(root, "LoadingLabel", "LOADING", 20, {{0.5f, 0}, {0, 0}, {-kBarWidth / 2, kBarBottom + 28}, {300, 28}},
                  ui::TextAnchor::lower_left, palette::kTextMuted)
      .font_style = ui::FontStyle::bold;
  ui::Image& frame = ui_parts::panel(root, "BarFrame", palette::kPanelRaised,
                                     {{0.5f, 0}, {0.5f, 0}, {0, kBarBottom}, {kBarWidth, kBarHeight}}, false);
  ui::Image& fill = ui_parts::panel(frame.object(), "Bar", palette::kAccent, {{0, 0.5f}, {0, 0.5f}, {0, 0}, {kBarWidth, kBarHeight}},
                                    false);
  fill.object().transform().set_local_scale({0, 0.9f, 1});
  screen.bar = &fill.object();

  ui::Text& percent = ui_parts::label(root, "Percentage", "%", 22,
                                      {{0.5f, 0}, {1, 0}, {kBarWidth / 2, kBarBottom + 28}, {200, 28}},
                                      ui::TextAnchor::lower_right);
  percent.font_style = ui::FontStyle::bold;
  screen.loadingText = &percent;

  // Uncovers the loading screen as it opens; the load waits for it to finish.
  screen.get_fadeout = &add_fade_out_cover(root, "FadeOut");
  // Covers it once the scene is loaded; the new scene comes in when it is complete.
  engine::SceneObject& cover = add_fade_in_cover(root, "FadeIn");
  cover.set_active(false);
  screen.fadeIn = &cover;

  root.set_active(false);
  return screen;
}

}  // namespace content

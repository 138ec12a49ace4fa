/*
 * Paints the catalogue pictures out of rectangles and ellipses and keeps every finished one for
 * reuse. A lookup goes to a cache by name; on a miss a draw function sets up a Painter, picks the
 * drawing that belongs to the name and wraps the texture in a sprite. Later shapes cover earlier
 * ones, so the order of calls within a drawing is its stacking order. The caches take no lock, so
 * lookups must not run on two threads at once.
 */
#include "content/catalogue/icons.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace content {

namespace {

using engine::Color;

Color rgb(int r, int g, int b) { return Color::from_bytes(r, g, b); }

// A few filled shapes in texture pixels, (0, 0) the top-left corner.
class Painter {
 public:
  // Starts with alpha 0 everywhere, so pixels no shape touches stay clear.
  Painter(int w, int h) : texture_(std::make_shared<engine::ui::Texture>(w, h, Color{0, 0, 0, 0})) {}

  // The far edges are left out: rect(25, 12, 14, 6) fills columns 25 to 38 and rows 12 to 17. A
  // width or height of 0 or less paints nothing. Bounds are not checked here, so drawings keep
  // their shapes inside the texture size.
  void rect(int x, int y, int w, int h, Color c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) texture_->set_pixel(i, j, c);
  }
  // An ellipse centred at (cx, cy) with radii rx, ry.
  void ellipse(float cx, float cy, float rx, float ry, Color c) {
    // The casts drop fractions, so the box scanned reaches one pixel further on the far side, and
    // the test below decides what is painted.
    for (int j = static_cast<int>(cy - ry); j <= static_cast<int>(cy + ry) + 1; ++j)
      for (int i = static_cast<int>(cx - rx); i <= static_cast<int>(cx + rx) + 1; ++i) {
        // Measures from the pixel's centre, in units of the radii, which therefore must not be 0.
        // With cx 32 and rx 5, column 36 gives 0.9 and can be inside, while column 37 gives 1.1
        // and is out.
        const float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
        if (dx * dx + dy * dy <= 1) texture_->set_pixel(i, j, c);
      }
  }
  // A rectangle with its top edge shaded lighter, so flat shapes read as solid.
  void block(int x, int y, int w, int h, Color c) {
    // The fill has to come first, as both bands are painted over it. A block 42 high gets 42 / 6 =
    // 7 light rows at the top and 42 / 8 = 5 dark ones at the foot; at height 4 both divisions
    // give 0, and max keeps one row of each.
    rect(x, y, w, h, c);
    rect(x, y, w, std::max(1, h / 6), lighter(c));
    rect(x, y + h - std::max(1, h / 8), w, std::max(1, h / 8), darker(c));
  }
  // Moves each channel 35% of the way to 1, so a channel within 0 to 1 cannot overshoot: 0.2
  // becomes 0.2 + 0.8 * 0.35 = 0.48. Alpha is kept.
  static Color lighter(Color c) { return {c.r + (1 - c.r) * 0.35f, c.g + (1 - c.g) * 0.35f, c.b + (1 - c.b) * 0.35f, c.a}; }
  static Color darker(Color c) { return {c.r * 0.65f, c.g * 0.65f, c.b * 0.65f, c.a}; }

  engine::ui::SpriteRef sprite(std::string name) {
    // Copied before the move on the next line, which may leave name empty.
    texture_->name = name;
    return engine::ui::Sprite::whole(texture_, std::move(name));
  }

 private:
  engine::ui::TextureRef texture_;
};

// These colours come from calls to rgb, not from constants, so drawing has to wait until this
// file's static initialisers have run.
const Color kMetal = rgb(58, 60, 64);
const Color kSteel = rgb(120, 124, 130);
const Color kWood = rgb(139, 94, 52);
const Color kOlive = rgb(92, 104, 52);

void water_bottle(Painter& p) {
  p.block(22, 4, 20, 8, rgb(236, 236, 236));        // cap
  p.rect(25, 12, 14, 6, rgb(120, 190, 235));        // neck
  p.block(16, 18, 32, 42, rgb(70, 160, 225));       // bottle
  p.block(16, 30, 32, 14, rgb(245, 245, 245));      // label
  p.ellipse(32, 37, 5, 5, rgb(70, 160, 225));       // drop on the label
}

void energy_drink(Painter& p) {
  p.block(20, 6, 24, 6, kSteel);                    // lid
  p.block(18, 12, 28, 48, rgb(30, 30, 36));         // can
  p.rect(18, 26, 28, 4, rgb(120, 230, 60));         // stripes
  p.rect(18, 40, 28, 4, rgb(120, 230, 60));
  p.rect(29, 30, 6, 10, rgb(120, 230, 60));         // bolt
}

void canned_beans(Painter& p) {
  p.block(14, 10, 36, 6, kSteel);                   // rim
  p.block(14, 16, 36, 40, rgb(200, 200, 205));      // can
  p.block(14, 24, 36, 22, rgb(214, 110, 40));       // label
  // Centres fall at 20, 26, 32, 38 and 44; each bean is 5 wide, which leaves a one-pixel gap.
  for (int i = 0; i < 5; ++i) p.ellipse(20.0f + i * 6, 35, 2.5f, 2, rgb(150, 70, 30));  // beans
  p.block(14, 56, 36, 4, kSteel);
}

void first_aid_kit(Painter& p) {
  p.block(22, 6, 20, 8, rgb(90, 90, 90));           // handle
  p.block(6, 14, 52, 42, rgb(240, 240, 240));       // case
  p.rect(26, 20, 12, 30, rgb(210, 30, 40));         // cross
  p.rect(17, 29, 30, 12, rgb(210, 30, 40));
}

void bandages(Painter& p) {
  p.ellipse(28, 34, 20, 20, rgb(232, 220, 196));    // roll
  p.ellipse(28, 34, 7, 7, rgb(190, 176, 150));      // core
  p.block(40, 40, 20, 12, rgb(232, 220, 196));      // loose end
  p.rect(44, 44, 3, 3, rgb(210, 30, 40));
}

void grenade(Painter& p) {
  p.block(26, 4, 12, 10, kMetal);                   // fuse
  p.rect(38, 6, 14, 4, kSteel);                     // lever
  p.ellipse(48, 12, 4, 4, kSteel);                  // pin ring
  p.ellipse(32, 38, 18, 22, kOlive);                // body
  // Gives lines at rows 24, 32, 40, 48 and 56, drawn after the body so that it does not hide them.
  for (int j = 24; j < 58; j += 8) p.rect(15, j, 34, 2, Painter::darker(kOlive));  // segments
  p.rect(31, 16, 2, 44, Painter::darker(kOlive));
}

void ammo_box(Painter& p, Color band, int tips) {
  p.block(8, 24, 48, 34, kOlive);                   // box
  p.rect(8, 36, 48, 8, band);                       // calibre band
  for (int i = 0; i < tips; ++i) {                  // rounds standing in the open lid
    // Shares 40 pixels among the rounds in whole steps: 5 tips stand 8 apart, from 12 to 44, and 6
    // tips stand 6 apart, just touching as each is 6 wide. With 7 or more they would overlap.
    const int x = 12 + i * (40 / tips);
    p.block(x, 10, 6, 14, rgb(196, 150, 60));
    p.ellipse(x + 3.0f, 10, 3, 3, rgb(170, 110, 60));
  }
}

void crate(Painter& p) {
  p.block(8, 12, 48, 44, kWood);
  p.rect(8, 32, 48, 3, Painter::darker(kWood));
}

void rifle(Painter& p, Color body, bool long_barrel, bool scope) {
  const int barrel_end = long_barrel ? 186 : 172;
  // Drawn first so that the receiver and handguard cover its near end. It is 68 pixels long with
  // long_barrel and 54 without.
  p.rect(118, 24, barrel_end - 118, 5, kMetal);     // barrel
  p.block(52, 18, 70, 16, body);                    // receiver
  p.block(92, 20, 34, 12, Painter::darker(body));   // handguard
  p.block(6, 20, 48, 14, body);                     // stock
  p.rect(6, 20, 6, 22, kMetal);                     // butt plate
  p.block(62, 34, 12, 22, kMetal);                  // grip
  p.block(80, 34, 14, 20, kMetal);                  // magazine
  if (scope) {
    p.block(66, 8, 46, 8, kMetal);
    p.ellipse(66, 12, 5, 6, kSteel);
  } else {
    p.rect(70, 12, 4, 6, kMetal);                   // sights
    p.rect(112, 14, 3, 4, kMetal);
  }
}

void pistol(Painter& p, Color body) {
  p.block(56, 16, 84, 16, body);                    // slide
  p.rect(132, 18, 10, 6, kMetal);                   // muzzle
  p.block(62, 32, 22, 28, kMetal);                  // grip
  p.rect(84, 32, 14, 10, kMetal);                   // trigger guard
}

void bat(Painter& p, Color wood) {
  for (int i = 0; i < 150; ++i) {                   // tapering bat, handle to barrel
    // The half height grows from 3 to almost 12. Column 0 starts at row 29 and is 6 tall; column
    // 149 has half = 11.94, so it starts at row 20 and is 23 tall. The ellipse of radius 12 below
    // then rounds off the end.
    const float half = 3.0f + 9.0f * static_cast<float>(i) / 150.0f;
    p.rect(20 + i, static_cast<int>(32 - half), 1, static_cast<int>(2 * half), wood);
  }
  p.ellipse(171, 32, 4, 12, wood);
  p.block(12, 27, 12, 10, rgb(40, 40, 40));         // knob and tape
}

// Titles are compared letter for letter, so renaming an entry in the item table without changing
// its branch here turns its icon into the crate.
engine::ui::SpriteRef draw_item(std::string_view title) {
  Painter p(64, 64);
  const std::string name(title);
  if (name == "Water Bottle") water_bottle(p);
  else if (name == "Energy Drink") energy_drink(p);
  else if (name == "Canned Beans") canned_beans(p);
  else if (name == "First Aid Kit") first_aid_kit(p);
  else if (name == "Bandages") bandages(p);
  else if (name == "Grenade") grenade(p);
  else if (name == "5.56mm Rounds") ammo_box(p, rgb(200, 160, 40), 5);
  else if (name == "7.62mm Rounds") ammo_box(p, rgb(190, 60, 40), 4);
  else if (name == "9mm Rounds") ammo_box(p, rgb(60, 120, 200), 6);
  else if (name == ".50 BMG Rounds") ammo_box(p, rgb(30, 30, 30), 3);
  else crate(p);
  return p.sprite(name + " icon");
}

engine::ui::SpriteRef draw_weapon(std::string_view weapon_name) {
  Painter p(192, 64);
  const std::string name(weapon_name);
  if (name == "AR15") rifle(p, rgb(44, 46, 50), false, false);
  else if (name == "SCAR") rifle(p, rgb(186, 160, 112), false, false);
  else if (name == "M82A1") rifle(p, rgb(64, 70, 60), true, true);
  else if (name == "Glock") pistol(p, rgb(40, 40, 44));
  else if (name == "Bat") bat(p, kWood);
  else crate(p);
  return p.sprite(name + " icon");
}

engine::ui::SpriteRef cached(std::map<std::string, engine::ui::SpriteRef, std::less<>>& cache, std::string_view name,
                             engine::ui::SpriteRef (*draw)(std::string_view)) {
  // std::less<> lets find compare the string_view directly, so a std::string key is built only on
  // a miss. Unknown names are stored too, each with its own crate.
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  return cache.emplace(std::string(name), draw(name)).first->second;
}

}  // namespace

engine::ui::SpriteRef item_icon(std::string_view title) {
  static std::map<std::string, engine::ui::SpriteRef, std::less<>> cache;
  return cached(cache, title, draw_item);
}

engine::ui::SpriteRef weapon_icon(std::string_view weapon_name) {
  // Kept apart from the item cache because the key is the name alone: in a shared map, a name used
  // for both would return whichever picture was drawn first.
  static std::map<std::string, engine::ui::SpriteRef, std::less<>> cache;
  return cached(cache, weapon_name, draw_weapon);
}

}  // namespace content

#pragma once
// How a surface is shaded: a shading model, a blend mode and named colour and number
// properties. "_Color" is the base colour (white unless set) and "_EmissionColor" a glow added
// on top of the lighting (black unless set). A mesh renderer owns its own copy, so changing one
// renderer's colour never changes another's.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Shading {
  lit,    // the scene's light, ambient light and fog
  unlit,  // the colour as it is (fog still applies)
};

// What a lit surface is made of: each has a texture drawn in code that the renderer lays over
// the surface in world metres (so a long wall repeats it rather than stretching it), tinted by
// the material's colour. `none` is the flat colour alone.
enum class Surface : std::uint8_t {
  none,
  asphalt,
  pavement,
  brick,
  plaster,
  concrete,
  metal,
  wood,
  foliage,
  cloth,
  skin,
};
inline constexpr int kSurfaceKinds = static_cast<int>(Surface::skin);  // textured kinds (none excluded)

// [Units: m] the side of the square one copy of a surface's texture covers.
float default_tile_size(Surface s);

enum class BlendMode {
  opaque,       // writes depth; alpha is ignored
  transparent,  // alpha-blended, drawn after opaque surfaces from far to near
  additive,     // adds its colour × alpha (flashes, glows), drawn with the transparent ones
};

class Material {
 public:
  Material() = default;
  explicit Material(Color color, Shading shading = Shading::lit) : shading(shading) { set_color("_Color", color); }

  std::string name;
  Shading shading = Shading::lit;
  BlendMode blend = BlendMode::opaque;
  Surface surface = Surface::none;  // lit surfaces only
  float tile_size = 0;              // [Units: m] 0: the surface's own size
  bool cast_shadows = true;         // opaque lit surfaces only; a flat ground gains nothing from it

  void set_color(std::string_view property, Color c);
  // An unknown property reads as transparent black, with a warning naming it.
  Color get_color(std::string_view property) const;
  bool has_color(std::string_view property) const;

  void set_float(std::string_view property, float value);
  float get_float(std::string_view property, float fallback = 0) const;

  // The two colours the renderer reads.
  Color color() const { return colors_.front().second; }  // "_Color" is always the first
  Color emission() const;

 private:
  // Entries are only ever added or changed, never removed.
  std::vector<std::pair<std::string, Color>> colors_{{"_Color", Color{1, 1, 1, 1}}};
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine

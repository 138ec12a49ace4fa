#pragma once
// The settings of one object's minimap icon, read by the minimap.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/texture.h"

namespace engine {
class SceneObject;
}

namespace game {

class MiniMapEntity final : public engine::Cloneable<MiniMapEntity> {
 public:
  bool showDetails = false;
  engine::ui::SpriteRef icon;     // the icon's picture
  bool rotateWithObject = true;
  engine::Vec3 upAxis{0, 0, 0};
  float rotation = 0;             // [Units: degrees]
  engine::Vec2 size{0, 0};        // [Units: px]
  bool clampInBorder = false;
  float clampDist = 0;            // [Units: px]
  std::vector<engine::SceneObject*> objects;  // kept for the minimap's own use

  void remap_refs(engine::RefRemap& r) override { r(objects); }
};

}  // namespace game

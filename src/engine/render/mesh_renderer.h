#pragma once
// Shows a mesh at its object's transform with a material of its own.
//
// Every renderer owns its material: set_material() copies the given one, and copying a template
// copies the renderer's material with it, so `material().set_color("_Color", c)` changes this
// renderer alone. Renderers that share a mesh are drawn together in one batch whatever their
// colours, so giving each its own colour costs nothing.
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class RenderSystem;

class MeshRenderer : public Cloneable<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshRef mesh_, const Material& base) : mesh(std::move(mesh_)), material_(base) {}
  MeshRenderer(const MeshRenderer& other)
      : Cloneable(other),
        mesh(other.mesh),
        far_mesh(other.far_mesh),
        far_distance(other.far_distance),
        distant_mesh(other.distant_mesh),
        distant_distance(other.distant_distance),
        draw_distance(other.draw_distance),
        shadow_distance(other.shadow_distance),
        material_(other.material_) {}

  MeshRef mesh;  // null: nothing is drawn

  // Detail by distance, for the small parts a crowd repeats: farther than `far_distance` from
  // the camera, `far_mesh` (a coarser cut of the same shape) stands in; farther than
  // `draw_distance` the part is not drawn at all. 0: no limit. Distances are as seen through a
  // 60° lens, so a zoomed sight brings the detail back. The sun's shadow follows the main
  // camera's choice, except that a part a few of the shadow's texels wide casts the coarse cut.
  MeshRef far_mesh;
  float far_distance = 0;   // [Units: m]
  // Farther still than `distant_distance` (past `far_distance`, with a far mesh), `distant_mesh`
  // (coarser again) stands in: a crowd's far heads are a few pixels, where any cut looks alike.
  MeshRef distant_mesh;
  float distant_distance = 0;  // [Units: m]
  float draw_distance = 0;  // [Units: m]
  // Farther than this from the camera (as seen, like the above) the part casts no shadow: a
  // crowd's far shadows are a few texels each but cost the rasteriser every facet again. 0: no limit.
  float shadow_distance = 0;  // [Units: m]

  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void set_material(const Material& base) { material_ = base; }

  void on_enable() override;
  void on_disable() override;

 private:
  friend class RenderSystem;
  Material material_;
  RenderSystem* system_ = nullptr;  // set while registered
  std::size_t slot_ = 0;
};

}  // namespace engine

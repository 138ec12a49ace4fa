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
  MeshRenderer(const MeshRenderer& other) : Cloneable(other), mesh(other.mesh), material_(other.material_) {}

  MeshRef mesh;  // null: nothing is drawn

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

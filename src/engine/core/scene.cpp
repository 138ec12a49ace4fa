/*
 * Takes root objects into a scene and gives them up again, pointing a whole subtree at the scene
 * and registering it before its activation hooks run.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(&engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() = default;

SceneObject& Scene::create_object(std::string name) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *obj;
  adopt_root(std::move(obj));
  return ref;
}

void Scene::adopt_root(std::unique_ptr<SceneObject> obj) {
  SceneObject& ref = *obj;
  roots_.push_back(std::move(obj));
  ref.parent_ = nullptr;
  ref.transform_.up_ = nullptr;
  ref.for_each_in_tree([&](SceneObject& o) { o.scene_ = this; });
  engine_->register_tree(ref);
  // A root takes the scene's running state in place of a parent's. This comes last because the
  // hooks go through the engine, which an object reaches by its scene.
  ref.refresh_active(running_);
}

std::unique_ptr<SceneObject> Scene::release_root(SceneObject& obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &obj; });
  // Null means the object is not a root here, and set_parent then leaves it where it is.
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

}  // namespace engine

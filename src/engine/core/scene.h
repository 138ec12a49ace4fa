#pragma once
// A scene: the set of root objects built by one entry of the scene table. It owns its objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  Engine& engine() const { return *engine_; }
  // True once the scene has replaced its predecessor; objects built before that do not wake.
  bool running() const { return running_; }

  SceneObject& create_object(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

 private:
  friend class Engine;
  friend class SceneObject;

  void adopt_root(std::unique_ptr<SceneObject> obj);
  std::unique_ptr<SceneObject> release_root(SceneObject& obj);

  Engine* engine_;
  std::string name_;
  int build_index_;
  bool running_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine

#include "game/scenes/master_volume.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace game {

namespace {
// Holds the volume until the audio listener exists; one per engine, like the listener will be.
class MasterVolumeHolder : public engine::System {
 public:
  explicit MasterVolumeHolder(engine::Engine&) {}
  float volume = 1;
};
}  // namespace

void set_master_volume(engine::Engine& engine, float volume) {
  engine.system<MasterVolumeHolder>().volume = std::clamp(volume, 0.0f, 1.0f);
}

float master_volume(engine::Engine& engine) { return engine.system<MasterVolumeHolder>().volume; }

}  // namespace game

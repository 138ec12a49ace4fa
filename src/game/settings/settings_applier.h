#pragma once
// Puts the player's settings into the scene's parts: the first-person controller's look speeds
// and inverted look, the camera roll's and the recoil kick's switches. It looks again whenever
// the settings change (and once when the scene starts), so a change made on the settings page
// takes effect at once. The volumes are the settings system's own business.
#include <cstdint>

#include "engine/core/component.h"

namespace kit {
class FirstPersonController;
}

namespace game {

class cameraShake;
class Recoil;

class SettingsApplier : public engine::Cloneable<SettingsApplier> {
 public:
  // Looked up in the scene when not set.
  kit::FirstPersonController* controller = nullptr;
  cameraShake* roll = nullptr;
  Recoil* recoil = nullptr;

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

  // Applies now, whatever the version.
  void apply();

 private:
  std::uint64_t applied_ = 0;
};

}  // namespace game

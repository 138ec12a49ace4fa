#pragma once
// Loads the player record on the scene's first frame (after every start step), for a scene that
// shows the profile but keeps no loadout: the tutorial reads the rank and EXP it shows this way,
// through a save component that only reads.
#include "engine/core/component.h"

namespace game {

class SaveLoadInventory;

class ProfileReader : public engine::Cloneable<ProfileReader> {
 public:
  SaveLoadInventory* save_load_inventory = nullptr;

  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  bool loaded_ = false;
};

}  // namespace game

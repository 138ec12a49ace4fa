/*
 * Loads the profile on the first step and does nothing on later ones.
 */
#include "game/profile/profile_reader.h"

#include "engine/core/scene_object.h"
#include "engine/util/log.h"
#include "game/profile/save_load_inventory.h"

namespace game {

void ProfileReader::step() {
  if (loaded_) return;
  // Set before the load is tried, so a missing save component is logged once, not every frame.
  loaded_ = true;
  if (save_load_inventory) save_load_inventory->LoadPlayerStats();
  else engine::log::error("The profile reader has no save component; the profile is not shown");
}

void ProfileReader::remap_refs(engine::RefRemap& r) { r(save_load_inventory); }

}  // namespace game

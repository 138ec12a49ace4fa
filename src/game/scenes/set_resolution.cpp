#include "game/scenes/set_resolution.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/profile/pref_keys.h"
#include "game/scenes/master_volume.h"
#include "game/scenes/stored_int.h"

namespace game {

namespace {
bool known_option(int option) { return option >= 0 && option < static_cast<int>(kResolutionOptions.size()); }
bool known_sound(int value) { return value == kSoundOn || value == kSoundOff; }
}  // namespace

void SetResolution::start() {
  engine::Prefs& prefs = engine()->prefs();
  // A stored value is used as it is, even out of range (it then applies nothing); an absent key
  // gets its default written. A value of the wrong type is kept and the default is used.
  if (auto stored = stored_int(prefs, kWhichResolution.name)) {
    which_resolution = *stored;
  } else {
    which_resolution = kWhichResolution.int_default;
    if (!prefs.has_key(kWhichResolution.name)) prefs.set_int(kWhichResolution.name, kWhichResolution.int_default);
  }
  get_resolution(which_resolution);

  if (auto stored = stored_int(prefs, kIsMuted.name)) {
    is_mute = *stored;
  } else {
    is_mute = kIsMuted.int_default;
    if (!prefs.has_key(kIsMuted.name)) prefs.set_int(kIsMuted.name, kIsMuted.int_default);
  }
  get_ismute(is_mute);
}

void SetResolution::get_resolution(int option) {
  if (!known_option(option)) return;
  const ResolutionOption& r = kResolutionOptions[static_cast<std::size_t>(option)];
  engine()->screen().set_resolution(r.width, r.height, true);
}

void SetResolution::set_resolution(int option) {
  get_resolution(option);
  if (known_option(option)) engine()->prefs().set_int(kWhichResolution.name, option);
}

void SetResolution::get_ismute(int value) {
  if (!known_sound(value)) return;
  set_master_volume(*engine(), value == kSoundOn ? 1.0f : 0.0f);
}

void SetResolution::set_ismute(int value) {
  get_ismute(value);
  if (known_sound(value)) engine()->prefs().set_int(kIsMuted.name, value);
}

}  // namespace game

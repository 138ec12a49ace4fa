#pragma once
// The display settings: the screen resolution option and the sound switch, applied at scene
// start from the preference store and stored again whenever the player changes them.
#include <array>

#include "engine/core/component.h"
#include "game/profile/pref_keys.h"

namespace game {

struct ResolutionOption {
  int width;   // [Units: px]
  int height;  // [Units: px]
};

// Option number = index. Always full screen (a desktop run with --windowed keeps a window).
inline constexpr std::array<ResolutionOption, 4> kResolutionOptions{{
    {320, 240},
    {480, 320},
    {800, 480},
    {1280, 720},
}};
inline constexpr int kDefaultResolution = kWhichResolution.int_default;
// Sound values: 1 = on (volume 1), 0 = off (volume 0); "is_muted" holds this, so 1 means on.
inline constexpr int kSoundOn = 1;
inline constexpr int kSoundOff = 0;

class SetResolution : public engine::Cloneable<SetResolution> {
 public:
  int which_resolution = kDefaultResolution;  // [Limit: 0..3] other values apply nothing
  int is_mute = 0;                            // sound value, see kSoundOn

  void start() override;

  // Despite their names these two apply a value; they store nothing.
  void get_resolution(int option);
  void get_ismute(int value);
  // Apply and store; values outside the known ones apply and store nothing.
  void set_resolution(int option);
  void set_ismute(int value);
};

}  // namespace game

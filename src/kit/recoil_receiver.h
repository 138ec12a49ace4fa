#pragma once
// The view kick of a shot. The kit weapon calls it each time a round leaves, with the weapon's
// own kick in degrees; the game's camera helper turns its object and lets it settle back.
namespace kit {

class RecoilReceiver {
 public:
  virtual ~RecoilReceiver() = default;
  virtual void AddRecoil(float x, float y, float z) = 0;  // [Units: degrees, Euler x, y, z]
};

}  // namespace kit

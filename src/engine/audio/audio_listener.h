#pragma once
// The ears of the scene, usually on the player's camera: placed sounds are heard from here.
// The master volume is the app's, reached through the listener as the game expects: 0 mutes,
// 1 is full; it survives scene changes.
#include "engine/core/component.h"

namespace engine {

class Engine;

class AudioListener : public Cloneable<AudioListener> {
 public:
  // [Limit: 0..1] values outside are clamped.
  static void set_volume(Engine& engine, float volume);
  static float volume(const Engine& engine);  // 1 until set

  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine

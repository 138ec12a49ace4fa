#pragma once
// The tutorial's training yard: a fenced square of packed earth by day, with a start pad, the
// walk-to marker (its trigger tagged "tutorial1"), a practice target on a firing lane (tagged
// "tutorial2", falling back once its exercise is done), a rifle lying on a table under a glow
// (tagged "ar15tutorial"), and crates, sandbags and barrels to give it depth. The player starts
// on the pad facing the marker; the target stands off to the right, so looking for it means
// turning; the rifle lies behind and to the left, a short walk away.
#include "engine/core/math.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace content::tutorial_yard {

inline constexpr engine::Vec3 kStart{0, 0, -18};      // the player's feet; facing +z
inline constexpr engine::Vec3 kMarker{0, 0, -8};      // the walk-to marker's centre on the ground
inline constexpr engine::Vec3 kTarget{11, 0, -6};     // the target's post on the ground
inline constexpr engine::Vec3 kRifleTable{-7, 0, -1};  // the rifle table's centre on the ground

// The colour of the rifle on the table, and of the one in the hands once it is taken.
extern const engine::Color kRifleColor;

struct Yard {
  engine::SceneObject* marker = nullptr;       // targetpointTutorial1 (inactive until its step)
  engine::SceneObject* target = nullptr;       // targetpointTutorial2 (inactive until its step)
  engine::SceneObject* rifle_pack = nullptr;   // AR15sPack: the rifle and its glow (inactive)
  engine::SceneObject* rifle = nullptr;        // the object the look ray meets ("ar15tutorial")
};

Yard build(engine::Scene& scene);

}  // namespace content::tutorial_yard

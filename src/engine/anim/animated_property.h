#pragma once
// Reading and writing the properties a clip animates on its target objects. The object's own
// (active, the transform) are anim's; the interface ones are the interface's, which knows its
// components (engine/ui/animated_properties.cpp), so the animator depends on no interface type.
#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;

// The property's value now; zeros when the object lacks the component it lives on.
Vec4 read_property(SceneObject& o, AnimProperty p);
// Writes only what changed, so that transforms keep their version when nothing moved. False
// when the object lacks the component the property lives on.
bool write_property(SceneObject& o, AnimProperty p, Vec4 v);

// The interface's half: the properties of graphics, canvas groups, rect transforms and images.
Vec4 read_interface_property(SceneObject& o, AnimProperty p);
bool write_interface_property(SceneObject& o, AnimProperty p, Vec4 v);

}  // namespace engine

#pragma once
// The game's own sounds beside the engine's set: a melee swing, a throw, a grenade going off and
// a refusal (a purchase or pickup that cannot be made). Synthesised once, when first needed,
// shared afterwards.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace content::sounds {

engine::AudioClipRef swing();      // a short whoosh through the air
engine::AudioClipRef toss();       // a grenade leaving the hand: a lighter whoosh with a tick
engine::AudioClipRef explosion();  // a deep blast that rolls away (~1.6 s)
engine::AudioClipRef refused();    // two low buzzes

std::vector<engine::AudioClipRef> all();  // the four, for the thread that makes sounds ahead

}  // namespace content::sounds

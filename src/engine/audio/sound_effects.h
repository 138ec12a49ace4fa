#pragma once
// The game's sound effects, synthesised in code the first time each is asked for and shared
// afterwards.
#include "engine/audio/audio_clip.h"

namespace engine::sfx {

AudioClipRef roar();            // a zombie spotting the player: a rough, falling growl (~1.4 s)
AudioClipRef strike();          // a blow landing: a low thud with a slap on top
AudioClipRef shot();            // a gunshot: a bright crack falling into a boom
AudioClipRef reload();          // magazine out, slide, magazine home
AudioClipRef click();           // an interface button
AudioClipRef pickup();          // picking something up: a rising two-note chime
AudioClipRef inventory_open();  // a bag opening: a short rising rustle and a soft click

}  // namespace engine::sfx

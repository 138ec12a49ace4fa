#pragma once
// The game's sound effects and music, synthesised in code and shared. Asking for a clip is cheap:
// its samples are made the first time it is played (or read), or earlier by
// make_all_in_background(), which the game starts with the process so that all are ready long
// before the first mission. Levels: effects peak near 0.9 of full scale and are balanced against each
// other by their sources' volumes; music peaks lower, since it sits under everything.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::sfx {

AudioClipRef roar();            // a zombie spotting the player: a rough, falling growl (~1.4 s)
AudioClipRef strike();          // a blow landing: a low thud with a slap on top
AudioClipRef shot();            // a gunshot: a bright crack falling into a boom
AudioClipRef reload();          // magazine out, slide, magazine home
AudioClipRef click();           // an interface button
AudioClipRef pickup();          // picking something up: a rising two-note chime
AudioClipRef inventory_open();  // a bag opening: a short rising rustle and a soft click

// --- weapons ---
enum class Gun { pistol, rifle, battle_rifle, sniper };
AudioClipRef shot(Gun gun);  // from the pistol's snap to the heavy rifle's rolling boom
AudioClipRef dry_fire();     // the trigger on an empty chamber: two small metal ticks
AudioClipRef blade_hit();    // a knife meeting flesh: a wet slash on a thud
AudioClipRef blunt_hit();    // a bat meeting a body: a hollow knock on a thud

// --- the player ---
enum class Ground { asphalt, pavement, dirt, wood, metal };
inline constexpr int kStepVariants = 4;
// [Limit: variant 0..kStepVariants − 1, taken modulo] each step sounds a little different.
AudioClipRef footstep(Ground ground, int variant);
AudioClipRef eat();        // a bite and chewing
AudioClipRef drink();      // a cap, then gulps
AudioClipRef heal();       // tape torn off a roll, then a soft rising tone
AudioClipRef heartbeat();  // two low thumps, a heart's lub-dub

// --- the undead, one voice for each kind of body ---
enum class Voice { walker, crawler, dealer, dog, soldier, runner };
inline constexpr int kGroanVariants = 2;
AudioClipRef groan(Voice voice, int variant);  // idle moaning, heard from a distance (~1.5 s)
AudioClipRef roar(Voice voice);                // spotting the player (a dog barks)
AudioClipRef death(Voice voice);               // a last choked cry and the body falling

// --- music: loops whose end runs into their start without a seam ---
AudioClipRef music_calm();   // the title and the hub: slow soft chords and a few bell notes (16 s)
AudioClipRef music_tense();  // missions: a low drone, a pulse and a ticking, in a minor key (12 s)

// --- making them ---
std::vector<AudioClipRef> all_clips();  // every clip above, in the order a player first meets them
// Starts (once a process) a thread making every clip in that order, then `also` (the game's own
// clips beside these); a clip played before its turn is made then, by whoever plays it. The
// process waits for the clip in hand at exit.
void make_all_in_background(std::vector<AudioClipRef> also = {});
void make_all();  // every clip, now, on this thread

}  // namespace engine::sfx

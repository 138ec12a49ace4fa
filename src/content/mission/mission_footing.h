#pragma once
// What the player's feet meet in the mission level: asphalt on the streets, pavement on the
// sidewalks, the plaza and the concrete cover, planks on the plaza's stage and its stairs,
// metal on the wrecked cars, loose dirt on the rubble.
namespace content::mission_level {

struct Level;

// Gives the level's solids their GroundSurface, read from the built geometry.
void add_footing(const Level& level);

}  // namespace content::mission_level

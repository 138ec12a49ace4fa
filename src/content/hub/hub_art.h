#pragma once
// The hub's pictures, painted in code: one badge per rank of the ladder and one picture per
// mission number. Each is shared by every scene and painted the first time it is drawn (or its
// pixels read), so building a scene that hands them all out costs nothing.
#include <vector>

#include "engine/ui/texture.h"

namespace content::hub {

inline constexpr int kBadgeSize = 96;          // [Units: px] square
inline constexpr int kMissionPictureWidth = 384;   // [Units: px]
inline constexpr int kMissionPictureHeight = 192;  // [Units: px]

// Badges for ranks 0..73, by rank index: the series sets the shape and metal, the grade within
// the series the number of chevrons.
const std::vector<engine::ui::TextureRef>& rank_badges();

// The picture of a mission number (0..15): a landscape at dusk with the mission's threat in it.
engine::ui::TextureRef mission_picture(int mission);

// The same pictures painted now, each call a new texture (what the shared ones must equal).
engine::ui::TextureRef paint_rank_badge(int rank);
engine::ui::TextureRef paint_mission_picture(int mission);

}  // namespace content::hub

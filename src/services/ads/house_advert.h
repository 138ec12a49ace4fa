#pragma once
// The house advert the local ads network shows: the game's own, as a real network would carry
// it. Its picture is painted in code once per run (a zombie walking down a street at dusk
// toward the viewer, two more behind it in the haze); the panels lay the game's name, its line
// and the call to play over it, and mark it as an advert.
#include <string_view>

#include "engine/ui/rect_transform.h"
#include "engine/ui/texture.h"

namespace services::house_advert {

inline constexpr std::string_view kTitle = "REVENANT";
inline constexpr std::string_view kLine = "Hold the street. Play Revenant.";
inline constexpr std::string_view kCallToAction = "PLAY FREE";
inline constexpr std::string_view kMark = "Ad";

inline constexpr int kPictureWidth = 640;   // [Units: px] 16:9, the full-screen advert's
inline constexpr int kPictureHeight = 360;  // [Units: px]

// The picture, shared by every panel that shows it.
engine::ui::TextureRef picture();

// The part of the picture (uv, y up, as RawImage::uv_rect) that fills a box of this aspect
// (width / height) around the walking zombie, without stretching it.
engine::ui::Rect crop_for(float box_aspect);

}  // namespace services::house_advert

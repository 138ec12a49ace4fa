#pragma once
// A mission point of the world map: an object named "MissionPoint" with a collider (touches
// select it) and this component. It knows its mission number, where the map camera goes when
// it is selected, whether it is the selected point and whether it is on the board.
//
// Its title label is the text on the third child of the first child of its first child; the hub
// writes the mission's title there.
#include "engine/core/component.h"
#include "engine/ui/texture.h"

namespace engine::ui {
class Text;
}

namespace game {

inline constexpr const char* kMissionPointName = "MissionPoint";

class whichMission : public engine::Cloneable<whichMission> {
 public:
  int which_mission = 0;            // [Limit: 0..15] the mission number
  int camx = 0, camy = 0, camz = 0;  // [Units: m] where the map camera goes for this point
  bool is_selected = false;
  bool random_chosen_start = false;  // on the board
  engine::ui::TextureRef icon_img;   // the mission's picture

  // Mission numbers 0..15 take their camera target from the map's table; others keep theirs.
  void start() override;

  // The point's title label (first child, its first child, that one's third child), or null
  // when the point is not built that way.
  engine::ui::Text* title_label() const;
};

}  // namespace game

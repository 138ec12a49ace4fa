#pragma once
// Tells the player, on screen, when their progress could not be saved (a read-only or full data
// folder, a folder in the way of a save file): once a scene, at the first save that fails there,
// with the reason. The game goes on; the progress saved before stays as it was.
//
// It watches the data folder's count of failed saves (DataFolder::failed_saves), which every
// failed write, failed commit and save the save component had to skip raises.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace game {

class SaveProblemNotice : public engine::Cloneable<SaveProblemNotice> {
 public:
  engine::SceneObject* panel = nullptr;  // shown while the notice is up; hidden at start
  engine::ui::Text* message = nullptr;
  float showSeconds = 8;                 // [Units: s, unscaled] [Limit: > 0] the game may be frozen meanwhile

  // The text shown for a reason such as "the data folder is read-only".
  static std::string text_for(const std::string& reason);

  bool shown() const { return shown_; }

  void start() override;
  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  std::uint64_t seen_ = 0;
  bool shown_ = false;
  double shown_at_ = 0;
};

}  // namespace game

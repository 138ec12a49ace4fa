#include "content/replay_button.h"

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/replay/recorder.h"
#include "engine/ui/text.h"

namespace content {

void build_save_replay_button(engine::SceneObject& parent, const std::string& prefix, const ui_parts::Place& button,
                              const ui_parts::Place& note, engine::ui::TextAnchor note_anchor) {
  engine::ui::Text& says = ui_parts::label(parent, prefix + "ReplayNote", "", 15, note, note_anchor,
                                           ui_parts::palette::kTextMuted);
  engine::SceneObject* holder = &parent;
  ui_parts::button(parent, prefix + "SaveReplayButton", "SAVE REPLAY", button, ui_parts::ButtonStyle::secondary, [holder, &says] {
    engine::Engine* e = holder->engine();
    auto* recorder = e ? e->find_system<engine::replay::Recorder>() : nullptr;
    if (!recorder) {
      says.text = "Replay not saved: this run is not being recorded";
      return;
    }
    says.text = "Saving the replay...";
    engine::Weak<engine::SceneObject> alive(&says.object());
    recorder->save_to_data_folder([alive, &says](const std::optional<std::string>& path, const std::string& error) {
      if (!alive) return;  // the panel went with its scene in the meantime
      // The whole path is in the log; the note keeps to what fits: the file inside the data folder.
      says.text = path ? "Saved: replays/" + std::filesystem::path(*path).filename().string() : "Replay not saved: " + error;
    });
  });
}

}  // namespace content

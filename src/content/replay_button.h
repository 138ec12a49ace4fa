#pragma once
// The SAVE REPLAY control of the pause menu and the mission's end panel: it writes the run's
// recording, which the game always keeps in memory, into the data folder's "replays" folder
// (for a bug report), and its note says where it went, or why it did not.
#include <string>

#include "content/ui_parts.h"
#include "engine/ui/text.h"

namespace engine {
class SceneObject;
}

namespace content {

// The button is named `prefix` + "SaveReplayButton" and its note `prefix` + "ReplayNote".
void build_save_replay_button(engine::SceneObject& parent, const std::string& prefix, const ui_parts::Place& button,
                              const ui_parts::Place& note,
                              engine::ui::TextAnchor note_anchor = engine::ui::TextAnchor::middle_center);

}  // namespace content

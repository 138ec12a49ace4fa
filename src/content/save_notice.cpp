#include "content/save_notice.h"

#include "content/loading_screen.h"
#include "content/ui_parts.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/profile/save_problem_notice.h"

namespace content {

void build_save_notice(engine::Scene& scene) {
  // Above every other canvas, the loading screen too, so it is read whatever the scene shows.
  engine::SceneObject& canvas = ui_parts::canvas(scene, "SaveNoticeCanvas", kLoadingScreenSortOrder + 1);
  // Lets touches through: the notice informs, it never stands in the player's way.
  engine::ui::Image& box = ui_parts::panel(canvas, "SaveNotice", ui_parts::palette::kPanel, {{0.5f, 1}, {0.5f, 1}, {0, -96}, {760, 96}}, false);
  ui_parts::panel(box.object(), "Rule", ui_parts::palette::kAccent, {{0, 0.5f}, {0, 0.5f}, {0, 0}, {6, 96}}, false);
  engine::ui::Text& text = ui_parts::label(box.object(), "SaveNoticeText", "", 20, {{0.5f, 0.5f}, {0.5f, 0.5f}, {6, 0}, {720, 84}});
  auto& notice = canvas.add_component<game::SaveProblemNotice>();
  notice.panel = &box.object();
  notice.message = &text;
}

}  // namespace content
